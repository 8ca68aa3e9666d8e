#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace sonaris::test {

// What a finished program left.
struct TProgramRun {
    int Code = -1;
    bool Crashed = false; // ended by a signal
    QString Out, Err;
};

// A program of the build run as a user runs it: its own home and no keyring.
// Unprivileged: as root, the child drops to user "nobody", so access rights
// apply to it as they do to a user.
class TProgram {
public:
    explicit TProgram(const QString& path, const QString& home, bool unprivileged = false);

    void Start(const QStringList& args);
    // Waits for the end (false when it did not come in time).
    bool Wait(int timeoutMs = 30000);
    TProgramRun Result();
    qint64 Pid() const { return FProcess.processId(); }
    QProcess& Process() { return FProcess; }

    // Start, Wait and Result at once.
    TProgramRun Run(const QStringList& args, int timeoutMs = 30000);

    // The user a child runs as when unprivileged; -1 when no switch is needed.
    static int UnprivilegedUid();

private:
    QString FPath;
    QProcess FProcess;
};

// Polls done every 20 ms; false when it did not come true in time.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

} // namespace sonaris::test
