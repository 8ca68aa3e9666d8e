// The site's pages: cutting a 100-entry search answer apart, grouping its
// entries into tracks, and, for scale, fetching the same answer over loopback.
#include "catalogue/TrackList.h"
#include "core/ServiceHosts.h"
#include "net/HttpClient.h"
#include "standin/StandIn.h"
#include "standin/demo/DemoCatalogue.h"
#include "standin/vk/VkPages.h"
#include "vk/VKParsers.h"

#include <benchmark/benchmark.h>

using namespace sonaris;

namespace {

std::vector<const standin::TDemoUpload*> FirstUploads(int count) {
    std::vector<const standin::TDemoUpload*> rows;
    for (const auto& upload : standin::TDemoCatalogue::Instance().Uploads()) {
        if (int(rows.size()) == count) {
            break;
        }
        rows.push_back(&upload);
    }
    return rows;
}

const QString& SearchAnswer() {
    static const QString answer = standin::AudioSearchAnswer(12345, FirstUploads(100));
    return answer;
}

void BM_ParseSearchPage(benchmark::State& state) {
    const QString& answer = SearchAnswer();
    for (auto _ : state) {
        const TVKSearchPage page = ParseSearchPage(answer, QStringLiteral("vkontakte.ru"));
        if (page.Entries.size() < 90) {
            state.SkipWithError("the page lost entries");
        }
        benchmark::DoNotOptimize(page.Entries.data());
    }
    state.SetBytesProcessed(state.iterations() * answer.size() * 2);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ParseSearchPage)->Unit(benchmark::kMicrosecond);

// A page parsed and added to a catalogue that already holds `range(0)` pages.
void BM_ParseAndGroupSearchPage(benchmark::State& state) {
    const QString& answer = SearchAnswer();
    const TVKSearchPage page = ParseSearchPage(answer, QStringLiteral("vkontakte.ru"));
    TTrackList tracks;
    int nextId = 0;
    for (int64_t i = 0; i < state.range(0); ++i) {
        for (const TVKAudioEntry& e : page.Entries) {
            tracks.AddEntry(e.Artist + QString::number(i), e.Title, e.Duration, e.URL, {}, nextId);
        }
    }
    for (auto _ : state) {
        const TVKSearchPage parsed = ParseSearchPage(answer, QStringLiteral("vkontakte.ru"));
        for (const TVKAudioEntry& e : parsed.Entries) {
            tracks.AddEntry(e.Artist, e.Title, e.Duration, e.URL, {}, nextId);
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ParseAndGroupSearchPage)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_ParseAudioListPage(benchmark::State& state) {
    const QString page = RemoveLineBreaks(standin::AudioListPage(0, FirstUploads(100)));
    for (auto _ : state) {
        const TVKListPage parsed = ParseAudioListPage(page, QStringLiteral("0"));
        if (parsed.Entries.size() != 100) {
            state.SkipWithError("the list page lost entries");
        }
        benchmark::DoNotOptimize(parsed.Entries.data());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ParseAudioListPage)->Unit(benchmark::kMicrosecond);

// The same answer posted for and received over loopback from the stand-in.
void BM_FetchSearchPage(benchmark::State& state) {
    standin::TStandIn server;
    const QByteArray body = SearchAnswer().toUtf8();
    server.AddService(QStringLiteral("bench search"), standin::HostOf(hkVKSite),
                      [body](standin::TStandIn&, const standin::TRecordedRequest&, standin::TReply& reply) {
                          reply.ContentType = "text/html; charset=utf-8";
                          reply.Body = body;
                          // Posts go out as HTTP/1.0: one connection each, as with the site.
                          reply.SetHeader("Connection", "close");
                      });
    server.Start();
    ServiceHosts().AddConnectTo(server.ConnectToAll());
    auto http = CreateSiteHttpClient();
    const QString url = ServiceHosts().Root(hkVKSite) + QStringLiteral("/gsearch.php");
    const QStringList form{QStringLiteral("c%5Bq%5D=x"), QStringLiteral("c%5Bsection%5D=audio&offset=0")};
    for (auto _ : state) {
        const THttpResponse answer = http->PostForm(url, form);
        benchmark::DoNotOptimize(answer.Body.data());
    }
    ServiceHosts().Reset();
    server.Stop();
}
BENCHMARK(BM_FetchSearchPage)->Unit(benchmark::kMicrosecond);
// The same, timed by the wall clock: the client thread mostly waits for the
// stand-in, so its CPU time alone understates what a fetch takes.
BENCHMARK(BM_FetchSearchPage)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
