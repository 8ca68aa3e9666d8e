// A flood of video results with their previews: a YouTube search of 200
// results (20 pages) against the in-process stand-in, while the focus walks
// down the list so each focused preview is decoded and shown. Measures the
// window thread's longest stall (the longest gap between the ticks of a 1 ms
// timer) from the search's start until every preview is in the cache folder.
//   perf_video_thumbnails [RUNS] [RESULTS]
#include "core/ServiceHosts.h"
#include "perf_window.h"
#include "standin/StandIn.h"
#include "ui/main/MainForm.h"
#include "video/VideoResults.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sonaris;

namespace {

// A feed of `total` synthetic results, ten a page.
void AnswerFeed(int total, const standin::TRecordedRequest& q, standin::TReply& reply) {
    const int start = std::max(1, q.Param(QStringLiteral("start-index")).toInt());
    const QString videos = ServiceHosts().Root(hkYouTubeApi) + QStringLiteral("/feeds/api/videos/");
    QString feed = QStringLiteral("<feed><openSearch:totalResults>%1</openSearch:totalResults>\n").arg(total);
    for (int i = start - 1; i < std::min(total, start + 9); ++i)
        feed += QStringLiteral("<entry><id>%1flood%2</id><title type='text'>Видео номер %2</title>"
                               "<content type='text'>Описание</content><yt:duration seconds='%3'/></entry>\n")
                    .arg(videos)
                    .arg(i, 4, 10, QLatin1Char('0'))
                    .arg(60 + i);
    reply.SetText(feed + QStringLiteral("</feed>\n"), "application/atom+xml; charset=UTF-8");
}

struct TRun {
    double Ms = 0;
    double LongestStallMs = 0;
    int Pictures = 0;
};

TRun Flood(int results) {
    QTemporaryDir downloads;
    AppOptions().DefaultPath = downloads.path() + u'/';
    const QString cache = AppOptions().DefaultPath + QStringLiteral("Image/Thumbnails/");
    TForm1 form;
    form.show();
    QApplication::processEvents();
    auto* tree = form.findChild<QTreeView*>(QStringLiteral("VideoTree"));

    bench::TStallMeter meter;
    // The user looks at one result after another.
    QTimer walker;
    QObject::connect(&walker, &QTimer::timeout, [&] {
        const int rows = tree->model()->rowCount();
        if (rows > 0)
            tree->setCurrentIndex(tree->model()->index((tree->currentIndex().row() + 1) % rows, 1));
    });
    meter.Start();
    walker.start(25);
    form.youtuberu1Click(smYouTube);
    form.findChild<QComboBox*>(QStringLiteral("SearchText"))->setCurrentText(QStringLiteral("flood"));
    form.SearchButtonClick();
    int pictures = 0;
    while (meter.Elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        pictures = int(QDir(cache).entryList({QStringLiteral("*.jpg")}, QDir::Files).size());
        if (pictures >= results && !form.RunningVideoSearch())
            break;
    }
    const TRun run{meter.ElapsedMs(), meter.LongestMs(), pictures};
    walker.stop();
    form.actSearchResultClearExecute();
    form.close();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int results = argc > 2 ? std::max(10, atoi(argv[2])) : 200;
    QTemporaryDir data;
    bench::UseDesktopSettings(data.path());
    standin::TStandIn server;
    server.AddService(QStringLiteral("FloodFeed"), standin::HostOf(hkYouTubeApi),
                      [results](standin::TStandIn&, const standin::TRecordedRequest& q, standin::TReply& r) {
                          AnswerFeed(results, q, r);
                      });
    server.Start();
    ServiceHosts().AddConnectTo(server.ConnectToAll());

    std::vector<double> times, stalls;
    for (int i = 0; i < runs; ++i) {
        const TRun run = Flood(results);
        std::printf("run %d: %d results, %d previews in %.1f ms, longest stall %.1f ms\n", i + 1, results,
                    run.Pictures, run.Ms, run.LongestStallMs);
        times.push_back(run.Ms);
        stalls.push_back(run.LongestStallMs);
    }
    std::printf("thumbnail flood, %d runs (median, max)\n", runs);
    std::printf("all previews in: %.1f ms, %.1f ms\n", bench::Median(times),
                *std::max_element(times.begin(), times.end()));
    std::printf("longest stall of the window thread: %.1f ms, %.1f ms\n", bench::Median(stalls),
                *std::max_element(stalls.begin(), stalls.end()));
    VideoResults().Clear();
    return 0;
}
