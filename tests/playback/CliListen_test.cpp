// sonaris-cli listen as a user runs it against the stand-in: the track found,
// heard while it arrives and downloaded to its end; and Ctrl-C before a byte
// of the file has come.
#include "CliProcess.h"

#include "standin/Demo.h"
#include "standin/demo/DemoCatalogue.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace sonaris::test {
namespace {

using standin::TDemoCatalogue;

class CliListen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Services = standin::StartDemoServices(); }
    static void TearDownTestSuite() { Services.reset(); }
    void SetUp() override {
        Services->ClearFaults();
        Services->ClearRequests();
    }

    static const standin::TDemoSong& Song() { return TDemoCatalogue::Instance().Songs().front(); }

    QStringList Args(const QStringList& command) const {
        return QStringList{"--data", FDir.path() + "/data", "--connect-to", Services->ConnectToAll()} +
               command;
    }

    // Starts "listen" on the demo song, the password typed on standard input.
    void Start(TProgram& cli) const {
        const auto& account = TDemoCatalogue::Instance().Account();
        cli.Start(Args({"listen", "--login", account.Email, Song().Artist + " - " + Song().Title}));
        cli.Process().write((account.Password + "\n").toUtf8());
        cli.Process().waitForBytesWritten(5000);
        cli.Process().closeWriteChannel();
    }

    // Reads what the program printed until a line matches.
    bool WaitForLine(TProgram& cli, const QRegularExpression& line) {
        return WaitUntil([&] {
            cli.Process().waitForReadyRead(50);
            FOut += QString::fromUtf8(cli.Process().readAllStandardOutput());
            return line.match(FOut).hasMatch();
        });
    }

    QString QueueList() const { return TProgram(SONARIS_CLI_PATH, Home()).Run(Args({"queue", "list"})).Out; }
    QString Home() const { return FDir.path() + "/home"; }

    static inline std::shared_ptr<standin::TStandIn> Services;
    QTemporaryDir FDir;
    QString FOut;
};

TEST_F(CliListen, PlaysTheTrackAsItArrivesAndLeavesItDownloaded) {
    TProgram cli(SONARIS_CLI_PATH, Home());
    Start(cli);
    const QString name = QRegularExpression::escape(Song().Artist + " - " + Song().Title);
    // The file's name is printed once its stream plays.
    ASSERT_TRUE(WaitForLine(cli, QRegularExpression("(?m)^" + name + R"( \[\d+\]\.mp3$)")))
        << FOut.toStdString();
    QThread::msleep(1000);
    ::kill(pid_t(cli.Pid()), SIGINT);
    ASSERT_TRUE(cli.Wait(30000));
    const TProgramRun run = cli.Result();
    const QString out = FOut + run.Out;
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(R"((?m)^Остановлено на 0:0\d$)"))) << out.toStdString();
    EXPECT_TRUE(QueueList().contains(QRegularExpression(R"(^1\. \[готово\] 100% .*)" + name)))
        << "the download went on to its end";
}

TEST_F(CliListen, CtrlCWhileTheFileHasNotComeSavesTheQueueAndEnds) {
    // Every upload of the song trickles in too slowly for a single frame.
    for (const standin::TDemoUpload& upload : TDemoCatalogue::Instance().Uploads()) {
        if (upload.Song != 0)
            continue;
        standin::TFault trickle;
        trickle.PathPrefix = QStringLiteral("/u%1/audio/").arg(upload.OwnerId);
        trickle.BytesPerSecond = 10;
        Services->AddFault(trickle);
    }
    const auto fileRequested = [] {
        const auto requests = Services->Requests();
        return std::any_of(requests.begin(), requests.end(), [](const standin::TRecordedRequest& r) {
            return r.Method == "GET" && r.Path.contains("/audio/");
        });
    };
    TProgram cli(SONARIS_CLI_PATH, Home());
    Start(cli);
    ASSERT_TRUE(WaitUntil(fileRequested));
    QThread::msleep(300);
    ::kill(pid_t(cli.Pid()), SIGINT);
    ASSERT_TRUE(cli.Wait(10000)) << "still running 10 s after Ctrl-C";
    const TProgramRun run = cli.Result();
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.Code, 130);
    EXPECT_TRUE(run.Err.contains("очередь сохранена")) << run.Err.toStdString();
    EXPECT_FALSE((FOut + run.Out).contains("Остановлено")) << "nothing played";
    const QString name = QRegularExpression::escape(Song().Artist + " - " + Song().Title);
    const QString list = QueueList();
    EXPECT_TRUE(list.contains(QRegularExpression(R"(^1\. \[в очереди\] \d+% .*)" + name)))
        << list.toStdString();
}

} // namespace
} // namespace sonaris::test
