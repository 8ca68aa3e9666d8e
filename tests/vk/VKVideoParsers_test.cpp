/*
 * Tests the site's video parsers on hand-built text rather than server replies. VideoRow builds
 * one search result the way it appears inside the site's JSON, with backslash-escaped quotes and
 * slashes, leaving a title slot and an info slot. The search-page tests check how the host, tags
 * and href become the file, thumbnail and page addresses, how titles are decoded and durations
 * found, and that a malformed title ends parsing. The page test covers the numbered-host and
 * named-host address forms, the withdrawn notice and a page with neither.
 */
#include "vk/VKParsers.h"

#include <gtest/gtest.h>

using namespace sonaris;

namespace {

// One result of the video search as the site writes it inside its JSON.
QString VideoRow(const QString& title, const QString& info) {
    // Each \\\" in the source yields a backslash and a quote in the text, and <\\/a> yields <\/a>,
    // matching the escaping inside a JSON string.
    return QStringLiteral(
               "{\\\"host\\\":\\\"cs4321.vk.example\\\",\\\"vtag\\\":\\\"ab12-\\\",\\\"vkid\\\":\\\"cd34\\\","
               "\\\"md_title\\\":\\\"%1\\\",\\\"ltag\\\":\\\"ef56\\\"}<div class=\\\"aimage\\\">"
               "<a href=\\\"video7_8\\\"><img src=\\\"x\\\"><\\/a><\\/div><div "
               "class=\\\"ainfo\\\">%2<\\/div>")
        .arg(title, info);
}

} // namespace

TEST(VideoSearchPage, BuildsAddressesAndDecodesTheTitle) {
    // The title is percent-encoded with + for a space; %26amp%3B decodes to &amp;, which then
    // HTML-decodes to &, giving the expected "Кино & live".
    const TVKVideoSearchPage page =
        ParseVideoSearchPage(VideoRow(QStringLiteral("%D0%9A%D0%B8%D0%BD%D0%BE+%26amp%3B+live"),
                                      QStringLiteral("<span style=\\\"color:#000\\\">3:25<\\/span>")) +
                                 VideoRow(QStringLiteral("Plain"), QStringLiteral("<span>4:00<\\/span>")),
                             QStringLiteral("site.example"));
    EXPECT_TRUE(page.Error.isEmpty());
    ASSERT_EQ(page.Videos.size(), 2u);
    const TVideoFile& v = *page.Videos[0];
    EXPECT_EQ(v.Source, vsVKontakte);
    EXPECT_EQ(v.Title, QStringLiteral("Кино & live"));
    EXPECT_EQ(v.Duration, QStringLiteral("3:25"));
    // The ID is "vk" plus the vtag without its trailing dash: "ab12-" becomes vkab12.
    EXPECT_EQ(v.ID, QStringLiteral("vkab12"));
    // The file address keeps the dash: host + /assets/videos/ + "ab12-" + "cd34" + .vk.flv.
    EXPECT_EQ(v.FileURL, QStringLiteral("http://cs4321.vk.example/assets/videos/ab12-cd34.vk.flv"));
    // The thumbnail joins ltag and vkid: "ef56" + "cd34" gives ef56cd34.160.vk.jpg.
    EXPECT_EQ(v.ThumbnailURL,
              QStringLiteral("http://cs4321.vk.example/assets/thumbnails/ef56cd34.160.vk.jpg"));
    // The href "video7_8" is joined to the site name passed to the parser.
    EXPECT_EQ(v.PageURL, QStringLiteral("http://site.example/video7_8"));
    // Without the black duration span the time stays empty.
    EXPECT_EQ(page.Videos[1]->Duration, QString());
}

// %G1 is not a valid percent escape, so decoding the second title fails; the first video is kept,
// an error is set and the third row is never reached.
TEST(VideoSearchPage, MalformedTitleStopsWithTheVideosBefore) {
    const TVKVideoSearchPage page = ParseVideoSearchPage(VideoRow(QStringLiteral("Good"), QString()) +
                                                             VideoRow(QStringLiteral("Bad%G1"), QString()) +
                                                             VideoRow(QStringLiteral("Never"), QString()),
                                                         QStringLiteral("site.example"));
    ASSERT_EQ(page.Videos.size(), 1u);
    EXPECT_EQ(page.Videos[0]->Title, QStringLiteral("Good"));
    EXPECT_FALSE(page.Error.isEmpty());
}

TEST(VideoPage, ThreeOutcomes) {
    const QString numbered = QStringLiteral(
        "<h1><a href=\"video.php?id=5\">Видео</a> &raquo; Кино &amp; друзья</h1>\r\n<script>var v = "
        "{host:'4312', vtag:'aa11', vkid:'bb22', ltag:'x', uid: '5'};</script>");
    FullLinkRes link = ParseVideoPage(numbered, QStringLiteral("vk.example"));
    EXPECT_EQ(link.FileName, QStringLiteral("Кино & друзья.flv"));
    EXPECT_EQ(link.URL, QStringLiteral("http://cs4312.vk.example/u5/video/aa11.flv"));

    QString dotted = numbered;
    // A host holding a dot is used as is, switching to the /assets/videos/<vtag><vkid>.vk.flv form
    // seen below.
    dotted.replace(QStringLiteral("'4312'"), QStringLiteral("'files.example'"));
    link = ParseVideoPage(dotted, QStringLiteral("vk.example"));
    EXPECT_EQ(link.URL, QStringLiteral("http://files.example/assets/videos/aa11bb22.vk.flv"));

    // The not_licensed marker yields no address and the withdrawal notice in place of a file name.
    link = ParseVideoPage(QStringLiteral("<div class=\"not_licensed\">"), QStringLiteral("vk.example"));
    EXPECT_EQ(link.URL, QString());
    EXPECT_EQ(link.FileName, QStringLiteral("Это видео изъято из публичного доступа."));

    // A page with neither the player script nor the marker leaves both fields empty.
    link = ParseVideoPage(QStringLiteral("<html>Страница не найдена</html>"), QStringLiteral("vk.example"));
    EXPECT_EQ(link.URL, QString());
    EXPECT_EQ(link.FileName, QString());
}
