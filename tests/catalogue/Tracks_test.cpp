/*
 * Exercises TTrackList through AddAll, which feeds entries sharing one URL, and checks grouping,
 * the shown spellings, ids, the duration and bitrate texts and the file check Refresh runs against
 * a download name template. The TrackFiles fixture creates empty files under a temporary directory
 * so that Refresh has something to find.
 */
#include "catalogue/TrackList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sonaris {
namespace {

struct TEntry {
    QString Artist;
    QString Title;
    int Duration = 200;
};

TVKAudio* AddAll(TTrackList& tracks, std::initializer_list<TEntry> entries) {
    // Ids start at 0 on each call, so the ids from two AddAll calls on one list would repeat.
    int nextId = 0;
    TVKAudio* last = nullptr;
    for (const TEntry& e : entries)
        last = tracks.AddEntry(e.Artist, e.Title, e.Duration,
                               QStringLiteral("http://cs1.vk.test/u1/audio/a.mp3"), {}, nextId);
    return last;
}

// %0:s is the artist and %1:s the title; the backslash separates the folder, and the [битрейт]
// part stands for the bitrate, which the file check treats as a wildcard.
const QString kFormat = QStringLiteral("%0:s\\%0:s - %1:s [битрейт].mp3");

TEST(Tracks, SpellingsOfOneSongFormOneTrackShowingTheCommonest) {
    TTrackList tracks;
    AddAll(tracks, {{"Кино", "Группа крови"}, {"КИНО", "Группа Крови"}, {"Кино", "Группа крови"}});
    ASSERT_EQ(tracks.Count(), 1);
    TVKAudio& track = *tracks.At(0);
    EXPECT_EQ(track.FileCount(), 3);
    // Кино has two of the three entries, so it leads over КИНО.
    EXPECT_EQ(track.Artist(), "Кино");
    EXPECT_EQ(track.Title(), "Группа крови");
    EXPECT_EQ(track.File(1).Artist(), "КИНО") << "each file keeps its own spelling";
    // The look-up ignores letter case and the trailing "!".
    EXPECT_EQ(tracks.FindTrack("кино", "группа крови!"), 0);
    EXPECT_EQ(tracks.FindTrack("Кино", "Звезда по имени Солнце"), -1);
}

TEST(Tracks, TwoVariantsSeenOnceShowTheFirst) {
    TTrackList tracks;
    // Each spelling is seen once, so the tie goes to the first, also after a Refresh.
    AddAll(tracks, {{"Сплин", "Моё сердце"}, {"СПЛИН", "Мое сердце"}});
    ASSERT_EQ(tracks.Count(), 1);
    tracks.At(0)->Refresh(kFormat, QStringLiteral("/nonexistent/"));
    EXPECT_EQ(tracks.At(0)->Artist(), "Сплин");
    EXPECT_EQ(tracks.At(0)->Title(), "Моё сердце");
}

TEST(Tracks, ShownVariantChangesOnlyWithARefresh) {
    TTrackList tracks;
    AddAll(tracks, {{"a-ha", "Take On Me"}, {"A-HA", "Take On Me"}, {"A-HA", "Take On Me"}});
    // The row's text was read while the later entries were looked up, so it stayed a-ha although
    // A-HA now leads 2 to 1.
    EXPECT_EQ(tracks.At(0)->Artist(), "a-ha") << "the look-ups of the later entries fixed what the row shows";
    tracks.At(0)->Refresh(kFormat, QStringLiteral("/nonexistent/"));
    EXPECT_EQ(tracks.At(0)->Artist(), "A-HA");
}

TEST(Tracks, NamesKeepCharactersOutsideTheCodePage) {
    TTrackList tracks;
    AddAll(tracks,
           {{"Beyoncé", "Halo"}, {"Beyonce", "Halo"}, {"東京事変", "群青日和"}, {"東京事変", "閃光少女"}});
    ASSERT_EQ(tracks.Count(), 2) << "é folds to e in the keys; Japanese titles share an empty key";
    EXPECT_EQ(tracks.At(0)->Artist(), "Beyoncé");
    EXPECT_EQ(tracks.At(1)->Artist(), "東京事変");
    EXPECT_EQ(tracks.At(1)->Title(), "群青日和");
}

TEST(Tracks, FeatMarkersAndDigitsDoNotSplitTracks) {
    TTrackList tracks;
    AddAll(tracks, {{"Artist feat. Other", "Song"},
                    {"Artist", "Song"},
                    {"Artist Ft Other", "Song"},
                    {"Группа", "Часть 1"},
                    {"Группа", "Часть 2"}});
    // The first and third entries form track 0 once the markers are dropped; plain "Artist" lacks
    // "Other" and gets track 1.
    ASSERT_EQ(tracks.Count(), 3);
    EXPECT_EQ(tracks.At(0)->FileCount(), 2) << "feat. and Ft between spaces are the same marker";
    EXPECT_EQ(tracks.At(1)->Artist(), "Artist");
    EXPECT_EQ(tracks.At(2)->FileCount(), 2) << "titles differing only in digits share a key";
}

TEST(Tracks, NewTracksGetIdsInOrderAndDeletingClosesTheGap) {
    TTrackList tracks;
    int nextId = 7;
    // Ids 7, 8, 9 and 10 are handed out, leaving nextId at 11.
    for (const char* artist : {"A", "B", "C", "D"})
        tracks.AddEntry(artist, "t", 1, "u", {}, nextId);
    EXPECT_EQ(nextId, 11);
    tracks.Delete(1);
    ASSERT_EQ(tracks.Count(), 3);
    // Track C, id 9, moves up into index 1 after B's track is deleted.
    EXPECT_EQ(tracks.At(1)->Id(), 9);
    EXPECT_EQ(tracks.IndexOf(tracks.At(2)), 2);
    EXPECT_EQ(tracks.FindTrack("D", "t"), 2);
    EXPECT_EQ(tracks.FindTrack("B", "t"), -1);
    TVKAudio* again = tracks.AddEntry("B", "t", 1, "u", {}, nextId);
    EXPECT_EQ(tracks.IndexOf(again), 3) << "the artist is still in the catalogue, the track is new";
    EXPECT_EQ(again->Id(), 11);
    // Deleting the track left B's author, so four authors remain.
    EXPECT_EQ(tracks.Catalogue().AuthorCount(), 4);
}

struct TTextCase {
    std::vector<int> Values;
    const char* Text;
};

TEST(Tracks, DurationText) {
    // Zero durations are ignored and repeats count once; two distinct values are joined by " и ",
    // three or more show as a range from the lowest to the highest, and none give an empty text.
    const TTextCase cases[] = {
        {{239}, "3:59"},
        {{239, 239, 0}, "3:59"},
        {{239, 241}, "3:59 и 4:01"},
        {{241, 239, 241}, "3:59 и 4:01"},
        {{239, 240, 241}, "3:59-4:01"},
        {{0, 125, 600}, "2:05 и 10:00"},
        {{0, 0}, ""},
    };
    for (const TTextCase& c : cases) {
        TVKAudio track;
        for (int d : c.Values)
            track.AddFile("a", d, "u", "t");
        EXPECT_EQ(track.DurationText(), QString::fromUtf8(c.Text)) << c.Text;
    }
}

TEST(Tracks, BitrateText) {
    // The same rules as durations, except that no nonzero bitrate, or no file at all, gives "0".
    const TTextCase cases[] = {
        {{320, 320, 0}, "320"},
        {{192, 320}, "192 и 320"},
        {{320, 192, 320}, "192 и 320"},
        {{128, 192, 320}, "128-320"},
        {{320, 128, 256, 192}, "128-320"},
        {{0, 0}, "0"},
        {{}, "0"},
    };
    for (const TTextCase& c : cases) {
        TVKAudio track;
        for (int b : c.Values)
            track.AddFile("a", 200, "u", "t").SetBitrate(b);
        EXPECT_EQ(track.BitrateText(), QString::fromUtf8(c.Text)) << c.Text;
    }
}

TEST(Tracks, TextsAreCachedUntilRefresh) {
    TTrackList tracks;
    TVKAudio* track = AddAll(tracks, {{"A", "B", 200}});
    // This first read caches "0", so the bitrate set just after does not show by itself.
    EXPECT_EQ(track->BitrateText(), "0");
    track->File(0).SetBitrate(320);
    // The set text replaces the cached one until Refresh recomputes it from the files.
    track->SetBitrateText("50%");
    EXPECT_EQ(track->BitrateText(), "50%") << "the probe's progress shows in place of the bitrate";
    track->Refresh(kFormat, QStringLiteral("/nonexistent/"));
    EXPECT_EQ(track->BitrateText(), "320");
}

class TrackFiles : public ::testing::Test {
protected:
    void Touch(const QString& relative) {
        const QString path = FDir.filePath(relative);
        // Parent folders are made first so that nested relative paths can be created.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // An empty file is enough for FileExists.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString Root() const { return FDir.path() + u'/'; }
    QTemporaryDir FDir;
};

TEST_F(TrackFiles, RefreshFindsTheDownloadedFileWhateverItsBitrate) {
    TTrackList tracks;
    TVKAudio* kino = AddAll(tracks, {{"Кино", "Группа крови"}});
    kino->Refresh(kFormat, Root());
    EXPECT_FALSE(kino->FileExists());
    Touch("Кино/Кино - Группа крови [320].mp3");
    kino->Refresh(kFormat, Root());
    EXPECT_TRUE(kino->FileExists());
    // Here the backslash-and-placeholder template differs only in the letter case of the
    // placeholder.
    kino->Refresh(QStringLiteral("%0:s\\%0:s - %1:s [БИТРЕЙТ].mp3"), Root());
    EXPECT_TRUE(kino->FileExists()) << "the placeholder is found in any letter case";
    kino->Refresh(QStringLiteral("%0:s/%0:s - %1:s [%2:s].mp3"), Root());
    EXPECT_TRUE(kino->FileExists()) << "the bitrate argument of a download name is a wildcard as well";
    // Without a bitrate part the name built is "Кино - Группа крови.mp3" at the root, which does
    // not exist.
    kino->Refresh(QStringLiteral("%0:s - %1:s.mp3"), Root());
    EXPECT_FALSE(kino->FileExists());
}

TEST_F(TrackFiles, RefreshMatchesFoldersAndTakesNamesLiterally) {
    TTrackList tracks;
    // Names holding dots, brackets and a star, which a pattern match would treat specially.
    TVKAudio* track = AddAll(tracks, {{"R.E.M. [live]", "Losing*"}});
    Touch("R.E.M. [live]/other.mp3");
    // A template of just the artist names the folder, and an existing folder satisfies FileExists.
    track->Refresh(QStringLiteral("%0:s"), Root());
    EXPECT_TRUE(track->FileExists()) << "a folder of that name counts";
    Touch("R.E.M. [live]/R.E.M. [live] - LosingXYZ [128].mp3");
    track->Refresh(kFormat, Root());
    EXPECT_FALSE(track->FileExists()) << "only the placeholder is a wildcard, not a * in the title";
}

TEST_F(TrackFiles, ArtistWithAColonIsLookedForUncleaned) {
    TTrackList tracks;
    TVKAudio* track = AddAll(tracks, {{"Artist: X", "Song"}});
    Touch("Artist X/Artist X - Song [320].mp3"); // where the download saved it
    track->Refresh(kFormat, Root());
    // The name Refresh builds keeps the colon, so the saved "Artist X" path does not match.
    EXPECT_FALSE(track->FileExists());
}

TEST_F(TrackFiles, ABadTemplateNamesNoFile) {
    TTrackList tracks;
    TVKAudio* track = AddAll(tracks, {{"A", "B"}});
    Touch("A");
    // The template uses an argument index that has no value; the file "A" exists yet is not found,
    // and the row's artist is unaffected.
    track->Refresh(QStringLiteral("%0:s %5:s"), Root());
    EXPECT_FALSE(track->FileExists());
    EXPECT_EQ(track->Artist(), "A");
}

} // namespace
} // namespace sonaris
