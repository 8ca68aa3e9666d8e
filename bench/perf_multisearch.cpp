// A multi-search of a long list in the main window against the in-process
// stand-in: the time per line and the window thread's longest stall while it
// runs, seen as the longest gap between the ticks of a 1 ms timer. Downloads
// stay paused and the site login is made before, so the figures are the
// search's own.
//   perf_multisearch [LINES] [RUNS]
#include "perf_window.h"
#include "standin/Demo.h"
#include "standin/demo/DemoCatalogue.h"
#include "ui/main/MainForm.h"
#include "ui/multisearch/MultiSearchPage.h"
#include "vk/VKApi.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace sonaris;

namespace {

// Songs of the demo catalogue, with every tenth line a song it does not have.
QStringList DemoList(int count) {
    const auto& songs = standin::TDemoCatalogue::Instance().Songs();
    QStringList lines;
    for (int i = 0; lines.size() < count; ++i) {
        if (lines.size() % 10 == 9)
            lines << QStringLiteral("Несуществующая группа %1 - Песня %1").arg(i);
        else
            lines << songs[size_t(i) % songs.size()].Artist + QStringLiteral(" - ") +
                         songs[size_t(i) % songs.size()].Title;
    }
    return lines;
}

struct TRun {
    double Ms = 0;
    double LongestStallMs = 0;
};

TRun RunList(const QStringList& lines, int number) {
    TForm1 form;
    form.show();
    auto* page = form.findChild<TMultiSearchPage*>(QStringLiteral("TabSheet5"));
    form.findChild<QAction*>(QStringLiteral("mode6"))->trigger();
    page->PlaylistRich->setPlainText(lines.join(QLatin1Char('\n')));
    page->PlaylistName->setText(QStringLiteral("Замер %1").arg(number));
    // The login of the run is the site client's, made once before any search: not measured here.
    form.VClient()->EnsureLoggedIn();
    QApplication::processEvents();

    bench::TStallMeter stalls;
    stalls.Start();
    form.SearchButtonClick();
    while (!page->MultiDoneButton->isVisible() && stalls.ElapsedMs() < 600000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const TRun run{stalls.ElapsedMs(), stalls.LongestMs()};
    form.close();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir data;
    bench::UseDesktopSettings(data.path());
    const auto services = standin::StartDemoServices();
    TOptions& options = AppOptions();
    const standin::TDemoAccount& account = standin::TDemoCatalogue::Instance().Account();
    options.VKLogin = account.Email;
    options.VKPass = account.Password;
    options.AutoBitrate = true;
    options.AudioPath = data.path() + QStringLiteral("/Music/");

    const QStringList lines = DemoList(count);
    std::vector<TRun> results;
    for (int i = 0; i < runs; ++i) {
        options.DownloadsRunning = false;
        const TRun run = RunList(lines, i + 1);
        std::printf("run %d: %d lines in %.0f ms, %.1f ms a line, longest stall %.1f ms\n", i + 1, count,
                    run.Ms, run.Ms / count, run.LongestStallMs);
        results.push_back(run);
    }
    std::sort(results.begin(), results.end(), [](const TRun& a, const TRun& b) { return a.Ms < b.Ms; });
    const double worstStall =
        std::max_element(results.begin(), results.end(), [](const TRun& a, const TRun& b) {
            return a.LongestStallMs < b.LongestStallMs;
        })->LongestStallMs;
    std::printf("multi-search of %d lines, %d runs: median %.1f ms a line; longest stall %.1f ms\n", count,
                runs, results[results.size() / 2].Ms / count, worstStall);
    return 0;
}
