#include "CliProcess.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>
#include <grp.h>
#include <unistd.h>

namespace sonaris::test {

namespace {
constexpr int kNobody = 65534;
}

int TProgram::UnprivilegedUid() {
    return ::geteuid() == 0 ? kNobody : -1;
}

TProgram::TProgram(const QString& path, const QString& home, bool unprivileged) : FPath(path) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Never reach the keyring or the folders of whoever runs the tests.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sonaris-test-bus");
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    FProcess.setProcessEnvironment(env);
    if (unprivileged && UnprivilegedUid() >= 0)
        FProcess.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(127);
        });
}

void TProgram::Start(const QStringList& args) {
    FProcess.start(FPath, args);
    FProcess.waitForStarted(10000);
}

bool TProgram::Wait(int timeoutMs) {
    return FProcess.state() == QProcess::NotRunning || FProcess.waitForFinished(timeoutMs);
}

TProgramRun TProgram::Result() {
    return {FProcess.exitCode(), FProcess.exitStatus() == QProcess::CrashExit,
            QString::fromUtf8(FProcess.readAllStandardOutput()),
            QString::fromUtf8(FProcess.readAllStandardError())};
}

TProgramRun TProgram::Run(const QStringList& args, int timeoutMs) {
    Start(args);
    FProcess.closeWriteChannel();
    if (!Wait(timeoutMs)) {
        FProcess.kill();
        FProcess.waitForFinished(5000);
        TProgramRun run = Result();
        run.Code = -2;
        return run;
    }
    return Result();
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace sonaris::test
