/*
 * Tests for the parsers that turn each video service's search answer into a TVideoPage: a list of
 * TVideoFile entries plus the total number of pages. Small helpers build a YouTube feed from
 * entries. The other services' pages are written inline in their own markup, with RuTube's given
 * as KOI8 bytes. Further tests check the search address each service is asked with, and the file
 * name a thumbnail is cached under.
 */
#include "core/Encoding.h"
#include "core/ServiceHosts.h"
#include "video/VideoParsers.h"
#include "video/VideoRequests.h"
#include "video/VideoThumbnail.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sonaris;

namespace {

// Builds one feed entry whose id is a video URL on the YouTube API host; the parser keeps only the
// last part of that URL as the ID.
QString YouTubeEntry(const QString& id, const QString& title, const QString& seconds) {
    return QStringLiteral("<entry><id>http://%1/feeds/api/videos/%2</id><title type='text'>%3</title>"
                          "<content type='text'>О клипе</content><yt:duration seconds='%4'/></entry>")
        .arg(ServiceHosts().Host(hkYouTubeApi), id, title, seconds);
}

// Wraps the entries in a feed that declares total as its result count; that count, not the number
// of entries, decides PagesTotal.
QByteArray Feed(int total, const QString& entries) {
    return (QStringLiteral("<feed><openSearch:totalResults>%1</openSearch:totalResults>").arg(total) +
            entries + QStringLiteral("</feed>"))
        .toUtf8();
}

} // namespace

TEST(YouTubeFeed, EntriesPagesAndDurations) {
    const TVideoPage page = ParseYouTubeFeed(
        Feed(25, YouTubeEntry("abc", "Кино &amp; клип", "215") + YouTubeEntry("def", "Second", "3725")));
    // Pages are the total divided by ten, rounded half to even: 25 gives 2.5, which becomes 2.
    EXPECT_EQ(page.PagesTotal, 2); // 2.5 goes to the even page
    ASSERT_EQ(page.Videos.size(), 2u);
    const TVideoFile& v = *page.Videos[0];
    EXPECT_EQ(v.Source, vsYouTube);
    EXPECT_EQ(v.ID, QStringLiteral("abc"));
    // The entity &amp; in the title is decoded to &.
    EXPECT_EQ(v.Title, QStringLiteral("Кино & клип"));
    EXPECT_EQ(v.Description, QStringLiteral("О клипе"));
    // Durations come from the seconds attribute as minutes and seconds: 215 seconds is 3 min 35 s.
    EXPECT_EQ(v.Duration, QStringLiteral("03:35"));
    EXPECT_EQ(v.FileURL, ServiceHosts().Root(hkYouTube) + QStringLiteral("/watch?v=abc"));
    EXPECT_EQ(v.ThumbnailURL, ServiceHosts().Root(hkYouTubeImg) + QStringLiteral("/vi/abc/default.jpg"));
    // 3725 seconds is 1 h 2 min 5 s; the hour is dropped, leaving 02:05.
    EXPECT_EQ(page.Videos[1]->Duration, QStringLiteral("02:05")) << "whole hours are dropped";

    const TVideoPage single = ParseYouTubeFeed(Feed(35, YouTubeEntry("one", "Only", "60")));
    ASSERT_EQ(single.Videos.size(), 1u);
    // 35 gives 3.5, which rounds to the even 4.
    EXPECT_EQ(single.PagesTotal, 4); // 3.5 goes to the even page

    const TVideoPage empty = ParseYouTubeFeed(QByteArray());
    EXPECT_TRUE(empty.Videos.empty());
    // An empty answer gives no videos and no pages.
    EXPECT_EQ(empty.PagesTotal, 0);
}

TEST(RuTubePage, Koi8TitlesAndThePageCount) {
    const QString root = ServiceHosts().Root(hkRuTubeVideo);
    const QString text =
        QStringLiteral(
            "var r = {items: [{title: '%1', size:  \"12.5 MB\", duration: \"03:25\", link: '%2/ab12', "
            "thumbnailLink: \"%2/thumbs/ab12.jpg\"},\n{title: 'Second', size:  \"1 MB\", duration: "
            "\"00:10\", link: '%2/cd34', thumbnailLink: \"%2/t.jpg\"}], numberOfPages: 7, total: 64};")
            .arg(QStringLiteral("Кино - ёлка"), root);
    // The text is turned into KOI8 bytes, and the parser must decode them back into the Cyrillic
    // title.
    const TVideoPage page = ParseRuTubePage(ToKoi8(text));
    EXPECT_TRUE(page.PagesTotalRead);
    EXPECT_EQ(page.PagesTotal, 7);
    ASSERT_EQ(page.Videos.size(), 2u);
    const TVideoFile& v = *page.Videos[0];
    EXPECT_EQ(v.Source, vsRuTube);
    EXPECT_EQ(v.Title, QStringLiteral("Кино - ёлка"));
    EXPECT_EQ(v.SizeText, QStringLiteral("12.5 MB"));
    EXPECT_EQ(v.Duration, QStringLiteral("03:25"));
    // The ID is the last part of the link, and no file address is set at this stage.
    EXPECT_EQ(v.ID, QStringLiteral("ab12"));
    EXPECT_EQ(v.ThumbnailURL, root + QStringLiteral("/thumbs/ab12.jpg"));
    EXPECT_TRUE(v.FileURL.isEmpty());

    // An empty body, a non-numeric numberOfPages and a cut-off item all leave PagesTotalRead
    // false.
    for (const char* body : {"", "{title: 'x', numberOfPages: many,", "title: 'cut"}) {
        const TVideoPage bad = ParseRuTubePage(QByteArray(body));
        EXPECT_FALSE(bad.PagesTotalRead) << body;
    }
}

TEST(RedTubePage, ResultsCountAndFilesAlreadyThere) {
    QTemporaryDir folder;
    const QString downloads = folder.path() + QLatin1Char('/');
    // An empty file named after the second result's title, with its colon gone, is created in the
    // download folder, so that result is seen as already there.
    QFile existing(downloads + QStringLiteral("Second clip.flv"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    const QByteArray html = "<p>Videos 1-20 of 57 videos</p>"
                            "<a href=\"/12345\" title=\"First\" class=\"s\" target=\"_blank\">First</a>"
                            "<a href=\"/1234567\" title=\"Second: clip\" class=\"s\" target=\"_blank\">x</a>"
                            "<a href=\"/9\" title=\"Other\" class=\"t\" target=\"_blank\">not a result</a>";
    const TVideoPage page = ParseRedTubePage(html, downloads);
    // Pages are (total + 10) / 20 in integer division: 67 / 20 gives 3.
    EXPECT_EQ(page.PagesTotal, 3); // (57 + 10) / 20 = 3.35
    ASSERT_EQ(page.Videos.size(), 2u);
    EXPECT_EQ(page.Videos[0]->ID, QStringLiteral("12345"));
    // The thumbnail path pads the id to seven digits, and its folder is the id divided by 1000,
    // padded the same way: 12345 gives 0000012 and 0012345.
    EXPECT_EQ(page.Videos[0]->ThumbnailURL, ServiceHosts().Root(hkRedTubeThumbs) +
                                                QStringLiteral("/_thumbs/0000012/0012345/0012345_012.jpg"));
    EXPECT_FALSE(page.Videos[0]->Queued);
    EXPECT_TRUE(page.Videos[1]->Queued) << "its file lies in the download folder";
    // Without an "of N videos" count there are no pages; 30 gives (30 + 10) / 20 = 2.
    EXPECT_EQ(ParseRedTubePage("no results", downloads).PagesTotal, 0);
    EXPECT_EQ(ParseRedTubePage("Videos of 30 videos", downloads).PagesTotal, 2); // 2 exactly
}

TEST(MailRuPage, LinksBecomePagesPicturesAndIds) {
    const QString host = ServiceHosts().Host(hkMailRuVideo);
    const QByteArray html =
        QStringLiteral("<a class=\"videoname\" href=\"http://%1/mail/user5/2/123.html?from=search\">"
                       "&amp;quot;Кино&amp;quot; &amp;amp; друзья</a>"
                       "<a class=\"videoname\" href=\"http://%1/bk/anna/1/77.html\">Second</a>"
                       "<a id=\"next_page\" href=\"/search?page=2\">")
            .arg(host)
            .toUtf8();
    const TVideoPage page = ParseMailRuPage(html, QString());
    // A next_page link sets the page count to 100; without one, as in the last check, the count is
    // 0.
    EXPECT_EQ(page.PagesTotal, 100);
    ASSERT_EQ(page.Videos.size(), 2u);
    const TVideoFile& v = *page.Videos[0];
    EXPECT_EQ(v.Source, vsMailRu);
    EXPECT_EQ(v.Title, QStringLiteral("\"Кино\" & друзья"));
    // The query is cut from the link, which then serves as both file and page address; the picture
    // sits in the same folder, with "p-" before the number.
    EXPECT_EQ(v.FileURL, QStringLiteral("http://%1/mail/user5/2/123.html").arg(host));
    EXPECT_EQ(v.PageURL, v.FileURL);
    EXPECT_EQ(v.ThumbnailURL, QStringLiteral("http://%1/mail/user5/2/p-123.jpg").arg(host));
    // The ID joins the path parts without slashes: mail, user5, 2 and 123.
    EXPECT_EQ(v.ID, QStringLiteral("mailuser52123"));
    EXPECT_EQ(ParseMailRuPage("<a class=\"videoname\" href=\"x\">", QString()).PagesTotal, 0);
}

TEST(VideoSearchAddress, EachServiceItsOwnWay) {
    const QString q = QStringLiteral("Кино live");
    // YouTube takes the query as UTF-8 and turns page 2 into start-index 21, at ten results per
    // page; RuTube below keeps the page number as given.
    EXPECT_EQ(VideoSearchAddress(vsYouTube, q, 2),
              ServiceHosts().Root(hkYouTubeApi) +
                  QStringLiteral("/feeds/api/videos/?format=5&vq=%D0%9A%D0%B8%D0%BD%D0%BE+live"
                                 "&max-results=10&start-index=21"));
    // KOI8-R bytes of the query.
    EXPECT_EQ(VideoSearchAddress(vsRuTube, q, 0),
              ServiceHosts().Root(hkRuTube) +
                  QStringLiteral("/cgi-bin/jsapi.cgi?rt_mode=search&rt_search=%EB%C9%CE%CF+live&rt_page=0"));
    // RedTube also takes UTF-8 but counts pages from 1, so page 0 is asked as page=1; mail.ru
    // likewise asks page 1 as page=2, with the query in code page 1251.
    EXPECT_EQ(VideoSearchAddress(vsRedTube, q, 0),
              ServiceHosts().Root(hkRedTube) +
                  QStringLiteral("/?search=%D0%9A%D0%B8%D0%BD%D0%BE+live&page=1"));
    // Code page 1251.
    EXPECT_EQ(VideoSearchAddress(vsMailRu, q, 1),
              ServiceHosts().Root(hkMailRuVideo) + QStringLiteral("/search?q=%CA%E8%ED%EE+live&page=2"));
}

TEST(ThumbnailPath, StaysOneNameInItsFolder) {
    const QString folder = QStringLiteral("/cache/Image/Thumbnails");
    // Each case gives an id and the file name it must become under the folder.
    struct TCase {
        QString ID;
        QString Name;
    } cases[] = {
        {QStringLiteral("vkab12"), QStringLiteral("vkab12.jpg")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral(".._.._etc_passwd.jpg")},
        {QStringLiteral("a\\b\nc"), QStringLiteral("a_b_c.jpg")},
        {QStringLiteral(".."), QStringLiteral("...jpg")},
        {QString(300, QLatin1Char('x')), QString(251, QLatin1Char('x')) + QStringLiteral(".jpg")},
    };
    // Slashes, backslashes and line breaks become underscores, ".." just gains ".jpg", and 300
    // characters are cut to 251, so the name with ".jpg" is 255 long.
    for (const TCase& c : cases) {
        const QString path = ThumbnailPath(folder, c.ID);
        EXPECT_EQ(path, folder + QLatin1Char('/') + c.Name) << c.ID.toStdString();
        // Whatever the id, the parent of the cleaned path must still be the folder itself.
        EXPECT_EQ(QDir::cleanPath(path).section(QLatin1Char('/'), 0, -2), folder);
    }
    // The thumbnail folder is Image/Thumbnails under the given folder, ending in a slash.
    EXPECT_EQ(ThumbnailFolder(QStringLiteral("/music/")), QStringLiteral("/music/Image/Thumbnails/"));
}
