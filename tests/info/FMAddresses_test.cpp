/*
 * Checks the address builders for the artist-info service, the lyrics service and the web search
 * against exact expected strings. It also checks how picture addresses are turned into cache file
 * names, and which hosts count as the service's image hosts. Tests whose results depend on the
 * host table call ServiceHosts().Reset() first, so that host changes made by earlier tests cannot
 * alter the expected addresses.
 */
#include "core/ServiceHosts.h"
#include "info/FMAddresses.h"
#include "info/ImageCache.h"

#include <gtest/gtest.h>

namespace sonaris {
namespace {

const TFMSettings kSettings{QStringLiteral("KEY"), QStringLiteral("/tmp/m/")};
// Common prefix of every newer-service address. Each expected query ends with api_key=KEY, taken
// from kSettings.
const QString k2 = QStringLiteral("http://ws.audioscrobbler.com/2.0/");

// The cases pin the encoding rules. Spaces in names become '+' and '/' becomes %2F. For similar
// tracks, dots and commas are dropped before encoding, so "A.B,C" gives "ABC" and "Mr. Brightside"
// gives "Mr+Brightside", while '&' and '=' are percent-encoded. Lyrics names are capitalised word
// by word and spaces become '_', so " a  b" gives "_A__B", keeping one '_' per space.
TEST(FMAddresses, EveryRequestHasItsExactAddress) {
    ServiceHosts().Reset();
    const struct {
        QString Got, Want;
    } cases[] = {
        {ArtistInfoUrl(kSettings, "Кино"),
         k2 + "?method=artist.getinfo&lang=ru&artist=%D0%9A%D0%B8%D0%BD%D0%BE&api_key=KEY"},
        {TopAlbumsUrl(kSettings, "The Beatles"),
         k2 + "?method=artist.gettopalbums&artist=The+Beatles&api_key=KEY"},
        {TopTracksUrl(kSettings, "AC/DC"), k2 + "?method=artist.gettoptracks&artist=AC%2FDC&api_key=KEY"},
        // Dots and commas go before encoding.
        {SimilarTracksUrl(kSettings, "The Killers", "Mr. Brightside"),
         k2 + "?method=track.getSimilar&artist=The+Killers&track=Mr+Brightside&api_key=KEY"},
        {SimilarTracksUrl(kSettings, "A.B,C", "x&y=z"),
         k2 + "?method=track.getSimilar&artist=ABC&track=x%26y%3Dz&api_key=KEY"},
        {AlbumInfoUrl(kSettings, "a1-b2"), k2 + "?method=album.getinfo&mbid=a1-b2&api_key=KEY"},
        {AlbumPlaylistUrl(kSettings, 4711),
         k2 + "?method=playlist.fetch&playlistURL=lastfm://playlist/album/4711&api_key=KEY"},
        {OldAlbumInfoUrl("http://www.last.fm/music/Queen/Greatest+Hits"),
         "http://ws1.audioscrobbler.com/1.0/album/Queen/Greatest+Hits/info.xml"},
        {LyricsUrl("pink floyd", "wish you were here"),
         "http://lyrics.wikia.com/api.php?func=getSong&artist=Pink_Floyd&song=Wish_You_Were_Here&fmt=text"},
        {LyricsUrl(" a  b", "ДДТ осень"),
         "http://lyrics.wikia.com/"
         "api.php?func=getSong&artist=_A__B&song=%D0%94%D0%B4%D1%82_%D0%9E%D1%81%D0%B5%D0%BD%D1%8C&fmt=text"},
        // The web search goes in the 8-bit code page.
        {WebSearchUrl("Группа Кино"),
         "http://yandex.ru/yandsearch?text=%C3%F0%F3%EF%EF%E0+%CA%E8%ED%EE&clid=472915"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Got, c.Want);
}

// Only the last path segment is kept, and it is empty for "..", "." or a trailing slash.
// Backslashes and a newline become '_', so the name cannot climb out of the folder. Names are cut
// at 255 characters: 300 'n's plus ".png" gives 255 'n's, so the extension is lost.
TEST(FMAddresses, PictureNamesStayInTheirFolder) {
    const struct {
        QString Address, Name;
    } cases[] = {
        {"http://userserve-ak.last.fm/serve/64/123.png", "123.png"},
        {"http://x.ru/a/..", ""},
        {"http://x.ru/a/.", ""},
        {"http://x.ru/a/", ""},
        {"http://x.ru/a\\..\\..\\b.png", "a_.._.._b.png"},
        {"http://x.ru/p\ni.png", "p_i.png"},
        {"http://x.ru/" + QString(300, 'n') + ".png", QString(255, 'n')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CachedImageName(c.Address), c.Name) << c.Address.toStdString();
}

// Only the host is matched. Subdomains of last.fm pass. A foreign host with last.fm in its path
// fails, and so does a host that ends in "last.fm" without a dot boundary.
TEST(FMAddresses, OnlyTheServicesDomainGivesAlbumThumbnails) {
    ServiceHosts().Reset();
    EXPECT_TRUE(IsServiceImageAddress("http://userserve-ak.last.fm/serve/64/1.png"));
    EXPECT_TRUE(IsServiceImageAddress("http://cdn.last.fm/1.png"));
    EXPECT_FALSE(IsServiceImageAddress("http://evil.com/last.fm/1.png"));
    EXPECT_FALSE(IsServiceImageAddress("http://notlast.fm/1.png"));
}

} // namespace
} // namespace sonaris
