// Grouping cost: adding 10 000, 100 000 and 1 000 000 search entries to the
// track list. With the hash indexes the time per entry stays flat, so the
// 1 000 000 run should take about ten times the 100 000 run.

#include "catalogue/TrackList.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <vector>

namespace sonaris {
namespace {

struct TBenchEntry {
    QString Artist;
    QString Title;
    int Duration;
};

// A pronounceable name for a number: syllables never repeat a letter, so
// distinct numbers keep distinct grouping keys.
QString Syllables(int n, bool cyrillic) {
    static const QString latin = QStringLiteral("bdfgklmnprstvzch");
    static const QString russian = QStringLiteral("бвгдзклмнпрстфхц");
    const QString& consonants = cyrillic ? russian : latin;
    const QString vowels = cyrillic ? QStringLiteral("ао") : QStringLiteral("ae");
    QString out;
    int i = 0;
    do {
        out += consonants[n % 16];
        out += vowels[i++ % 2];
        n /= 16;
    } while (n > 0);
    out[0] = out[0].toUpper();
    return out;
}

// Entries as searches deliver them: about four uploads per song, ten songs
// per artist, written in the usual spellings, in a scattered order.
const std::vector<TBenchEntry>& Entries(int count) {
    static std::map<int, std::vector<TBenchEntry>> made;
    std::vector<TBenchEntry>& entries = made[count];
    if (!entries.empty())
        return entries;
    const int songs = std::max(1, count / 4);
    quint64 state = 12345;
    auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int(state >> 33);
    };
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int song = next() % songs;
        const int artist = song / 10;
        const bool cyrillic = artist % 2 == 0;
        QString a =
            Syllables(artist, cyrillic) + (cyrillic ? QStringLiteral(" Бэнд") : QStringLiteral(" Band"));
        QString t = Syllables(song, !cyrillic) + QStringLiteral(" Song");
        switch (next() % 10) {
        case 0:
            a = a.toUpper();
            break;
        case 1:
            t = t.toLower();
            break;
        case 2:
            t += u'!';
            break;
        default:
            break;
        }
        entries.push_back({a, t, 180 + song % 120});
    }
    return entries;
}

void BM_AddEntries(benchmark::State& state) {
    const auto& entries = Entries(int(state.range(0)));
    const QString url = QStringLiteral("http://cs4123.vk.com/u1000001/audio/0123456789.mp3");
    int tracks = 0;
    for (auto _ : state) {
        auto list = std::make_unique<TTrackList>();
        int nextId = 0;
        for (const TBenchEntry& e : entries)
            benchmark::DoNotOptimize(list->AddEntry(e.Artist, e.Title, e.Duration, url, {}, nextId));
        tracks = list->Count();
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["tracks"] = tracks;
}

BENCHMARK(BM_AddEntries)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sonaris

BENCHMARK_MAIN();
