/*
 * Plays an audio stream while polling it from an event loop every 200 ms. The loop runs the
 * caller's step, redraws the clock on a terminal, and ends on Ctrl-C or when the stream stops.
 */
#include "cli/CliPlayback.h"

#include "cli/CliCommand.h"
#include "playback/AudioEngine.h"
#include "playback/AudioStream.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace sonaris::cli {

namespace {

// Set only by the signal handler and read by the timer, so an atomic flag carries it across.
std::atomic<bool> Interrupted{false};

extern "C" void OnPlaybackInterrupt(int) {
    Interrupted.store(true);
}

// Whole seconds as M:SS; 125 seconds prints "2:05", and minutes are not wrapped into hours.
QString Clock(std::int64_t bytes) {
    const std::int64_t seconds = bytes / (std::int64_t(kOutputRate) * kBytesPerFrame);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

int PlayToEnd(TAudioStream& stream, const std::function<void()>& step) {
    Interrupted.store(false);
    // The earlier SIGINT handler is kept and put back after the loop, so Ctrl-C acts as before
    // once playback ends.
    const auto previous = std::signal(SIGINT, OnPlaybackInterrupt);
    const bool terminal = isatty(STDOUT_FILENO) == 1;
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (step)
            step();
        if (terminal) {
            const char* mark = stream.State() == TStreamState::Stalled ? "…" : "▶";
            // "\r" redraws the same row. The trailing spaces cover leftovers from a longer
            // previous row.
            std::fprintf(stdout, "\r%s %s / %s   ", mark, qPrintable(Clock(stream.Position())),
                         qPrintable(Clock(stream.Length())));
            std::fflush(stdout);
        }
        if (Interrupted.load() || stream.State() == TStreamState::Stopped)
            loop.quit();
    });
    stream.Play();
    timer.start(200);
    loop.exec();
    std::signal(SIGINT, previous);
    if (terminal)
        std::fputs("\n", stdout);
    // Interruption is checked before failure, so Ctrl-C gives 130 even for a broken stream.
    if (Interrupted.load()) {
        stream.Pause();
        CliPrint(QStringLiteral("Остановлено на %1").arg(Clock(stream.Position())));
        return 130;
    }
    if (stream.Failed()) {
        CliError(QStringLiteral("Файл поврежден: воспроизведено до %1").arg(Clock(stream.Position())));
        return ecFailure;
    }
    return ecOk;
}

} // namespace sonaris::cli
