// Grouping cost: adding 10 000, 100 000 and 1 000 000 search entries to the
// track list. The work per entry is the same at every size, so the 1 000 000
// run should take about ten times the 100 000 run; what is left above that is
// the memory hierarchy: scattered entries touch a different song's data each
// time, and at a million entries that data no longer fits in the caches. The
// same entries in the order searches deliver them (the uploads of a song
// together) show the work alone.

#include "catalogue/TrackList.h"

#include <algorithm>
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
    int Song;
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
        entries.push_back({a, t, 180 + song % 120, song});
    }
    return entries;
}

// The same entries with the uploads of each song together, songs in order of
// their first upload.
const std::vector<TBenchEntry>& EntriesBySong(int count) {
    static std::map<int, std::vector<TBenchEntry>> made;
    std::vector<TBenchEntry>& entries = made[count];
    if (!entries.empty())
        return entries;
    entries = Entries(count);
    std::vector<int> firstSeen(entries.size(), -1);
    for (int i = 0; i < int(entries.size()); ++i)
        if (firstSeen[entries[i].Song] < 0)
            firstSeen[entries[i].Song] = i;
    std::stable_sort(entries.begin(), entries.end(), [&](const TBenchEntry& a, const TBenchEntry& b) {
        return firstSeen[a.Song] < firstSeen[b.Song];
    });
    return entries;
}

void AddAll(benchmark::State& state, const std::vector<TBenchEntry>& entries) {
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

void BM_AddEntries(benchmark::State& state) {
    AddAll(state, Entries(int(state.range(0))));
}
BENCHMARK(BM_AddEntries)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_AddEntriesBySong(benchmark::State& state) {
    AddAll(state, EntriesBySong(int(state.range(0))));
}
BENCHMARK(BM_AddEntriesBySong)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sonaris

BENCHMARK_MAIN();
