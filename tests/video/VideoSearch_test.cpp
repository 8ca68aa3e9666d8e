/*
 * Tests that run a whole video search on a TVKVideoThread against the test server, once for each
 * source. The fixture points every host at the server, clears the shared VideoResults list, and
 * picks the catalogue query with the most matches, storing their count in Found. Run starts the
 * thread with event callbacks that collect statuses, progress and the videos taken from
 * VideoResults, and it waits until OnAfterSearch fires. The tests then compare the requests the
 * server recorded with the pages the search must have asked for.
 */
#include "core/Encoding.h"
#include "core/ServiceHosts.h"
#include "core/WebEncoders.h"
#include "standin/StandIn.h"
#include "standin/demo/DemoCatalogue.h"
#include "standin/video/VideoSites.h"
#include "support/TestSeams.h"
#include "video/VKVideoThread.h"
#include "video/VideoResults.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>
#include <gtest/gtest.h>

using namespace sonaris;
using namespace sonaris::test;

namespace {

using standin::TDemoCatalogue;

class VideoSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Server.Start();
        // Every service host connects to this server, so each request the search makes is
        // recorded.
        ServiceHosts().AddConnectTo(Server.ConnectToAll());
        // VideoResults is shared between searches; clearing it here and in TearDown keeps earlier
        // results out of Shown.
        VideoResults().Clear();
        Query = standin::BusiestVideoQuery(&Found);
    }
    void TearDown() override {
        VideoResults().Clear();
        ServiceHosts().Reset();
        Server.Stop();
    }

    // Runs one search to its end; stopAfter > 0 asks it to stop after that many pages.
    void Run(TVideoSource source, const QString& query, int stopAfter = 0) {
        // Only OnAfterSearch sets ended; the wait below polls it for up to 60 seconds.
        bool ended = false;
        // The QPointer becomes null if the thread object is deleted, so Terminate is only called
        // on a live thread.
        QPointer<TVKVideoThread> search;
        TVideoSearchEvents events;
        events.OnBeforeSearch = [&] { Statuses << QStringLiteral("before"); };
        events.OnShowNewVideos = [&] {
            // TakeUnshown hands over the videos not yet shown, so each one reaches Shown once.
            for (TVideoFile* video : VideoResults().TakeUnshown())
                Shown.push_back(video);
            // stopAfter counts down once per batch of shown videos, and when it reaches zero the
            // search is asked to stop.
            if (stopAfter > 0 && --stopAfter == 0 && search)
                search->Terminate();
        };
        events.OnProgress = [&](int maximum, int position, const QString& status) {
            Progress.push_back({maximum, position});
            Statuses << status;
        };
        events.OnAfterSearch = [&](const QString& status) {
            Statuses << status;
            ended = true;
        };
        search = new TVKVideoThread(query, source, QString(), std::move(events));
        search->start();
        ASSERT_TRUE(WaitFor([&] { return ended; }, 60000));
    }

    // Lists, in order, the request targets the server recorded for the host of the given key.
    QStringList Targets(const QString& key) const {
        QStringList targets;
        for (const auto& r : Server.RequestsTo(ServiceHosts().Host(key)))
            targets << r.Target;
        return targets;
    }

    standin::TStandIn Server;
    QString Query;
    int Found = 0;
    std::vector<TVideoFile*> Shown;
    QStringList Statuses;
    std::vector<std::pair<int, int>> Progress;
};

TEST_F(VideoSearchTest, YouTubeFetchesPagesUntilTheFeedsCountAndListsEveryVideo) {
    ASSERT_GT(Found, 10) << "the demo needs a query of several pages";
    Run(vsYouTube, Query);
    // The search rounds Found / 10 half to even and then reads pages 0 through that number, one
    // request more than the rounded count. For example, 25 videos give 2, and three requests with
    // start-index 1, 11 and 21.
    const int pagesTotal = int(std::nearbyint(Found / 10.0));
    QStringList expected;
    for (int p = 0; p <= pagesTotal; ++p)
        expected << QStringLiteral("/feeds/api/videos/?format=5&vq=%1&max-results=10&start-index=%2")
                        .arg(UrlEncode(Query.toUtf8()))
                        .arg(p * 10 + 1);
    EXPECT_EQ(Targets(hkYouTubeApi), expected);
    ASSERT_EQ(int(Shown.size()), Found);
    EXPECT_EQ(Shown[0]->Title, TDemoCatalogue::Instance().SearchVideo(Query).front()->Title);
    EXPECT_EQ(Statuses.first(), QStringLiteral("before"));
    // The first progress status reports one page read out of the rounded total.
    EXPECT_EQ(Statuses[1], QStringLiteral("Загружено страниц [1] из [%1]").arg(pagesTotal));
    EXPECT_EQ(Statuses.last(), QStringLiteral("Поиск по запросу \"%1\" завершен.").arg(Query));
    // The final progress has the rounded total as its maximum and one more as its position.
    EXPECT_EQ(Progress.back(), std::make_pair(pagesTotal, pagesTotal + 1));
}

TEST_F(VideoSearchTest, RuTubeIsAskedAndAnsweredInKoi8) {
    Run(vsRuTube, Query);
    const auto requests = Server.RequestsTo(ServiceHosts().Host(hkRuTube));
    ASSERT_FALSE(requests.empty());
    EXPECT_TRUE(requests[0].Target.contains(QStringLiteral("rt_search=") + UrlEncode(ToKoi8(Query))))
        << requests[0].Target.toStdString();
    // RuTube pages round up: 25 videos give 3, and rt_page runs from 0 to 3, which makes four
    // requests.
    const int pages = (Found + 9) / 10;
    EXPECT_EQ(int(requests.size()), pages + 1);
    EXPECT_TRUE(requests.back().Target.endsWith(QStringLiteral("&rt_page=%1").arg(pages)));
    ASSERT_EQ(int(Shown.size()), Found);
    QString title = TDemoCatalogue::Instance().SearchVideo(Query).front()->Title;
    // Shown titles carry ` for ' and a hyphen for the long dash, so the catalogue title is changed
    // the same way before comparing.
    title.replace(QLatin1Char('\''), QStringLiteral("`"));
    title.replace(QStringLiteral("—"), QStringLiteral("-"));
    EXPECT_EQ(Shown[0]->Title, title) << "readable Cyrillic again";
    EXPECT_TRUE(Shown[0]->SizeText.endsWith(QStringLiteral(" MB")));
}

TEST_F(VideoSearchTest, RedTubeAndMailRuListEveryResult) {
    Run(vsRedTube, Query);
    EXPECT_EQ(int(Shown.size()), Found);
    Shown.clear();
    Run(vsMailRu, Query);
    EXPECT_EQ(int(Shown.size()), Found);
    const auto requests = Server.RequestsTo(ServiceHosts().Host(hkMailRuVideo));
    ASSERT_FALSE(requests.empty());
    // The mail.ru request offers only deflate in Accept-Encoding.
    EXPECT_EQ(requests[0].Header("Accept-Encoding"), QByteArray("deflate"))
        << "asked for the plain page only";
    EXPECT_TRUE(requests[0].Target.endsWith(QStringLiteral("&page=1")));
}

TEST_F(VideoSearchTest, ServiceThatAlwaysFailsEndsAfterThreeAttempts) {
    standin::TFault fault;
    fault.Host = ServiceHosts().Host(hkYouTubeApi);
    fault.Status = 500;
    Server.AddFault(fault);
    Run(vsYouTube, Query);
    // A host that always answers 500 gets three requests before the search ends, and the final
    // status is still the normal one.
    EXPECT_EQ(Targets(hkYouTubeApi).size(), 3);
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(Statuses.last(), QStringLiteral("Поиск по запросу \"%1\" завершен.").arg(Query));
}

TEST_F(VideoSearchTest, StoppedSearchEndsAfterThePageBeingRead) {
    ASSERT_GT(Found, 10);
    Run(vsYouTube, Query, 1);
    // Stopping after the first batch leaves only the first page requested.
    EXPECT_EQ(Targets(hkYouTubeApi).size(), 1);
    EXPECT_EQ(Statuses.last(), QStringLiteral("Поиск по запросу \"%1\" завершен.").arg(Query));
}

TEST_F(VideoSearchTest, MailRuReadsAHundredPagesAndOneMore) {
    // Every page names a next one.
    Server.AddService(QStringLiteral("EndlessMailRu"), standin::HostOf(hkMailRuVideo),
                      [](standin::TStandIn&, const standin::TRecordedRequest&, standin::TReply& reply) {
                          reply.SetText(
                              QStringLiteral("<a class=\"videoname\" href=\"http://%1/mail/a/1/2.html\">"
                                             "Клип</a><a id=\"next_page\" href=\"/\">")
                                  .arg(ServiceHosts().Host(hkMailRuVideo)));
                      });
    // Every page names a next one, so only the page limit ends the search: pages 1 to 101 are
    // read.
    Run(vsMailRu, Query);
    const QStringList targets = Targets(hkMailRuVideo);
    ASSERT_EQ(targets.size(), 101);
    EXPECT_TRUE(targets.back().endsWith(QStringLiteral("&page=101")));
    // The last progress status before the closing one reports 101 pages out of 100.
    EXPECT_EQ(Statuses[Statuses.size() - 2], QStringLiteral("Загружено страниц [101] из [100]"));
}

} // namespace
