#include "standin/StandIn.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sonaris::test {
namespace {

using standin::FileBytes;
using standin::kFilesHost;

// sonaris-cli run with a data folder and a home of its own.
struct TCliRun {
    int Code = -1;
    QByteArray Out, Err;
};

class CliFetch : public ::testing::Test {
protected:
    void SetUp() override { Server.Start(); }
    TCliRun Run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", Home.path());
        env.insert("XDG_DATA_HOME", Home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", Home.filePath("config"));
        p.setProcessEnvironment(env);
        p.start(SONARIS_CLI_EXE, args);
        p.waitForFinished(30000);
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }
    QString Route() const { return kFilesHost + QStringLiteral(":80:127.0.0.1:%1").arg(Server.Port()); }

    standin::TStandIn Server;
    QTemporaryDir Home, Data;
};

TEST_F(CliFetch, PrintsStatusHeadersAndBodyThroughAConnectToRule) {
    const TCliRun r =
        Run({"--data", Data.path(), "--connect-to", Route(), "fetch", "http://" + kFilesHost + "/gen/10"});
    ASSERT_EQ(r.Code, 0) << r.Err.constData();
    EXPECT_TRUE(r.Out.startsWith("HTTP/1.1 200 OK\n"));
    EXPECT_TRUE(r.Out.contains("\nContent-Length: 10\n"));
    EXPECT_TRUE(r.Out.endsWith("\n\n" + FileBytes(0, 10)));
    EXPECT_EQ(Server.Requests().at(0).Header("Accept-Encoding"), "gzip, deflate, identity");

    const QString file = Data.filePath("out.bin");
    EXPECT_EQ(Run({"--data", Data.path(), "--connect-to", Route(), "fetch",
                   "http://" + kFilesHost + "/gen/5000", "-o", file})
                  .Code,
              0);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), FileBytes(0, 5000));
}

TEST_F(CliFetch, FailuresAndBadRules) {
    const TCliRun missing =
        Run({"--data", Data.path(), "--connect-to", Route(), "fetch", "http://" + kFilesHost + "/missing"});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_TRUE(missing.Err.contains("HTTP/1.1 404 Not Found"));
    EXPECT_EQ(Run({"--connect-to", "nonsense", "fetch", "http://x/"}).Code, 2);
    EXPECT_EQ(Run({"--data", Data.path(), "fetch", "ftp://x/"}).Code, 2);
}

TEST_F(CliFetch, DemoRunsItsOwnServicesAndDataFolder) {
    const TCliRun r = Run({"--demo", "fetch", "http://" + kFilesHost + "/gen/7"});
    ASSERT_EQ(r.Code, 0) << r.Err.constData();
    EXPECT_TRUE(r.Out.endsWith(FileBytes(0, 7)));
    EXPECT_TRUE(QDir(Home.filePath("data/Sonaris-Demo")).exists());
    EXPECT_FALSE(QDir(Home.filePath("data/Sonaris")).exists())
        << "the user's own data folder stays untouched";
    EXPECT_TRUE(Server.Requests().empty()) << "the demo has a server of its own";

    QDir(Home.filePath("data/Sonaris-Demo")).removeRecursively();
    EXPECT_EQ(Run({"--demo", "--data", Data.path(), "fetch", "http://" + kFilesHost + "/gen/7"}).Code, 0);
    EXPECT_FALSE(QDir(Home.filePath("data/Sonaris-Demo")).exists()) << "--data wins";
}

} // namespace
} // namespace sonaris::test
