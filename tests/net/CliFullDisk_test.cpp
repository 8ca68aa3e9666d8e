// sonaris-cli with its files on a full disk: nothing reported saved that was
// not, the old state files kept, and exit code 1.
#include "standin/StandIn.h"
#include "support/SmallDisk.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sonaris::test {
namespace {

using standin::kFilesHost;

struct TCliRun {
    int Code = -1;
    QString Out, Err;
};

TCliRun RunCli(const QString& home, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sonaris-test-bus");
    p.setProcessEnvironment(env);
    p.start(SONARIS_CLI_EXE, args);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(CliFullDisk, SettingsSetAndFetchFailWithoutDamage) {
    TSmallDisk disk(128);
    SONARIS_NEED_SMALL_DISK(disk);
    QTemporaryDir home;
    const QString data = disk.Path() + "data";
    ASSERT_EQ(RunCli(home.path(), {"--data", data, "settings", "set", "ProxyHost", "before"}).Code, 0);
    const QByteArray options = Read(data + "/Options.xml");
    ASSERT_TRUE(options.contains("before"));

    standin::TStandIn server;
    server.Start();
    const QString route = kFilesHost + QStringLiteral(":80:127.0.0.1:%1").arg(server.Port());
    disk.Fill();

    TCliRun r = RunCli(home.path(), {"--data", data, "settings", "set", "ProxyHost", QString(2000, u'x')});
    EXPECT_EQ(r.Code, 1);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("на диске нет места"))) << r.Err.toStdString();
    EXPECT_EQ(Read(data + "/Options.xml"), options);

    const QString out = disk.Path() + "out.bin";
    r = RunCli(home.path(), {"--data", data, "--connect-to", route, "fetch",
                             "http://" + kFilesHost + "/gen/50000", "-o", out});
    EXPECT_EQ(r.Code, 1);
    EXPECT_FALSE(r.Out.contains(QStringLiteral("Сохранено"))) << r.Out.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("на диске нет места"))) << r.Err.toStdString();
    EXPECT_FALSE(QFile::exists(out)) << "an empty or partial file was left";
}

} // namespace
} // namespace sonaris::test
