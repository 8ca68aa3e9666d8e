/*
 * Feeds hand-written XML to the response parsers and checks which elements are read, what missing
 * elements yield, and which inputs make a parser throw EFMError. The cases cover artist info, top
 * albums and tracks, similar tracks, both album services, and malformed or deeply nested
 * documents.
 */
#include "info/FMParsers.h"
#include "info/FMXml.h"

#include <gtest/gtest.h>

namespace sonaris {
namespace {

TEST(FMParsers, ArtistInfoReadsNamePicturesSimilarAndCleanBiography) {
    // Images are read only while they follow one another, so the image after <url> is skipped. The
    // medium image reads without its surrounding spaces and angle brackets. A similar artist with
    // no image gets an empty list.
    const auto info = ParseArtistInfo(R"(<lfm status="ok"><artist><name>Кино</name>
        <image size="small">http://i/34/a.png</image><image size="medium"> &lt;http://i/64/a.png&gt; </image>
        <image size="large">http://i/126/a.png</image><url>u</url><image>after a gap is not read</image>
        <similar><artist><name>Сплин</name><image>s1</image><image>s2</image></artist>
                 <artist><name>ДДТ</name></artist></similar>
        <bio><content><![CDATA[&quot;Кино&quot; &ndash; <a href="x">группа</a>.<br/> a > b <c]]></content></bio>
        </artist></lfm>)");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Artist.Name, "Кино");
    EXPECT_EQ(info->Artist.Images,
              (QStringList{"http://i/34/a.png", "http://i/64/a.png", "http://i/126/a.png"}));
    ASSERT_EQ(info->Similar.size(), 2u);
    EXPECT_EQ(info->Similar[0].Name, "Сплин");
    EXPECT_EQ(info->Similar[0].Images, (QStringList{"s1", "s2"}));
    EXPECT_TRUE(info->Similar[1].Images.isEmpty());
    // Tags go while a "<" comes before a ">"; the rest stays.
    EXPECT_EQ(info->BioContent, "\"Кино\" – группа. a > b <c");
}

TEST(FMParsers, MissingElementsReadEmpty) {
    // A failed-status answer gives an empty result rather than an exception.
    EXPECT_FALSE(ParseArtistInfo("<lfm status=\"failed\"><error code=\"6\">no</error></lfm>"));
    const auto bare = ParseArtistInfo("<lfm><artist><name>X</name></artist></lfm>");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->Similar.empty());
    EXPECT_TRUE(bare->BioContent.isEmpty());
    EXPECT_TRUE(ParseTopAlbums("<lfm/>", "X").isEmpty());
    EXPECT_TRUE(ParseTopTracks("<lfm><toptracks/></lfm>", "X").isEmpty());
    EXPECT_TRUE(ParseSimilarTracks("<other/>").isEmpty());
    EXPECT_EQ(ParseAlbumInfo("<lfm/>").AlbumId, 0);
    // A missing coverart still yields three image slots, each empty.
    EXPECT_EQ(ParseOldAlbumInfo("<album/>").Images, (QStringList{"", "", ""}));
}

// Albums with no <image> are skipped. Reading stops at the first element other than <album>, so
// "After" is never read. The artist name passed in is stamped on every album.
TEST(FMParsers, TopAlbumsSkipAlbumsWithoutPictureAndStopAtAnotherElement) {
    const auto albums = ParseTopAlbums(R"(<lfm><topalbums>
        <album><name>A</name><mbid>m1</mbid><url>http://www.last.fm/music/X/A</url><image>i1</image><image>i2</image></album>
        <album><name>NoPic</name></album>
        <album><name>B</name><image>j1</image></album>
        <other/><album><name>After</name><image>k</image></album></topalbums></lfm>)",
                                       "X");
    ASSERT_EQ(albums.size(), 2);
    EXPECT_EQ(albums[0].Artist, "X");
    EXPECT_EQ(albums[0].Mbid, "m1");
    EXPECT_EQ(albums[0].Url, "http://www.last.fm/music/X/A");
    EXPECT_EQ(albums[0].Images, (QStringList{"i1", "i2"}));
    EXPECT_EQ(albums[1].Name, "B");
    EXPECT_TRUE(albums[1].Mbid.isEmpty());
}

// A missing <listeners> reads as 0, but a non-numeric one throws.
TEST(FMParsers, TopTracksCountListenersAndRefuseAWord) {
    const auto tracks = ParseTopTracks("<lfm><toptracks><track><name>T1</name><listeners>1234</listeners></"
                                       "track><track><name>T2</name></track>"
                                       "</toptracks></lfm>",
                                       "X");
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(tracks[0].Listeners, 1234);
    EXPECT_EQ(tracks[0].Artist, "X");
    EXPECT_EQ(tracks[1].Listeners, 0);
    EXPECT_THROW(
        ParseTopTracks("<lfm><toptracks><track><listeners>many</listeners></track></toptracks></lfm>", "X"),
        EFMError);
}

// Each line is artist, '=', then title, with no escaping, so an '=' inside a name stays ambiguous.
// A track with no artist gives a line that starts with '='.
TEST(FMParsers, SimilarTracksBecomeArtistEqualsTitleLines) {
    EXPECT_EQ(
        ParseSimilarTracks("<lfm><similartracks><track><name>title=x</name><artist><name>a=b</name></artist>"
                           "</track><track><name>Only</name></track></similartracks></lfm>"),
        (QStringList{"a=b=title=x", "=Only"}));
}

TEST(FMParsers, AlbumAnswersOfBothServices) {
    const auto info = ParseAlbumInfo(
        "<lfm><album><id>4711</id><image>a</image><image>b</image><image>c</image></album></lfm>");
    EXPECT_EQ(info.AlbumId, 4711);
    EXPECT_EQ(info.Images.size(), 3);
    // A non-numeric album id throws, as the listener count does.
    EXPECT_THROW(ParseAlbumInfo("<lfm><album><id>x1</id></album></lfm>"), EFMError);

    const auto tracks = ParseAlbumPlaylist(R"(<lfm><playlist><trackList>
        <track><title>T1</title><creator>C</creator><duration>215500</duration></track>
        <track><title>T2</title><duration>216500</duration></track>
        <track><title>T3</title><duration>1499</duration></track>
        <track><title>T4</title></track></trackList></playlist></lfm>)");
    ASSERT_EQ(tracks.size(), 4);
    EXPECT_EQ(tracks[0].Artist, "C");
    // Halves go to the even neighbour.
    EXPECT_EQ(tracks[0].Duration, 216);
    EXPECT_EQ(tracks[1].Duration, 216);
    EXPECT_EQ(tracks[2].Duration, 1);
    EXPECT_EQ(tracks[3].Duration, 0);

    // Only small, medium and large are read from coverart, and <extra> is ignored. A track with no
    // title attribute keeps its place with an empty title.
    const auto old = ParseOldAlbumInfo(R"(<album><coverart><small>s</small><medium>m</medium><large>l</large>
        <extra>x</extra></coverart><tracks><track title="A"/><track/><track title="C"/></tracks></album>)");
    EXPECT_EQ(old.Images, (QStringList{"s", "m", "l"}));
    EXPECT_EQ(old.Titles, (QStringList{"A", "", "C"}));
}

TEST(FMParsers, HostileAnswersFailCleanlyOrReadEmpty) {
    // Empty input, non-XML, a truncated document and stray leading bytes must all throw from each
    // of the three parsers, not give a partial result.
    const QByteArray broken[] = {"", "not xml", "<lfm><artist>", QByteArray("\xff\xfe<\x00l", 5)};
    for (const QByteArray& xml : broken) {
        EXPECT_THROW(ParseArtistInfo(xml), EFMError);
        EXPECT_THROW(ParseTopAlbums(xml, "X"), EFMError);
        EXPECT_THROW(ParseSimilarTracks(xml), EFMError);
    }
    // Entities of a document type are never expanded.
    const auto entity =
        ParseArtistInfo("<!DOCTYPE lfm [<!ENTITY a \"aaaa\">]><lfm><artist><name>&a;</name></artist></lfm>");
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->Artist.Name, "&a;");
    // Deep nesting is read without recursion.
    QByteArray deep = "<lfm><artist><name>N</name><bio><content>";
    // 100000 nested <b> tags around the text. Only the text must remain, and the parse must not
    // overflow the stack.
    for (int i = 0; i < 100000; ++i)
        deep += "<b>";
    deep += "text";
    for (int i = 0; i < 100000; ++i)
        deep += "</b>";
    deep += "</content></bio></artist></lfm>";
    const auto info = ParseArtistInfo(deep);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->BioContent, "text");
}

} // namespace
} // namespace sonaris
