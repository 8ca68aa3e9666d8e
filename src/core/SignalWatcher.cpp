#include "core/SignalWatcher.h"

#include "core/Errors.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace sonaris {
namespace {

// The pipe's two ends; only the handler and the watcher touch them.
int PipeRead = -1;
volatile sig_atomic_t PipeWrite = -1;
std::array<struct sigaction, NSIG> Previous{};

extern "C" void OnProcessSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe drops the signal: the watcher has plenty of unread ones then.
    if (PipeWrite >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(PipeWrite, &byte, 1);
    }
    errno = saved;
}

} // namespace

TSignalWatcher::TSignalWatcher(const std::vector<int>& numbers, QObject* parent)
    : QObject(parent), FNumbers(numbers) {
    if (PipeRead >= 0)
        throw ESonarisError(QStringLiteral("Signals are watched already"));
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw ESonarisError(QStringLiteral("Cannot watch signals: no pipe"));
    PipeRead = ends[0];
    PipeWrite = ends[1];
    FNotifier = new QSocketNotifier(PipeRead, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { ReadPipe(); });

    struct sigaction action {};
    action.sa_handler = OnProcessSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls carry on: the program hears of the signal from its event loop.
    action.sa_flags = SA_RESTART;
    for (int number : FNumbers)
        ::sigaction(number, &action, &Previous[size_t(number)]);
}

TSignalWatcher::~TSignalWatcher() {
    for (int number : FNumbers)
        ::sigaction(number, &Previous[size_t(number)], nullptr);
    const int write = PipeWrite;
    PipeWrite = -1;
    delete FNotifier;
    ::close(write);
    ::close(PipeRead);
    PipeRead = -1;
}

std::vector<int> TSignalWatcher::EndSignals() {
    return {SIGINT, SIGTERM, SIGHUP};
}

void TSignalWatcher::ReadPipe() {
    unsigned char bytes[64];
    ssize_t count = 0;
    while ((count = ::read(PipeRead, bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < count; ++i)
            if (OnSignal)
                OnSignal(bytes[i]);
}

} // namespace sonaris
