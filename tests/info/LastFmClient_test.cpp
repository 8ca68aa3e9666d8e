/*
 * Drives the Last.fm client functions against the test server's canned answers. It checks the
 * exact request targets through To(key), which records end up shared in the artist cache, and how
 * pictures and lyrics are cached, rejected or retried. SetUp empties the artist cache, so the
 * request counts in each test start from zero lookups.
 */
#include "info/FMParsers.h"
#include "info/ImageCache.h"
#include "info/LastFmClient.h"
#include "info/Lyrics.h"
#include "net/StandInFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace sonaris {
namespace {

class LastFmClient : public test::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        ArtistCache().Clear();
        Settings = {QStringLiteral("KEY"), Music.path() + "/"};
    }
    // Returns the requests whose host is the one ServiceHosts currently maps the key to, so checks
    // follow any host remapping.
    std::vector<standin::TRecordedRequest> To(const QString& key) const {
        return Server.RequestsTo(ServiceHosts().Host(key));
    }

    QTemporaryDir Music;
    TFMSettings Settings;
};

TEST_F(LastFmClient, ArtistInformationAlbumsAndTopTracks) {
    TFMArtist* artist = FetchArtistInfo(Settings, "Кино");
    ASSERT_NE(artist, nullptr);
    ASSERT_EQ(To(hkLastFm).size(), 1u);
    EXPECT_EQ(To(hkLastFm)[0].Target,
              "/2.0/?method=artist.getinfo&lang=ru&artist=%D0%9A%D0%B8%D0%BD%D0%BE&api_key=KEY");
    EXPECT_EQ(artist->Name, "Кино");
    // Artist info takes exactly one request. The canned answer gives four images and five similar
    // artists, and the biography is stored with no markup left in it.
    EXPECT_EQ(artist->Images.size(), 4);
    EXPECT_EQ(artist->Similar.Count(), 5);
    EXPECT_TRUE(artist->BioContent.startsWith("\"Кино\" – отечественный исполнитель"))
        << artist->BioContent.toStdString();
    EXPECT_FALSE(artist->BioContent.contains('<'));

    FetchTopAlbums(Settings, *artist);
    // The singles come without a picture and are not listed.
    ASSERT_EQ(artist->Albums.Count(), 2);
    EXPECT_FALSE(artist->Albums.Items()[0]->Mbid.isEmpty());
    EXPECT_TRUE(artist->Albums.Items()[1]->Mbid.isEmpty());
    FetchTopTracks(Settings, *artist);
    const int tracks = artist->TopTracks.size();
    EXPECT_GE(tracks, 6);
    EXPECT_EQ(artist->TopTracks[0].Title, "Группа крови");
    EXPECT_GT(artist->TopTracks[0].Listeners, 0);

    // Fetched again: the same record, refreshed; albums gain nothing new and
    // the top tracks come a second time.
    EXPECT_EQ(FetchArtistInfo(Settings, "кино"), artist);
    FetchTopAlbums(Settings, *artist);
    FetchTopTracks(Settings, *artist);
    EXPECT_EQ(artist->Albums.Count(), 2);
    EXPECT_EQ(artist->TopTracks.size(), 2 * tracks);
}

TEST_F(LastFmClient, SimilarArtistsAreSharedRecordsOfTheCache) {
    TFMArtist* artist = FetchArtistInfo(Settings, "Кино");
    ASSERT_NE(artist, nullptr);
    TFMArtist* similar = artist->Similar.Items()[0];
    // Similar artists are themselves cache entries: the same pointer is found by name and is
    // returned and filled by a later fetch.
    EXPECT_EQ(ArtistCache().Find(similar->Name), similar);
    EXPECT_EQ(FetchArtistInfo(Settings, similar->Name), similar);
    EXPECT_EQ(similar->Similar.Count(), 5);
    // Names are compared exactly.
    std::lock_guard lock(ArtistCache().Lock());
    EXPECT_NE(ArtistCache().FindOrAdd("queen"), ArtistCache().FindOrAdd("Queen"));
}

TEST_F(LastFmClient, UnknownArtistOrFailedRequestGivesNone) {
    EXPECT_EQ(FetchArtistInfo(Settings, "Нет такой группы"), nullptr);
    standin::TFault fault;
    fault.Status = 503;
    AddFault(fault);
    // A 503 answer gives nullptr and leaves nothing in the cache under that name.
    EXPECT_EQ(FetchArtistInfo(Settings, "Кино"), nullptr);
    EXPECT_EQ(ArtistCache().Find("Кино"), nullptr);
}

TEST_F(LastFmClient, AlbumFromTheNewerServiceThenFromTheCache) {
    TFMArtist* artist = FetchArtistInfo(Settings, "Queen");
    ASSERT_NE(artist, nullptr);
    FetchTopAlbums(Settings, *artist);
    TFMAlbum& album = *artist->Albums.Items()[0];
    Server.ClearRequests();
    FetchAlbumInfo(Settings, album);
    // An album with an mbid takes two requests in order: album.getinfo by mbid, then
    // playlist.fetch using the AlbumId read from the first answer. Tracks and TrackTitles must end
    // up the same length.
    const auto requests = To(hkLastFm);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Target, "/2.0/?method=album.getinfo&mbid=" + album.Mbid + "&api_key=KEY");
    EXPECT_EQ(requests[1].Target, "/2.0/?method=playlist.fetch&playlistURL=lastfm://playlist/album/" +
                                      QString::number(album.AlbumId) + "&api_key=KEY");
    EXPECT_EQ(album.Images.size(), 4);
    ASSERT_EQ(album.Tracks.size(), album.TrackTitles.size());
    EXPECT_EQ(album.Tracks[0].Title, "Bohemian Rhapsody");
    EXPECT_EQ(album.Tracks[0].Artist, "Queen");
    EXPECT_EQ(album.Tracks[0].Duration, 354); // 354 500 ms, the half to the even side
}

TEST_F(LastFmClient, AlbumWithoutMbidComesFromTheOlderService) {
    TFMArtist* artist = FetchArtistInfo(Settings, "Queen");
    ASSERT_NE(artist, nullptr);
    FetchTopAlbums(Settings, *artist);
    TFMAlbum& album = *artist->Albums.Items()[1];
    ASSERT_TRUE(album.Mbid.isEmpty());
    Server.ClearRequests();
    // With no mbid, the older service is asked for a path built from the album's page URL, and the
    // newer host gets nothing. The older service gives no durations, so they read 0.
    FetchAlbumInfo(Settings, album);
    ASSERT_EQ(To(hkLastFm1).size(), 1u);
    EXPECT_EQ(To(hkLastFm1)[0].Target, "/1.0/album/Queen/Live/info.xml");
    EXPECT_TRUE(To(hkLastFm).empty());
    EXPECT_EQ(album.Images.size(), 3);
    ASSERT_FALSE(album.Tracks.isEmpty());
    EXPECT_EQ(album.Tracks[0].Artist, "Queen");
    EXPECT_EQ(album.Tracks[0].Duration, 0);
    EXPECT_EQ(album.TrackTitles.size(), album.Tracks.size());
}

TEST_F(LastFmClient, SimilarTracks) {
    QStringList list;
    EXPECT_TRUE(FetchSimilarTracks(Settings, "Кино", "Группа крови", list));
    // The list is filled with ten artist=title lines. An unknown artist returns false and leaves
    // the earlier ten untouched.
    ASSERT_EQ(list.size(), 10);
    EXPECT_TRUE(list[0].contains('='));
    EXPECT_FALSE(FetchSimilarTracks(Settings, "Нет такой группы", "x", list));
    EXPECT_EQ(list.size(), 10);
}

TEST_F(LastFmClient, PicturesAreFetchedOnceInTheirSize) {
    const QString address = "http://" + ServiceHosts().Host(hkLastFmImg) + "/serve/64/abc.png";
    // A 64-size address asked for at kLargePicture is rewritten to the 126 folder on the server.
    // It is saved under Image/126 in the audio path. The second call reads the disk and sends no
    // new request.
    const QString path = CachedImagePath(address, kLargePicture, Settings.AudioPath);
    EXPECT_EQ(path, Music.path() + "/Image/126/abc.png");
    ASSERT_EQ(To(hkLastFmImg).size(), 1u);
    EXPECT_EQ(To(hkLastFmImg)[0].Path, "/serve/126/abc.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(CachedImagePath(address, kLargePicture, Settings.AudioPath), path);
    EXPECT_EQ(To(hkLastFmImg).size(), 1u);

    // A failed download leaves no file and gives no path.
    standin::TFault fault;
    fault.Status = 500;
    AddFault(fault);
    // Thumbnails go to the "64s" folder. A 500 answer gives an empty path and leaves no file
    // behind.
    EXPECT_TRUE(CachedImagePath(address, kThumbnail, Settings.AudioPath).isEmpty());
    EXPECT_FALSE(QFile::exists(Music.path() + "/Image/64s/abc.png"));
}

TEST_F(LastFmClient, LyricsAndTheirThreeAttempts) {
    EXPECT_TRUE(FetchLyrics("кино", "группа крови").startsWith("Группа крови\n\nПервый куплет"));
    // A "Not found" answer comes back as the text itself. On a 500, the request is tried three
    // times and the result is an empty string.
    EXPECT_EQ(FetchLyrics("кино", "нет такой"), "Not found");
    Server.ClearRequests();
    standin::TFault fault;
    fault.Status = 500;
    AddFault(fault);
    EXPECT_EQ(FetchLyrics("кино", "группа крови"), "");
    EXPECT_EQ(To(hkLyrics).size(), 3u);
}

} // namespace
} // namespace sonaris
