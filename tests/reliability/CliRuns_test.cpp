// sonaris-cli as a user meets it: interrupted, killed, piped into a reader
// that goes away, two at once on one data folder, with damaged and
// unreadable files. The program runs for real against the stand-in.
#include "CliProcess.h"

#include "standin/StandIn.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace sonaris::test {
namespace {

using standin::TFault;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class CliRuns : public ::testing::Test {
protected:
    void SetUp() override {
        // Readable by an unprivileged child where one is used.
        ::chmod(QFile::encodeName(FDir.path()).constData(), 0755);
        FServer.Start();
        QDir().mkpath(Data());
    }
    void TearDown() override { FServer.Stop(); }

    QString Data() const { return FDir.path() + "/data"; }
    QString Out() const { return FDir.path() + "/out"; }
    static QString Link(const QString& path) { return "http://" + standin::kFilesHost + path; }

    TProgram Cli(bool unprivileged = false) const {
        return TProgram(SONARIS_CLI_PATH, FDir.path() + "/home", unprivileged);
    }
    QStringList Args(const QStringList& command) const {
        return QStringList{"--data", Data(), "--connect-to", FServer.ConnectToAll()} + command;
    }
    TProgramRun Run(const QStringList& command) const { return Cli().Run(Args(command)); }
    QString List() const { return Run({"queue", "list"}).Out; }

    // A download that waits on a server that never answers, once its request is in.
    void StartStalled(TProgram& cli, const QString& name) {
        TFault stall;
        stall.PathPrefix = "/stall/";
        stall.DelayMs = 120000;
        FServer.AddFault(stall);
        FServer.PutFile("/stall/" + name, "never sent");
        const size_t before = FServer.Requests().size();
        cli.Start(Args({"download", Link("/stall/" + name), "--to", Out()}));
        ASSERT_TRUE(FServer.WaitForRequests(int(before) + 1, 20000));
    }

    QTemporaryDir FDir;
    standin::TStandIn FServer;
};

TEST_F(CliRuns, EndSignalsEndAStalledRunAtOnceAndKeepItsTask) {
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(number);
        QFile::remove(Data() + "/DLList.ls3");
        TProgram cli = Cli();
        StartStalled(cli, QStringLiteral("s%1.bin").arg(number));
        QElapsedTimer ending;
        ending.start();
        ::kill(pid_t(cli.Pid()), number);
        ASSERT_TRUE(cli.Wait(10000)) << "still running 10 s after the signal";
        const TProgramRun run = cli.Result();
        std::printf("signal %d: the run ended %lld ms after it\n", number, qint64(ending.elapsed()));
        EXPECT_FALSE(run.Crashed);
        EXPECT_EQ(run.Code, 1);
        EXPECT_TRUE(run.Err.contains("очередь сохранена")) << run.Err.toStdString();
        const QString list = List();
        EXPECT_TRUE(list.contains(QStringLiteral("1. [в очереди] 0% %1/s%2.bin").arg(Out()).arg(number)))
            << list.toStdString();
    }
    // A second Ctrl-C right behind the first: out at once, the queue saved all the same.
    QFile::remove(Data() + "/DLList.ls3");
    TProgram cli = Cli();
    StartStalled(cli, "twice.bin");
    ::kill(pid_t(cli.Pid()), SIGINT);
    ::kill(pid_t(cli.Pid()), SIGINT);
    ASSERT_TRUE(cli.Wait(10000));
    EXPECT_EQ(cli.Result().Code, 1);
    EXPECT_TRUE(List().contains("twice.bin"));
}

TEST_F(CliRuns, KilledMidDownloadTheTaskIsKeptAndTheRerunResumes) {
    constexpr int kSize = 400000;
    const QString link = Link(QStringLiteral("/gen/%1/big.bin").arg(kSize));
    TFault slow;
    slow.PathPrefix = "/gen/";
    slow.BytesPerSecond = 100000;
    FServer.AddFault(slow);
    TProgram cli = Cli();
    cli.Start(Args({"download", link, "--to", Out()}));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(Out() + "/big.bin").size() > 20000; }));
    ::kill(pid_t(cli.Pid()), SIGKILL);
    cli.Wait();
    EXPECT_TRUE(List().contains("[в очереди]")) << "the task is on disk before its first byte";

    FServer.ClearFaults();
    FServer.ClearRequests();
    const TProgramRun rerun = Run({"download", link, "--to", Out()});
    EXPECT_EQ(rerun.Code, 0) << rerun.Err.toStdString();
    EXPECT_EQ(QDir(Out()).entryList(QDir::Files), QStringList{"big.bin"}) << "no numbered copy";
    EXPECT_EQ(ReadAll(Out() + "/big.bin"), standin::FileBytes(0, kSize));
    ASSERT_FALSE(FServer.Requests().empty());
    EXPECT_TRUE(FServer.Requests().front().Header("Range").startsWith("bytes=")) << "resumed";
    const QString list = List();
    EXPECT_EQ(list.count('\n'), 1) << list.toStdString();
    EXPECT_TRUE(list.startsWith("1. [готово] 100% ")) << list.toStdString();
}

TEST_F(CliRuns, AReaderThatGoesAwayEndsTheOutputNotTheQueue) {
    TFault slow; // the second file ends after the reader has gone
    slow.PathPrefix = "/gen/200001/";
    slow.BytesPerSecond = 400000;
    FServer.AddFault(slow);
    QProcess shell;
    shell.start("bash", {"-c", "\"$@\" | head -1; exit ${PIPESTATUS[0]}", "run", SONARIS_CLI_PATH, "--data",
                         Data(), "--connect-to", FServer.ConnectToAll(), "download", Link("/gen/1000/a.bin"),
                         Link("/gen/200001/b.bin"), "--to", Out()});
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.exitCode(), 0) << "141 is death by SIGPIPE: "
                                   << shell.readAllStandardError().toStdString();
    const QString list = List();
    EXPECT_TRUE(list.contains("1. [готово] 100% " + Out() + "/a.bin")) << list.toStdString();
    EXPECT_TRUE(list.contains("2. [готово] 100% " + Out() + "/b.bin")) << list.toStdString();
}

TEST_F(CliRuns, ACommandThatWritesWaitsItsTurnOnTheDataFolder) {
    TProgram first = Cli();
    StartStalled(first, "first.bin");
    TProgramRun second = Run({"download", Link("/gen/10/second.bin"), "--to", Out()});
    EXPECT_EQ(second.Code, 1);
    EXPECT_TRUE(second.Err.contains(
        QStringLiteral("занята: с ней работает sonaris-cli (процесс %1)").arg(first.Pid())))
        << second.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Out() + "/second.bin"));
    // Reading needs no lock.
    const TProgramRun listed = Run({"queue", "list"});
    EXPECT_EQ(listed.Code, 0);
    EXPECT_TRUE(listed.Out.contains("first.bin"));

    ::kill(pid_t(first.Pid()), SIGINT);
    ASSERT_TRUE(first.Wait(10000));
    second = Run({"download", Link("/gen/10/second.bin"), "--to", Out()});
    EXPECT_EQ(second.Code, 0) << second.Err.toStdString();
    const QString list = List();
    EXPECT_TRUE(list.contains("1. [в очереди] 0% " + Out() + "/first.bin")) << list.toStdString();
    EXPECT_TRUE(list.contains("2. [готово] 100% " + Out() + "/second.bin")) << list.toStdString();
}

TEST_F(CliRuns, DamagedListIsOnlyReadByAListingAndKeptBeforeARepair) {
    const QByteArray damaged = "/m/a.bin\r\nhttp://h/a\r\n5\r\n1\r\n/m/b.bin\r\nhttp://h/b\r\n";
    const QString path = Data() + "/DLList.ls3";
    WriteAll(path, damaged);
    const TProgramRun listed = Run({"queue", "list"}); // no terminal to ask on
    EXPECT_EQ(listed.Code, 1);
    EXPECT_EQ(listed.Out, "1. [готово] 100% /m/a.bin  <http://h/a>\n");
    EXPECT_TRUE(listed.Err.contains("повреждён")) << listed.Err.toStdString();
    EXPECT_EQ(ReadAll(path), damaged) << "a listing never writes";
    EXPECT_FALSE(QFileInfo::exists(path + ".bad"));

    const TProgramRun started = Run({"queue", "start"});
    EXPECT_EQ(started.Code, 0) << started.Err.toStdString();
    EXPECT_TRUE(started.Err.contains("\"" + path + ".bad\"")) << started.Err.toStdString();
    EXPECT_EQ(ReadAll(path + ".bad"), damaged);
    EXPECT_EQ(List(), "1. [готово] 100% /m/a.bin  <http://h/a>\n") << "the intact record stays";
}

TEST_F(CliRuns, UnreadableFilesAreReportedAsSuchAndLeftAlone) {
    ::chmod(QFile::encodeName(Data()).constData(), 0777);
    const QString list = Data() + "/DLList.ls3", options = Data() + "/Options.xml";
    WriteAll(list, "/m/a.bin\r\nhttp://h/a\r\n5\r\n1\r\n");
    WriteAll(options, "<XMLOptions><Options><LimitThreads>4</LimitThreads></Options></XMLOptions>");
    ::chmod(QFile::encodeName(list).constData(), 0);
    ::chmod(QFile::encodeName(options).constData(), 0);
    const auto run = [&](const QStringList& command) { return Cli(true).Run(Args(command)); };

    for (const QStringList& command : {QStringList{"queue", "list"}, QStringList{"queue", "start"}}) {
        const TProgramRun r = run(command);
        SCOPED_TRACE(command.join(' ').toStdString() + ": " + r.Err.toStdString());
        EXPECT_EQ(r.Code, 1);
        EXPECT_TRUE(r.Err.contains("Не удалось прочитать список закачек \"" + list + "\""));
        EXPECT_FALSE(r.Err.contains("повреждён"));
    }
    TProgramRun r = run({"settings", "set", "LimitThreads", "5"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_TRUE(r.Err.contains("Не удалось прочитать файл настроек \"" + options + "\""))
        << r.Err.toStdString();
    EXPECT_FALSE(r.Err.contains(".bad")) << r.Err.toStdString();
    ::chmod(QFile::encodeName(list).constData(), 0600);
    ::chmod(QFile::encodeName(options).constData(), 0600);
    EXPECT_EQ(ReadAll(list), "/m/a.bin\r\nhttp://h/a\r\n5\r\n1\r\n");
    EXPECT_TRUE(ReadAll(options).contains("<LimitThreads>4<"));
    EXPECT_EQ(QDir(Data()).entryList({"*.bad"}, QDir::Files), QStringList{});

    ::chmod(QFile::encodeName(Data()).constData(), 0);
    r = run({"queue", "list"});
    ::chmod(QFile::encodeName(Data()).constData(), 0755);
    EXPECT_EQ(r.Code, 1);
    EXPECT_TRUE(r.Err.contains("Нет доступа к папке данных \"" + Data() + "/\"")) << r.Err.toStdString();
}

TEST_F(CliRuns, HandWrittenSettingsOutOfRangeStillDownload) {
    WriteAll(Data() + "/Options.xml",
             "<XMLOptions><Options><LimitThreads>0</LimitThreads></Options></XMLOptions>");
    const TProgramRun r = Run({"download", Link("/gen/1000/z.bin"), "--to", Out()});
    EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_TRUE(Run({"settings"}).Out.contains("\nLimitThreads: 1\n"));
}

TEST_F(CliRuns, ListingShowsNoPasswordAndNoControlCharacters) {
    WriteAll(Data() + "/DLList.ls3", "/m/\x1b]0;owned\x07 a\tb\rc.mp3\r\n"
                                     "http://fan:s3cret@files.example/a.mp3?x=1#part\r\n5\r\n0\r\n");
    const TProgramRun r = Run({"queue", "list"});
    EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out, "1. [в очереди] 0% /m/␛]0;owned␇ a␉b␍c.mp3  "
                     "<http://fan:********@files.example/a.mp3?x=1#part>\n");
}

TEST_F(CliRuns, HeadersFromTheNetworkCannotDriveTheTerminal) {
    TFault hostile;
    hostile.PathPrefix = "/gen/3/";
    hostile.SetCookies = {"t=\x1b]0;owned\x07\x1b[2J\tx"};
    FServer.AddFault(hostile);
    const TProgramRun r = Run({"fetch", Link("/gen/3/h.bin")});
    EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains("\nSet-Cookie: t=␛]0;owned␇␛[2J␉x\n")) << r.Out.toStdString();
    EXPECT_FALSE(r.Out.left(r.Out.indexOf("\n\n")).contains(u'\x1b'));
}

// The interrupt soak: runs of a few downloads from a server that stalls
// (before its answer or in the middle of a body), sends slowly or answers at
// once, each run interrupted by Ctrl-C at a random moment. Every run must end
// (the figures say how fast) with every task listed once, each either
// finished with its exact bytes or waiting to be resumed.
TEST_F(CliRuns, InterruptSoak) {
    const int rounds = qEnvironmentVariableIntValue("SONARIS_SOAK_INTERRUPTS") > 0
                           ? qEnvironmentVariableIntValue("SONARIS_SOAK_INTERRUPTS")
                           : 6;
    const quint32 seed = qEnvironmentVariableIsSet("SONARIS_SOAK_SEED")
                             ? quint32(qEnvironmentVariableIntValue("SONARIS_SOAK_SEED"))
                             : 20261213u;
    QRandomGenerator random(seed);
    // Long enough to outlast any run, short enough to free the server's threads.
    TFault stall; // no answer at all
    stall.PathPrefix = "/stall/";
    stall.DelayMs = 15000;
    FServer.AddFault(stall);
    TFault midBody; // a first chunk, then nothing
    midBody.PathPrefix = "/gen/300002/";
    midBody.ChunkDelayMs = 15000;
    FServer.AddFault(midBody);
    TFault slow;
    slow.PathPrefix = "/gen/300001/";
    slow.BytesPerSecond = 150000;
    FServer.AddFault(slow);

    std::vector<qint64> endings;
    std::map<QString, int> tally; // kinds of link given, states found after
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        QDir(Data()).removeRecursively();
        QDir(Out()).removeRecursively();
        QDir().mkpath(Data());
        QStringList links;
        std::map<QString, qint64> sizes; // file name: length (-1: never finishes)
        const int count = 2 + int(random.bounded(4));
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("r%1f%2.bin").arg(round).arg(i);
            const quint32 kind = random.bounded(4);
            ++tally[QStringList{"no answer", "stall mid-body", "slow", "quick"}[kind]];
            switch (kind) {
            case 0:
                FServer.PutFile("/stall/" + name, "never sent");
                links << Link("/stall/" + name);
                sizes[name] = -1;
                break;
            case 1:
                links << Link("/gen/300002/" + name);
                sizes[name] = -1;
                break;
            case 2:
                links << Link("/gen/300001/" + name);
                sizes[name] = 300001;
                break;
            default:
                links << Link("/gen/5000/" + name);
                sizes[name] = 5000;
                break;
            }
        }
        TProgram cli = Cli();
        const size_t before = FServer.Requests().size();
        cli.Start(Args(QStringList{"download"} + links + QStringList{"--to", Out()}));
        ASSERT_TRUE(FServer.WaitForRequests(int(before) + 1, 20000)) << "the run never started";
        QThread::msleep(random.bounded(1200));
        QElapsedTimer ending;
        ending.start();
        ::kill(pid_t(cli.Pid()), SIGINT);
        ASSERT_TRUE(cli.Wait(6000)) << "still running 6 s after Ctrl-C";
        endings.push_back(ending.elapsed());
        EXPECT_FALSE(cli.Result().Crashed);

        // "N. [state] P% path  <link>" per task.
        std::map<QString, QString> states;
        const QString list = List();
        static const QRegularExpression row(QStringLiteral("^\\d+\\. \\[(.+)\\] \\d+% .*/([^/]+)  <.*>$"));
        for (const QString& line : list.split(u'\n', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch match = row.match(line);
            EXPECT_TRUE(match.hasMatch()) << line.toStdString();
            states[match.captured(2)] = match.captured(1);
        }
        EXPECT_EQ(states.size(), sizes.size()) << list.toStdString();
        for (const auto& [name, size] : sizes) {
            SCOPED_TRACE(name.toStdString());
            const QString state = states[name];
            ++tally[state == "готово" ? "done" : "waiting"];
            EXPECT_TRUE(state == "готово" || state == "в очереди") << state.toStdString();
            if (state == "готово") {
                EXPECT_EQ(ReadAll(Out() + "/" + name), standin::FileBytes(0, size));
            }
        }
        for (const QString& file : QDir(Out()).entryList(QDir::Files))
            EXPECT_TRUE(sizes.count(file)) << "a stray file: " << file.toStdString();
    }
    std::sort(endings.begin(), endings.end());
    QStringList counts;
    for (const auto& [what, count] : tally)
        counts << QStringLiteral("%1 %2").arg(what).arg(count);
    std::printf(
        "soak-interrupt: %d runs, Ctrl-C to the end of the run: median %lld ms, longest %lld ms; %s\n",
        rounds, endings[endings.size() / 2], endings.back(), qPrintable(counts.join(", ")));
}

} // namespace
} // namespace sonaris::test
