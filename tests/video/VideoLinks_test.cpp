#include "core/ServiceHosts.h"
#include "video/VideoLinks.h"
#include "video/resolvers/Resolvers.h"

#include <gtest/gtest.h>

namespace sonaris {
namespace {

// Which links the table takes: the beginning is case-sensitive, some sites
// accept only one host form, some need a text in the link as well.
TEST(VideoLinks, SiteTableTakesOnlyItsLinks) {
    const struct {
        const char* Link;
        bool Taken;
    } cases[] = {
        {"http://tnt-online.ru/video/1", true},
        {"http://www.tnt-online.ru/video/1", true},
        {"http://intv.ru/view/?id=1", true},
        {"http://intv.ru/news/1", false},
        {"http://corbina.tv/flashplayer?link=http://x/y.flv", true},
        {"http://a1tv.ru/?id=5", true},
        {"http://video.bigmir.net/show/1", true},
        {"http://www.video.bigmir.net/show/1", false},
        {"http://smotri.com/video/view/?id=v1", true},
        {"http://smotri.com/video/view/", false},
        {"http://rutube.ru/tracks/1.html?v=abc", true},
        {"http://rutube.ru/tracks/1.html", false},
        {"http://video.google.com/videoplay?docid=1", true},
        {"http://video.mail.ru/mail/u/1/2.html", true},
        {"http://video.mail.ru/mail/u/1/", false},
        {"http://www.youtube.com/watch?v=abc", true},
        {"http://youtube.com/watch?feature=x", false},
        {"https://youtube.com/watch?v=abc", false},
        {"http://YouTube.com/watch?v=abc", false},
        {"http://example.com/watch?v=abc", false},
        {"see http://youtube.com/watch?v=abc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsVideoPageLink(QString::fromUtf8(c.Link)), c.Taken) << c.Link;
    EXPECT_TRUE(IsYouTubeLink("http://youtube.com/watch?v=abc"));
    EXPECT_FALSE(IsYouTubeLink("http://rutube.ru/tracks/1.html?v=abc"));
}

TEST(VideoLinks, LinkOfNoSiteGivesNothing) {
    FullLinkRes res{"old", "old"};
    EXPECT_FALSE(ResolveVideoLink("http://example.com/video.html", res));
    EXPECT_TRUE(res.URL.isEmpty());
    EXPECT_TRUE(res.FileName.isEmpty());
}

// Resolved from the link alone, no request.
TEST(VideoLinks, CorbinaAndMailRuLinksNeedNoPage) {
    ServiceHosts().AddConnectTo("::127.0.0.1:1"); // any request would fail
    FullLinkRes res;
    ASSERT_TRUE(ResolveVideoLink(
        "http://www.corbina.tv/flashplayer?link=http://media.corbina.tv/c/concert.flv&a=1", res));
    EXPECT_EQ(res.URL, "http://media.corbina.tv/c/concert.flv");
    EXPECT_EQ(res.FileName, "concert.flv");

    // The query goes before the "v-" address is built.
    ASSERT_TRUE(ResolveVideoLink("http://video.mail.ru/mail/ivan/12/345.html?from=main", res));
    EXPECT_EQ(res.URL, "http://video.mail.ru/mail/ivan/12/v-345.flv");
    EXPECT_EQ(res.FileName, "mailivan12v-345.flv");

    // A player address without a file gives nothing.
    EXPECT_FALSE(ResolveVideoLink("http://corbina.tv/flashplayer?autostart=1", res));
    ServiceHosts().Reset();
}

TEST(VideoLinks, LinkParameterAndUtf8Repair) {
    EXPECT_EQ(LinkParameter("http://y/watch?v=abc&feature=x", "v="), "abc");
    EXPECT_EQ(LinkParameter("http://y/watch?v=abc", "v="), "abc");
    EXPECT_EQ(LinkParameter("http://y/watch", "v="), "");
    // UTF-8 bytes read as code page 1251 come back; proper text stays.
    const QString word = QStringLiteral("Новости");
    const QString misread = QString::fromUtf8("РќРѕРІРѕСЃС‚Рё");
    EXPECT_EQ(RepairUtf8(misread), word);
    EXPECT_EQ(RepairUtf8(word), word);
    EXPECT_EQ(RepairUtf8("Plain"), "Plain");
}

} // namespace
} // namespace sonaris
