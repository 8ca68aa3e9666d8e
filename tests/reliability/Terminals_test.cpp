// Signals where a terminal or a desktop session is involved: Ctrl-C at the
// hidden password prompt, and the desktop program told to end by a logout.
#include "CliProcess.h"

#include "core/FolderLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace sonaris::test {
namespace {

bool EchoOn(const char* terminal) {
    const int fd = ::open(terminal, O_RDWR | O_NOCTTY);
    termios state{};
    const bool echo = fd >= 0 && ::tcgetattr(fd, &state) == 0 && (state.c_lflag & ECHO) != 0;
    if (fd >= 0)
        ::close(fd);
    return echo;
}

TEST(Terminals, CtrlCAtThePasswordPromptGivesTheEchoBack) {
    QTemporaryDir dir;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    static char terminal[128];
    ASSERT_EQ(::ptsname_r(master, terminal, sizeof terminal), 0);
    ASSERT_TRUE(EchoOn(terminal));

    TProgram cli(SONARIS_CLI_PATH, dir.path());
    // Typed on a terminal of its own, which it controls, as in a shell.
    cli.Process().setChildProcessModifier([] {
        ::setsid();
        const int fd = ::open(terminal, O_RDWR);
        if (fd < 0 || ::ioctl(fd, TIOCSCTTY, 0) != 0 || ::dup2(fd, STDIN_FILENO) < 0)
            ::_exit(127);
    });
    cli.Start({"--data", dir.path() + "/data", "search", "кино", "--login", "me@example.org"});
    QByteArray prompt;
    ASSERT_TRUE(WaitUntil([&] {
        cli.Process().waitForReadyRead(50);
        prompt += cli.Process().readAllStandardError();
        return prompt.contains("Пароль для me@example.org");
    })) << prompt.toStdString();
    ASSERT_TRUE(WaitUntil([&] { return !EchoOn(terminal); }));
    ASSERT_EQ(::write(master, "\x03", 1), 1); // Ctrl-C
    ASSERT_TRUE(cli.Wait(10000));
    EXPECT_TRUE(cli.Result().Crashed) << "ended by the signal, as before the prompt";
    EXPECT_TRUE(EchoOn(terminal));
    ::close(master);
}

TEST(Terminals, DesktopProgramClosesItsWindowOnEndSignals) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        QTemporaryDir dir;
        const QString data = dir.path() + "/data";
        TProgram desktop(SONARIS_DESKTOP_PATH, dir.path());
        desktop.Start({"--data", data});
        // The lock notes its holder once the program owns the folder; the
        // signals are caught from before that.
        ASSERT_TRUE(WaitUntil([&] {
            QFile lock(data + "/Sonaris.lock");
            return lock.open(QIODevice::ReadOnly) && lock.readLine().trimmed().toLongLong() == desktop.Pid();
        }));
        ::kill(pid_t(desktop.Pid()), number);
        ASSERT_TRUE(desktop.Wait(20000));
        const TProgramRun run = desktop.Result();
        EXPECT_FALSE(run.Crashed);
        EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
        for (const char* name : {"Options.xml", "DLList.ls3", "SearchHistory.lst"})
            EXPECT_TRUE(QFileInfo::exists(data + "/" + name)) << name;
        EXPECT_TRUE(QFileInfo::exists(dir.path() + "/config/Brenox/Sonaris3.conf")) << "the window layout";
    }
}

TEST(Terminals, DesktopProgramEndsOnSignalsAlsoWhileItShowsAMessage) {
    QTemporaryDir dir;
    const QString data = dir.path() + "/data";
    QDir().mkpath(data);
    TFolderLock held(data); // the folder is taken: the program says so and waits for OK
    ASSERT_TRUE(held.TryLock());
    TProgram desktop(SONARIS_DESKTOP_PATH, dir.path());
    desktop.Start({"--data", data});
    // Once the program is far enough to catch signals (one before its
    // application object exists ends it as it always did), they are sent
    // until it ends: whenever one comes, before the message or during it.
    desktop.Wait(1500);
    ASSERT_TRUE(WaitUntil([&] {
        ::kill(pid_t(desktop.Pid()), SIGTERM);
        return desktop.Wait(200);
    }));
    const TProgramRun run = desktop.Result();
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.Code, 1);
}

} // namespace
} // namespace sonaris::test
