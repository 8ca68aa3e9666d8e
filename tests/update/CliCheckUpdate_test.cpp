#include "core/ServiceHosts.h"
#include "standin/update/UpdateServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sonaris::test {
namespace {

struct TCliRun {
    int Code = -1;
    QString Out, Err;
};

class CliCheckUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        Server.Start();
        standin::PublishRelease(Server, Release);
        // Settings of our own: the downloads folder and the stand-in's key.
        Run({"settings", "set", "DefaultPath", Downloads.path()});
        Run({"settings", "set", "UpdateKey", standin::TestUpdateKey()});
    }

    // The extra entries are inserted last, so on a clash they override both the system environment
    // and the two folder variables.
    TCliRun Run(const QStringList& args, const QProcessEnvironment& extra = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", Home.path());
        env.insert("XDG_DATA_HOME", Home.filePath("data"));
        env.insert(extra);
        p.setProcessEnvironment(env);
        const QString route = QStringLiteral("::127.0.0.1:%1").arg(Server.Port());
        p.start(SONARIS_CLI_EXE, QStringList{"--data", Data.path(), "--connect-to", route} + args);
        p.waitForFinished(30000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QStringList Downloaded() const { return QDir(Downloads.path()).entryList(QDir::Files); }

    const standin::TUpdateRelease Release{
        "3.23", {"Первое изменение", "Второе"}, standin::FileBytes(0, 200'000, 9)};
    standin::TStandIn Server;
    QTemporaryDir Home, Data, Downloads;
};

// Without --download the command only prints the version and changes, and saves nothing. Next, a
// version file naming 3.22, which is older than the installed 3.22a, makes even --download end
// with the no-update message and leaves the folder empty.
TEST_F(CliCheckUpdate, PrintsTheNewestVersionAndItsChanges) {
    const TCliRun r = Run({"check-update"});
    EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out, "Новейшая версия: 3.23 (установлена 3.22a)\nПервое изменение\nВторое\n");
    EXPECT_EQ(Downloaded(), QStringList());

    standin::SetVersionFile(Server, "3.22\r\n\r\n");
    const TCliRun current = Run({"check-update", "--download"});
    EXPECT_EQ(current.Code, 0);
    EXPECT_TRUE(current.Out.endsWith("Обновление не требуется.\n")) << current.Out.toStdString();
    EXPECT_EQ(Downloaded(), QStringList());
}

TEST_F(CliCheckUpdate, DownloadsAndVerifiesButNeverOpens) {
    const TCliRun r = Run({"check-update", "--download"});
    EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_TRUE(
        r.Out.contains("Установщик скачан и проверен: " + Downloads.filePath("sonaris_3.23_amd64.deb")))
        << r.Out.toStdString();
    EXPECT_EQ(Downloaded(), QStringList({"sonaris_3.23_amd64.deb"}));
}

// Overwriting byte 10 breaks the signature. The program exits with 1, the reason goes to standard
// error, and no file remains. A version file whose first line is not a version also exits with 1,
// with its own message.
TEST_F(CliCheckUpdate, BadSignatureFailsAndLeavesNothing) {
    QByteArray changed = Release.Installer;
    changed[10] = 'x';
    standin::SetInstallerBody(Server, "3.23", changed);
    const TCliRun r = Run({"check-update", "--download"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_TRUE(r.Err.contains("не прошёл проверку подписи")) << r.Err.toStdString();
    EXPECT_EQ(Downloaded(), QStringList());

    standin::SetVersionFile(Server, "no version here\r\n\r\n");
    const TCliRun broken = Run({"check-update"});
    EXPECT_EQ(broken.Code, 1);
    EXPECT_TRUE(broken.Err.contains("Файл версии не называет версию")) << broken.Err.toStdString();
}

// The demo's own update server: the current version unless switched, and its
// installer verifies against the demo's key.
TEST_F(CliCheckUpdate, DemoSwitchOffersANewerVersion) {
    QTemporaryDir demoData;
    QProcessEnvironment on;
    on.insert(standin::kNewVersionSwitch, "1");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", Home.path());
    env.insert("XDG_DATA_HOME", Home.filePath("data"));
    for (const bool newer : {false, true}) {
        SCOPED_TRACE(newer);
        if (newer)
            env.insert(on);
        p.setProcessEnvironment(env);
        p.start(SONARIS_CLI_EXE, {"--demo", "--data", demoData.path(), "check-update", "--download"});
        // Each demo run may take up to 60000 ms before the test gives up on it.
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(out.startsWith(newer ? "Новейшая версия: 3.23" : "Новейшая версия: 3.22a"))
            << out.toStdString();
        EXPECT_EQ(out.contains("Установщик скачан и проверен: "), newer) << out.toStdString();
    }
}

} // namespace
} // namespace sonaris::test
