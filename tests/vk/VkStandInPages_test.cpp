// The stand-in's video pages in the shapes the site's video parsers expect.
#include "core/FileHelpers.h"
#include "core/Regex.h"
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "core/WebEncoders.h"
#include "standin/demo/DemoCatalogue.h"
#include "standin/vk/VkPages.h"

#include <gtest/gtest.h>

using namespace sonaris;
using namespace sonaris::standin;

// Digits are grouped in threes from the right with a space between groups; 999 needs no space,
// 1234567 needs two.
TEST(StandInPages, CountsAreWrittenWithSpacesBetweenThousands) {
    EXPECT_EQ(GroupThousands(0), QStringLiteral("0"));
    EXPECT_EQ(GroupThousands(999), QStringLiteral("999"));
    EXPECT_EQ(GroupThousands(1234), QStringLiteral("1 234"));
    EXPECT_EQ(GroupThousands(1234567), QStringLiteral("1 234 567"));
}

TEST(StandInPages, VideoSearchRowsCarryThePlayerParameters) {
    const TDemoCatalogue& demo = TDemoCatalogue::Instance();
    ASSERT_FALSE(demo.Videos().empty());
    const TDemoVideo& video = demo.Videos().front();
    // Answers a one-video search page, which the regex below reads back.
    const QString answer = VideoSearchAnswer(1, {&video});
    // Each . beside a quote stands for the backslash escape in the JSON text; group 2 stops before
    // "-", so the vtag must end in a dash just before its closing quote.
    const TRegex row(
        QStringLiteral(
            R"re("host.":."(.*?).".*?vtag.":."(.*?)-.".*?vkid.":."(.*?).".*?md_title.":."(.*?).".*?ltag.":."(.*?).".*?aimage.">.*?<a href=."(.*?).".*?ainfo.">(.*?)<..div>)re"),
        TRegex::rfCaseless | TRegex::rfDotAll);
    const auto matches = row.MatchAll(answer);
    ASSERT_EQ(matches.size(), 1u);
    const TRegexMatch& m = matches[0];
    EXPECT_EQ(m.Group(1), ServiceHosts().StorageHost(video.Host));
    EXPECT_EQ(m.Group(2), video.VTag);
    EXPECT_EQ(m.Group(3), video.VKId);
    // The title is written URL-encoded over HTML-encoded, so it is decoded in the reverse order.
    EXPECT_EQ(HtmlDecode(UrlDecode(m.Group(4))), video.Title);
    EXPECT_EQ(m.Group(5), video.LTag);
    EXPECT_EQ(m.Group(6), QStringLiteral("video%1_%2").arg(video.OwnerId).arg(video.Id));
    EXPECT_TRUE(m.Group(7).contains(QStringLiteral("color:#000")));
    // The duration text between > and < must equal the video's seconds written as a time.
    EXPECT_EQ(ExtractBetweenDecoded(m.Group(7), QStringLiteral(">"), QStringLiteral("<")),
              SecondsToTime(video.Duration));
}

TEST(StandInPages, VideoPagesNameTheirFileOrTellTheyAreWithdrawn) {
    const TRegex page(
        QStringLiteral(
            R"re(<h1>.*?video.php.*?&raquo; (.*?)<\/h1>.*?host:'(.*?)'.*?vtag:'(.*?)'.*?vkid:'(.*?)'.*?uid: '(.*?)')re"),
        TRegex::rfCaseless | TRegex::rfDotAll);
    for (const TDemoVideo& video : TDemoCatalogue::Instance().Videos()) {
        const QString text = VideoPage(video).remove(u'\n');
        // A withdrawn page only needs the not_licensed marker; it carries no player fields to
        // check.
        if (!video.Licensed) {
            EXPECT_TRUE(text.contains(QStringLiteral("not_licensed")));
            continue;
        }
        const TRegexMatch m = page.Match(text);
        ASSERT_TRUE(m.Valid()) << video.Id;
        EXPECT_EQ(HtmlDecode(m.Group(1)), video.Title);
        // Unlike search rows, which show the storage host name, the video page writes the host as
        // a plain number.
        EXPECT_EQ(m.Group(2), QString::number(video.Host));
        EXPECT_EQ(m.Group(3), video.VTag);
        EXPECT_EQ(m.Group(4), video.VKId);
        // The uid field carries the owner id that fills /u<uid>/ in the file address.
        EXPECT_EQ(m.Group(5), QString::number(video.OwnerId));
    }
}
