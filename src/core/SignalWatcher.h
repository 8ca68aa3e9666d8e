#pragma once

#include <QObject>
#include <functional>
#include <vector>

class QSocketNotifier;

namespace sonaris {

// Turns process signals (Ctrl-C, a logout's SIGTERM, a closed terminal's
// SIGHUP) into calls on the thread that made the watcher, from its event loop:
// the handler only writes the signal's number into a pipe that a
// QSocketNotifier watches, so nothing but that write happens inside the
// signal. While the watcher lives the signals no longer end the process; its
// destructor puts the previous handlers back. One watcher at a time.
class TSignalWatcher : public QObject {
public:
    explicit TSignalWatcher(const std::vector<int>& numbers, QObject* parent = nullptr);
    ~TSignalWatcher() override;

    // Runs for every signal received, in the order they came.
    std::function<void(int number)> OnSignal;

    // The signals that ask a program to end: SIGINT, SIGTERM and SIGHUP.
    static std::vector<int> EndSignals();

private:
    void ReadPipe();

    std::vector<int> FNumbers;
    QSocketNotifier* FNotifier = nullptr;
};

} // namespace sonaris
