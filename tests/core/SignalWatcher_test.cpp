/*
 * Checks that TSignalWatcher defers raised signals to OnSignal calls made later from the Qt event
 * loop, in the order they were raised, and that the handler set before it is back once the watcher
 * is gone.
 */
#include "core/SignalWatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>

using namespace sonaris;

TEST(SignalWatcher, SignalsArriveInTheEventLoopAndTheOldHandlersComeBack) {
    static int before = 0;
    const auto previous = std::signal(SIGHUP, [](int) { ++before; });
    std::vector<int> heard;
    {
        TSignalWatcher watcher(TSignalWatcher::EndSignals());
        watcher.OnSignal = [&heard](int number) { heard.push_back(number); };
        std::raise(SIGHUP);
        std::raise(SIGTERM);
        std::raise(SIGINT);
        EXPECT_TRUE(heard.empty()) << "nothing runs inside the signal";
        QElapsedTimer waited;
        waited.start();
        while (heard.size() < 3 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(heard, (std::vector<int>{SIGHUP, SIGTERM, SIGINT}));
    std::raise(SIGHUP);
    // The watcher's scope has ended, so this SIGHUP reaches the lambda installed at the top; the
    // earlier SIGHUP went to the watcher only.
    EXPECT_EQ(before, 1);
    std::signal(SIGHUP, previous);
}
