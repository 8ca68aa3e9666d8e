#include "catalogue/TrackList.h"
#include "standin/demo/DemoCatalogue.h"

#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

namespace sonaris::standin {
namespace {

bool IsCyrillic(const QString& s) {
    // One Cyrillic character is enough, so names that mix scripts count as Cyrillic.
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

// Two catalogues built with the default constructor must match upload by upload; a catalogue
// seeded with 7 must differ at least in its first file name.
TEST(DemoCatalogue, SameSeedSameWorld) {
    const TDemoCatalogue a;
    const TDemoCatalogue b;
    const TDemoCatalogue other(7);
    ASSERT_EQ(a.Uploads().size(), b.Uploads().size());
    for (size_t i = 0; i < a.Uploads().size(); ++i) {
        const TDemoUpload& x = a.Uploads()[i];
        const TDemoUpload& y = b.Uploads()[i];
        ASSERT_TRUE(x.AudioId == y.AudioId && x.Artist == y.Artist && x.Title == y.Title &&
                    x.Size == y.Size && x.FileName == y.FileName && x.OwnerId == y.OwnerId &&
                    x.Host == y.Host)
            << i;
    }
    EXPECT_NE(other.Uploads()[0].FileName, a.Uploads()[0].FileName);
}

TEST(DemoCatalogue, AFewHundredArtistsInBothScriptsWithSeveralUploadsPerSong) {
    const TDemoCatalogue& demo = TDemoCatalogue::Instance();
    QSet<QString> artists;
    int cyrillic = 0;
    for (const TDemoSong& song : demo.Songs())
        if (!artists.contains(song.Artist)) {
            artists.insert(song.Artist);
            cyrillic += IsCyrillic(song.Artist);
        }
    EXPECT_GE(artists.size(), 250);
    EXPECT_LE(artists.size(), 400);
    EXPECT_GE(cyrillic, 100);
    EXPECT_GE(int(artists.size()) - cyrillic, 100);
    // A total over all songs: at least twice as many uploads as songs, not two for each song.
    EXPECT_GE(demo.Uploads().size(), 2 * demo.Songs().size());

    QSet<QString> files;
    bool feat = false, ft = false, ampersand = false, placeholder = false;
    for (const TDemoUpload& up : demo.Uploads()) {
        files.insert(up.FileName);
        feat |= up.Artist.contains(" feat. ", Qt::CaseInsensitive);
        ft |= up.Artist.contains(" ft ", Qt::CaseInsensitive);
        ampersand |= up.Artist.contains(" & ");
        placeholder |= up.Artist == "Неизвестен" || up.Title == "Без названия";
        // The size is what a file of that bitrate and duration weighs, so the
        // client's estimate 32 * round(bytes * 8 / seconds / 32000) gives it back.
        const double q = double(up.Size) * 8 / up.Duration / 32000;
        // 5,760,000 bytes over 240 seconds give 46,080,000 / 240 / 32000 = 6, and 32 * 6 = 192.
        ASSERT_EQ(32 * int(std::nearbyint(q)), up.Bitrate) << up.AudioId;
        ASSERT_TRUE(up.Bitrate >= 128 && up.Bitrate <= 320);
        // Lookups return pointers into Uploads, so the address itself is compared.
        ASSERT_EQ(demo.FindUpload(up.AudioId), &up);
        ASSERT_EQ(demo.FindUploadFile(up.Host, up.OwnerId, up.FileName), &up);
    }
    EXPECT_EQ(files.size(), qsizetype(demo.Uploads().size())) << "file names are unique";
    EXPECT_TRUE(feat && ft && ampersand && placeholder);
    EXPECT_EQ(demo.FindUpload(1), nullptr);
    // The same owner and file on the next host number must not be found, so the host is part of
    // the lookup.
    EXPECT_EQ(demo.FindUploadFile(demo.Uploads()[0].Host + 1, demo.Uploads()[0].OwnerId,
                                  demo.Uploads()[0].FileName),
              nullptr);
}

// The searches of the examples, grouped as the program groups them.
TEST(DemoCatalogue, ExampleSongsGroupIntoOneTrackEach) {
    const TDemoCatalogue& demo = TDemoCatalogue::Instance();
    TTrackList tracks;
    int nextId = 0;
    // One page of results, then the update that shows it.
    auto add = [&](const std::vector<const TDemoUpload*>& found) {
        for (const TDemoUpload* up : found)
            tracks.AddEntry(up->Artist, up->Title, up->Duration, QString::number(up->AudioId), {}, nextId);
        // Every track is refreshed after each page, including the tracks added by earlier pages.
        for (int i = 0; i < tracks.Count(); ++i)
            tracks.At(i)->Refresh("%0:s - %1:s.mp3", "/nonexistent/");
    };
    const auto kino = demo.SearchAudio("кино группа крови");
    QSet<QString> spellings;
    for (const TDemoUpload* up : kino)
        spellings.insert(up->Artist + " — " + up->Title);
    // The Кино search finds three different spellings of artist and title, and all of them must
    // become one track that holds every upload found.
    EXPECT_EQ(spellings.size(), 3);
    add(kino);
    ASSERT_EQ(tracks.Count(), 1);
    EXPECT_EQ(tracks.At(0)->Artist(), "Кино");
    EXPECT_EQ(tracks.At(0)->Title(), "Группа крови");
    EXPECT_EQ(tracks.At(0)->FileCount(), int(kino.size()));

    add(demo.SearchAudio("Сплин мое сердце"));
    // The query spells "мое" with е, and the track keeps the title "Моё сердце" with ё.
    ASSERT_EQ(tracks.Count(), 2) << "ё and е find and group the same song";
    EXPECT_EQ(tracks.At(1)->Title(), "Моё сердце");
    EXPECT_GE(tracks.At(1)->FileCount(), 3);
}

TEST(DemoCatalogue, SearchFindsEveryWordAndPutsArtistMatchesFirst) {
    const TDemoCatalogue& demo = TDemoCatalogue::Instance();
    EXPECT_TRUE(demo.SearchAudio("").empty());
    EXPECT_TRUE(demo.SearchAudio(" !? ").empty());
    EXPECT_TRUE(demo.SearchAudio("zzzqqq").empty());
    const auto queen = demo.SearchAudio("QUEEN");
    ASSERT_FALSE(queen.empty());
    EXPECT_TRUE(queen.front()->Artist.contains("queen", Qt::CaseInsensitive));
    EXPECT_EQ(demo.SearchAudio("queen"), queen);
    const auto kino = demo.SearchAudio("кино");
    bool titleOnlySeen = false;
    for (const TDemoUpload* up : kino) {
        const bool inArtist = up->Artist.contains("кино", Qt::CaseInsensitive);
        // Once a title-only match has been seen, any later artist match fails the check.
        EXPECT_FALSE(titleOnlySeen && inArtist) << "artist matches come before title matches";
        titleOnlySeen |= !inArtist;
    }
    EXPECT_GT(demo.SearchAudio("the").size(), 100u) << "enough for several result pages";
    const auto videos = demo.SearchVideo("кино");
    ASSERT_FALSE(videos.empty());
    EXPECT_EQ(demo.FindVideo(videos.front()->OwnerId, videos.front()->Id), videos.front());
    // The owner is part of the lookup: the same id under the next owner finds nothing.
    EXPECT_EQ(demo.FindVideo(videos.front()->OwnerId + 1, videos.front()->Id), nullptr);
}

TEST(DemoCatalogue, AccountFriendsAndTheirLists) {
    const TDemoCatalogue& demo = TDemoCatalogue::Instance();
    EXPECT_FALSE(demo.Account().Email.isEmpty());
    EXPECT_FALSE(demo.Account().Password.isEmpty());
    // 230 makes two full pages of 100 and a last page of 30.
    EXPECT_EQ(demo.UserAudio(demo.Account().UserId).size(), 230u);
    EXPECT_FALSE(demo.UserVideo(demo.Account().UserId).empty());
    ASSERT_GE(demo.Friends().size(), 10u);
    QSet<int> ids{demo.Account().UserId};
    bool emptyList = false, pageSized = false;
    for (const TDemoFriend& f : demo.Friends()) {
        ids.insert(f.Id);
        emptyList |= demo.UserAudio(f.Id).empty();
        pageSized |= demo.UserAudio(f.Id).size() == 100;
    }
    EXPECT_EQ(ids.size(), qsizetype(demo.Friends().size()) + 1) << "ids are unique";
    // At least one friend has no audio, and at least one has exactly one page of 100.
    EXPECT_TRUE(emptyList && pageSized);
    EXPECT_TRUE(demo.UserAudio(42).empty());
}

} // namespace
} // namespace sonaris::standin
