// The indexed track list against the plain walk: the same entries, look-ups,
// repaints, refreshes and deletions must give the same answers throughout.

#include "LinearTracks.h"

#include "catalogue/TrackList.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

namespace sonaris {
namespace {

// Variants that share a CatalogueKey but not a TrackKey ("Foo feat.Bar" and
// "Foofeat.Bar"), so which one is shown decides what matches; names whose key
// is empty; joins where the title's start meets the artist ("ft Y", "и Y").
const QStringList kArtists = {
    "Кино",         "КИНО", "кино",    "Кино!",   "Сплин", "сплин!", "Foo feat.Bar", "Foofeat.Bar",
    "FOO FEAT.BAR", "Ёлка", "ёлка",    "Елка",    "AC/DC", "ACDC",   "Ac-Dc",        "",
    "!!!",          "123",  "Beyoncé", "Beyonce", "A & B", "A и B",  "AB",           "Abba",
    "ABBA",         "Ab",   "X ft",    "X",       "X ft.", "Йорш",   "иорш",
};
const QStringList kTitles = {
    "Группа крови", "Группа Крови", "группа крови.", "Моё сердце", "Мое сердце",
    "Часть 1",      "Часть 2",      "Yo feat.Z",     "Yofeat.Z",   "",
    "...",          "ft Y",         "и Y",           "Y",          "Bask",
    "ask",          "Halo",         "東京",          "?",
};

// A name assembled from pieces that the key rules treat specially.
QString RandomName(std::mt19937& rng) {
    static const QStringList pieces = {"a",   "b", "A", "ab", " ", " ft", "ft ", " feat", ". ", "feat",
                                       " и ", "&", "ё", "Ё",  "е", "й",   "Й",   "1",     "é",  "!"};
    QString name;
    const int n = int(rng() % 5);
    for (int i = 0; i < n; ++i)
        name += pieces[rng() % pieces.size()];
    return name;
}

// Picks from a list with weights that are drawn again now and then, so the
// leading variant of a name changes over time.
class TPicker {
public:
    TPicker(const QStringList& list, std::mt19937& rng) : FList(list), FRng(rng) { Reweigh(); }
    void Reweigh() {
        std::vector<double> w;
        for (int i = 0; i < FList.size(); ++i)
            w.push_back(double(FRng() % 8 + (FRng() % 4 == 0 ? 20 : 0)));
        FDist = std::discrete_distribution<int>(w.begin(), w.end());
    }
    QString Pick() { return FList[FDist(FRng)]; }

private:
    const QStringList& FList;
    std::mt19937& FRng;
    std::discrete_distribution<int> FDist;
};

void ExpectSameTrack(const TTrackList& indexed, test::TLinearTracks& plain, int i, const std::string& when) {
    ASSERT_EQ(indexed.At(i)->Id(), plain.At(i).Id) << when << " track " << i;
    ASSERT_EQ(indexed.At(i)->Artist(), plain.At(i).Artist()) << when << " track " << i;
    ASSERT_EQ(indexed.At(i)->Title(), plain.At(i).Title()) << when << " track " << i;
    ASSERT_EQ(indexed.At(i)->FileCount(), plain.At(i).Files) << when << " track " << i;
}

void ExpectSameTally(const TStringsCount& tally, const test::TPlainTally& plain) {
    ASSERT_EQ(tally.Count(), plain.Strings().size());
    for (int i = 0; i < tally.Count(); ++i) {
        ASSERT_EQ(tally.Strings(i), plain.Strings()[i]);
        ASSERT_EQ(tally.Counts(i), plain.Counts()[i]);
    }
    ASSERT_EQ(tally.MostFrequent(), plain.MostFrequent());
}

// Every artist and title in the same order with the same counts.
void ExpectSameCatalogue(const TAudioList& catalogue, const test::TLinearTracks& plain) {
    ASSERT_EQ(catalogue.AuthorCount(), plain.AuthorCount());
    for (int a = 0; a < catalogue.AuthorCount(); ++a) {
        const TAuthorInfo& author = catalogue.Author(a);
        ExpectSameTally(author.Names(), plain.Author(a).Names);
        ASSERT_EQ(size_t(author.TitleCount()), plain.Author(a).Titles.size());
        for (int t = 0; t < author.TitleCount(); ++t)
            ExpectSameTally(author.Title(t), *plain.Author(a).Titles[t]);
    }
}

void RunComparison(unsigned seed, bool randomNames, int steps) {
    std::mt19937 rng(seed);
    TPicker artists(kArtists, rng);
    TPicker titles(kTitles, rng);
    auto artist = [&] { return randomNames && rng() % 2 ? RandomName(rng) : artists.Pick(); };
    auto title = [&] { return randomNames && rng() % 2 ? RandomName(rng) : titles.Pick(); };

    TTrackList indexed;
    test::TLinearTracks plain;
    int nextId = 0;
    const QString format = QStringLiteral("%0:s - %1:s [битрейт].mp3");
    const QString nowhere = QStringLiteral("/nonexistent-sonaris-folder/");

    for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
        const std::string when = "seed " + std::to_string(seed) + " step " + std::to_string(step);
        if (step % 150 == 0) {
            artists.Reweigh();
            titles.Reweigh();
        }
        const int op = int(rng() % 100);
        if (op < 65 || indexed.Count() == 0) {
            const QString a = artist();
            const QString t = title();
            const int expected = plain.AddEntry(a, t);
            const TVKAudio* track = indexed.AddEntry(a, t, 200, QStringLiteral("http://x/1.mp3"), {}, nextId);
            ASSERT_EQ(indexed.IndexOf(track), expected)
                << when << " adding " << a.toStdString() << " / " << t.toStdString();
            ASSERT_EQ(indexed.Count(), plain.Count()) << when;
        } else if (op < 78) {
            const QString a = artist();
            const QString t = title();
            ASSERT_EQ(indexed.FindTrack(a, t), plain.FindTrack(a, t))
                << when << " finding " << a.toStdString() << " / " << t.toStdString();
        } else if (op < 86) {
            // A repaint of one row reads (and so caches) what the row shows.
            ExpectSameTrack(indexed, plain, int(rng() % indexed.Count()), when);
        } else if (op < 92) {
            const int i = int(rng() % indexed.Count());
            indexed.At(i)->Refresh(format, nowhere);
            plain.At(i).Refresh();
            ExpectSameTrack(indexed, plain, i, when);
        } else if (op < 95) {
            for (int i = 0; i < indexed.Count(); ++i) {
                indexed.At(i)->Refresh(format, nowhere);
                plain.At(i).Refresh();
            }
        } else if (op < 99) {
            const int i = int(rng() % indexed.Count());
            indexed.Delete(i);
            plain.Delete(i);
        } else {
            // Clearing the results keeps a few tracks (those being probed).
            for (int i = indexed.Count() - 1; i >= 0; --i)
                if (rng() % 5 != 0) {
                    indexed.Delete(i);
                    plain.Delete(i);
                }
        }
    }
    ASSERT_EQ(indexed.Count(), plain.Count());
    for (int i = 0; i < indexed.Count(); ++i)
        ExpectSameTrack(indexed, plain, i, "at the end of seed " + std::to_string(seed));
    ExpectSameCatalogue(indexed.Catalogue(), plain);
}

TEST(TrackIndex, MatchesTheWalkOverTracksForNamedVariants) {
    for (unsigned seed = 1; seed <= 8; ++seed)
        RunComparison(seed, false, 1500);
}

TEST(TrackIndex, MatchesTheWalkOverTracksForAssembledNames) {
    for (unsigned seed = 100; seed <= 107; ++seed)
        RunComparison(seed, true, 1500);
}

} // namespace
} // namespace sonaris
