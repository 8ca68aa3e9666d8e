// Opening an artist in the information hub against the in-process stand-in:
// the time until the window is complete ("Готово"), with a cold cache (no
// record, no picture on disk) and a warm one (both there), and the window
// thread's longest stall meanwhile, seen as the longest gap between the ticks
// of a 1 ms timer.
//   perf_info_window [RUNS] [ARTIST]
#include "info/FMAddresses.h"
#include "info/FMRecords.h"
#include "perf_window.h"
#include "standin/Demo.h"
#include "ui/info/AuthorForm.h"
#include "ui/info/InfoForm.h"

#include <QApplication>
#include <QStatusBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sonaris;

namespace {

struct TRun {
    double Ms = 0;
    double LongestStallMs = 0;
};

TRun OpenArtist(const QString& name) {
    TInfoFrm hub;
    bench::TStallMeter meter;
    meter.Start();
    hub.ShowArtist(name);
    auto* window = dynamic_cast<TForm5*>(hub.CurrentWindow());
    while (window->StatusBar1->currentMessage() != QStringLiteral("Готово") && meter.Elapsed() < 30000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return {meter.ElapsedMs(), meter.LongestMs()};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString artist = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("Кино");
    QTemporaryDir data;
    bench::UseDesktopSettings(data.path());
    const auto services = standin::StartDemoServices();

    std::vector<double> cold, warm, coldStall, warmStall;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir music;
        AppOptions().AudioPath = music.path() + u'/';
        ArtistCache().Clear();
        const TRun first = OpenArtist(artist);
        const TRun second = OpenArtist(artist);
        std::printf("run %d: cold %.1f ms (stall %.1f ms), warm %.1f ms (stall %.1f ms)\n", i + 1, first.Ms,
                    first.LongestStallMs, second.Ms, second.LongestStallMs);
        cold.push_back(first.Ms);
        coldStall.push_back(first.LongestStallMs);
        warm.push_back(second.Ms);
        warmStall.push_back(second.LongestStallMs);
    }
    std::printf("artist window, %d runs (median, max)\n", runs);
    std::printf("cold cache: %.1f ms to complete, %.1f ms; longest stall %.1f ms, %.1f ms\n",
                bench::Median(cold), *std::max_element(cold.begin(), cold.end()), bench::Median(coldStall),
                *std::max_element(coldStall.begin(), coldStall.end()));
    std::printf("warm cache: %.1f ms to complete, %.1f ms; longest stall %.1f ms, %.1f ms\n",
                bench::Median(warm), *std::max_element(warm.begin(), warm.end()), bench::Median(warmStall),
                *std::max_element(warmStall.begin(), warmStall.end()));
    return 0;
}
