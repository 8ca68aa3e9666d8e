// Runs the real sonaris-cli program: exit codes, messages and the settings commands.
#include "core/Options.h"

#include "Printers.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sonaris;

namespace {

// TRun keeps one finished run of the program; Code starts at -1 so a run that never reports an
// exit code cannot pass for success (0) or for a usage error (2).
struct TRun {
    int Code = -1;
    QString Out, Err;
};

// RunCli starts the built binary at SONARIS_CLI_PATH with the caller's environment plus an
// unreachable session bus. It waits up to 30 seconds, then returns the exit code and both streams
// decoded as UTF-8.
TRun RunCli(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Never reach the keyring of whoever runs the tests.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sonaris-test-bus");
    p.setProcessEnvironment(env);
    p.start(SONARIS_CLI_PATH, args);
    // A timeout fails the test, but the function still returns whatever output had arrived, so the
    // later checks print it.
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(Cli, VersionHelpAndWrongUsage) {
    TRun r = RunCli({"--version"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Out, "sonaris-cli " SONARIS_VERSION "\n");

    r = RunCli({"--help"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_TRUE(r.Out.contains("\n  settings ")) << r.Out.toStdString();

    // Covers no arguments, an unknown command, an unknown option, --data with no value and "set"
    // with no value; each must give exit code 2, an empty stdout and a message on stderr.
    for (const QStringList& bad : {QStringList{}, QStringList{"frob"}, QStringList{"--bogus", "settings"},
                                   QStringList{"--data"}, QStringList{"settings", "set", "LimitThreads"}}) {
        r = RunCli(bad);
        EXPECT_EQ(r.Code, 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(r.Out.isEmpty());
        EXPECT_FALSE(r.Err.isEmpty());
    }
    // A usage error is reported in exactly one line.
    r = RunCli({"frob"});
    EXPECT_EQ(r.Err.count('\n'), 1) << r.Err.toStdString();
}

TEST(Cli, SettingsShowAndSet) {
    QTemporaryDir data;
    TRun r = RunCli({"--data", data.path(), "settings"});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    // With --data the path is echoed with a trailing slash and portable mode is reported off.
    EXPECT_TRUE(r.Out.startsWith("DataPath: " + data.path() + "/\nPortable: нет\n")) << r.Out.toStdString();
    // Every stored field must appear as its own "Name: " line, so adding a field to the stored
    // list without printing it fails here.
    for (const QString& name : TOptions::StoredFieldNames())
        EXPECT_TRUE(r.Out.contains("\n" + name + ": ")) << name.toStdString();

    // --data is accepted after the command as well as before it, and as --data=path on the next
    // call.
    r = RunCli({"settings", "set", "LimitThreads", "5", "--data", data.path()});
    EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
    r = RunCli({"--data=" + data.path(), "settings", "set", "UseProxy", "-1"});
    EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
    QFile file(data.path() + "/Options.xml");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(xml.contains("<LimitThreads>5</LimitThreads>"));
    // The value -1 is the true form the file uses for booleans, and it is written exactly so.
    EXPECT_TRUE(xml.contains("<UseProxy>-1</UseProxy>"));

    // An out-of-range number, an unknown name and a non-boolean text are each rejected with code 2
    // and a one-line message.
    for (const QStringList& bad :
         {QStringList{"LimitThreads", "0"}, QStringList{"Nope", "1"}, QStringList{"UseProxy", "perhaps"}}) {
        r = RunCli(QStringList{"--data", data.path(), "settings", "set"} + bad);
        EXPECT_EQ(r.Code, 2) << bad.join(' ').toStdString();
        EXPECT_EQ(r.Err.count('\n'), 1) << r.Err.toStdString();
    }
}

TEST(Cli, PasswordIsMaskedAndNeverWritten) {
    QTemporaryDir data;
    QFile file(data.path() + "/Options.xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Seeds the file with a password in the scrambled form older versions stored.
    file.write("<XMLOptions><Options><VKLogin>me@x.ru</VKLogin><VKPass>" +
               ScramblePassword("hunter2").toUtf8() + "</VKPass></Options></XMLOptions>");
    file.close();
    TRun r = RunCli({"--data", data.path(), "settings"});
    EXPECT_EQ(r.Code, 0);
    // The password is shown masked and its plain text never reaches stdout.
    EXPECT_TRUE(r.Out.contains("VKPass: ********\n")) << r.Out.toStdString();
    EXPECT_FALSE(r.Out.contains("hunter2"));

    r = RunCli({"--data", data.path(), "settings", "set", "VKPass", "newpass"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_FALSE(r.Err.isEmpty()); // no keyring here: the user is told it was not kept
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    // Neither the new password nor the old one may end up in the file in scrambled form.
    EXPECT_FALSE(xml.contains(ScramblePassword("newpass").toUtf8()));
    EXPECT_FALSE(xml.contains(ScramblePassword("hunter2").toUtf8()));
}
