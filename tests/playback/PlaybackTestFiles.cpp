#include "PlaybackTestFiles.h"

#include "standin/storage/Mp3Encoder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace sonaris::test {

QByteArray ToneMp3(double hertz, double seconds) {
    const auto frames = standin::EncodeMp3(standin::ToneSamples(hertz, seconds, 0.5), 128);
    return QByteArray(reinterpret_cast<const char*>(frames.data()), qsizetype(frames.size()));
}

void WriteFile(const QString& path, const QByteArray& bytes, bool append) {
    QFile file(path);
    if (!file.open(append ? QIODevice::Append : QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The mpg123 program is started with posix_spawn rather than QProcess: QProcess
// starts its children with clone(CLONE_VM | CLONE_VFORK), which ThreadSanitizer
// does not see as a fork, so the child runs through the sanitizer's interceptors
// on the parent thread's own bookkeeping. From then on the sanitizer misses that
// thread's mutex locks and reports every later handover through a mutex as a
// race (the engine's mixer list was the first to show it). posix_spawn's child
// calls only libc's internal functions and leaves the bookkeeping alone.
std::vector<std::int16_t> ReferenceDecode(const QString& path) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    const QByteArray file = QFile::encodeName(path);
    std::vector<std::string> words = {"mpg123", "-q", "-s",  "--stereo",        "-r",
                                      "44100",  "-e", "s16", file.toStdString()};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const bool started = ::posix_spawnp(&child, "mpg123", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    QByteArray raw;
    char buffer[65536];
    for (ssize_t n; started && (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            raw.append(buffer, n);
        else if (errno != EINTR)
            break;
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (!started || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    std::vector<std::int16_t> samples(std::size_t(raw.size()) / 2);
    std::memcpy(samples.data(), raw.constData(), samples.size() * 2);
    return samples;
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

} // namespace sonaris::test
