/*
 * Tests the VK audio search end to end against the local test server. The checks cover the form
 * posts, paging and the page cap, progress and status texts, retries and stopping. They also check
 * that tracks merge across searches, that clearing keeps queued tracks, and that a client freed
 * mid-search leaves its worker harmless. ServeEndlessSearch replaces the site's search with one
 * that reports any chosen total, so the paging cap can be reached. Results are read from recorded
 * posts, from the client's counters and tracks, and from the fixture's row model and callback
 * counts.
 */
#include "VKTestEnv.h"

#include "catalogue/VKAudio.h"
#include "core/ServiceHosts.h"
#include "standin/demo/DemoCatalogue.h"
#include "standin/vk/VkPages.h"
#include "support/TestSeams.h"

#include <QPointer>
#include <algorithm>

using namespace sonaris;
using namespace sonaris::test;

namespace {

using standin::TDemoCatalogue;
using standin::TDemoUpload;

// A site whose every search finds `total` uploads and answers page offset/100
// with 100 distinct uploads of the demo catalogue.
void ServeEndlessSearch(standin::TStandIn& server, qint64 total) {
    // Row i of the answer is catalogue upload offset + i, stopping at 100 rows or at the end of
    // the catalogue. For example, offset 200 serves uploads 200 to 299.
    server.AddService(
        QStringLiteral("endless search"), standin::HostOf(hkVKSite),
        [total](standin::TStandIn&, const standin::TRecordedRequest& request, standin::TReply& reply) {
            const auto& uploads = TDemoCatalogue::Instance().Uploads();
            const int offset = request.Param(QStringLiteral("offset")).toInt();
            std::vector<const TDemoUpload*> rows;
            for (int i = offset; i < offset + 100 && i < int(uploads.size()); ++i) {
                rows.push_back(&uploads[i]);
            }
            reply.SetText(standin::AudioSearchAnswer(total, rows), "text/html; charset=utf-8");
        });
}

// Lists the offset parameter of each post in order. The tests use it to compare the pages a search
// asked for.
QStringList Offsets(const std::vector<standin::TRecordedRequest>& posts) {
    QStringList offsets;
    for (const auto& p : posts) {
        offsets << p.Param(QStringLiteral("offset"));
    }
    return offsets;
}

} // namespace

TEST_F(VKClientTest, SearchPostCarriesTheEncodedQueryAndPageOffset) {
    LogIn();
    // The second argument is a page index. Page 3 is sent as offset=300.
    Api->SearchAudioPage(QStringLiteral("Моё сердце"), 0);
    Api->SearchAudioPage(QStringLiteral("Моё сердце"), 3);
    const auto posts = SearchPosts();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].Body, QByteArray("c%5Bq%5D=%D0%9C%D0%BE%D1%91+%D1%81%D0%B5%D1%80%D0%B4%D1%86%D0%B5"
                                        "&c%5Bsection%5D=audio&offset=0"));
    EXPECT_TRUE(posts[1].Body.endsWith("&c%5Bsection%5D=audio&offset=300"));
    EXPECT_EQ(posts[0].Header("X-Requested-With"), QByteArray("XMLHttpRequest"));
    EXPECT_EQ(posts[0].Header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(Api->FPagesFetched.load(), 2);

    // The header goes with the search only.
    Server.ClearRequests();
    // A video request made after the search carries no X-Requested-With header.
    Api->ListUserVideoPage(TVKApi::OwnVideoAddress());
    ASSERT_EQ(SiteRequests().size(), 1u);
    EXPECT_FALSE(SiteRequests()[0].HasHeader("X-Requested-With"));
}

// Uploads with the same artist and title are grouped into one track with several files. The run
// ends once a page brings nothing new, here at the second post.
TEST_F(VKClientTest, SearchGroupsUploadsIntoTracksAndAccumulates) {
    RunSearch(QStringLiteral("Кино"));
    EXPECT_EQ(BeforeSearch, 1);
    EXPECT_EQ(AfterSearch, 1);
    const int track = Api->FindTrack(QStringLiteral("Кино"), QStringLiteral("Группа крови"));
    ASSERT_GE(track, 0);
    const int files = Api->TrackAt(track)->FileCount();
    EXPECT_GE(files, 3);
    EXPECT_EQ(Rows.rowCount(), Api->TrackCount());
    EXPECT_EQ(Brackets, 0);
    EXPECT_EQ(Statuses.last(), QStringLiteral("По запросу \"Кино\" обработано 100 аудиозаписей."));
    EXPECT_EQ(ProgressPositions.back(), 100);
    ASSERT_FALSE(ProgressMaximums.empty());
    EXPECT_EQ(ProgressMaximums.back(), Api->FTotal.load());
    // The first page brought the results, the second one nothing: the search ends.
    EXPECT_EQ(Offsets(SearchPosts()), QStringList({"0", "100"}));

    // A second search of the run finds the same uploads: none is listed twice.
    const int tracks = Api->TrackCount();
    RunSearch(QStringLiteral("Кино"));
    EXPECT_EQ(Api->TrackCount(), tracks);
    EXPECT_EQ(Api->TrackAt(track)->FileCount(), files);
    EXPECT_GT(Api->FEntriesFound.load(), 0); // found all the same
    EXPECT_EQ(Rows.rowCount(), tracks);

    // Once cleared, the same search lists them again.
    Api->ClearAudioResults();
    RunSearch(QStringLiteral("Кино"));
    const int again = Api->FindTrack(QStringLiteral("Кино"), QStringLiteral("Группа крови"));
    ASSERT_GE(again, 0);
    EXPECT_EQ(Api->TrackAt(again)->FileCount(), files);
}

// A total of 123456 would allow endless pages. The search still posts 11 pages, at offsets 0 to
// 1000, and progress stops at 1000.
TEST_F(VKClientTest, ContinuingSearchStopsAfterElevenPagesAndCapsTheProgress) {
    ASSERT_GE(TDemoCatalogue::Instance().Uploads().size(), 1100u);
    ServeEndlessSearch(Server, 123456);
    RunSearch(QStringLiteral("всё"));
    EXPECT_EQ(Offsets(SearchPosts()),
              QStringList({"0", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"}));
    EXPECT_EQ(Api->FPagesFetched.load(), 11);
    // Ten progress positions for eleven pages. The last page moves neither the bar nor the rows.
    ASSERT_EQ(ProgressPositions.size(), 10u);
    EXPECT_EQ(ProgressPositions.back(), 1000);
    // The count "123 456" was read, and the bar never goes past 1000.
    ASSERT_FALSE(ProgressMaximums.empty());
    EXPECT_EQ(*std::max_element(ProgressMaximums.begin(), ProgressMaximums.end()), 1000);
    EXPECT_EQ(Api->FTotal.load(), 123456);
    // The eleventh page's tracks exist but are shown only by a later update.
    EXPECT_LT(Rows.rowCount(), Api->TrackCount());
    Api->UpdateAudioResults();
    EXPECT_EQ(Rows.rowCount(), Api->TrackCount());
}

TEST_F(VKClientTest, SinglePageSearchFetchesOnePage) {
    ServeEndlessSearch(Server, 5000);
    // With false, only the first page is posted, whatever the total says.
    RunSearch(QStringLiteral("всё"), false);
    EXPECT_EQ(SearchPosts().size(), 1u);
    EXPECT_EQ(ProgressPositions, std::vector<int>{100});
    EXPECT_EQ(Rows.rowCount(), Api->TrackCount());
}

TEST_F(VKClientTest, StopEndsTheSearchAfterThePageInProgress) {
    ServeEndlessSearch(Server, 5000);
    // Stopping from the first status text ends the search after the post already under way. That
    // makes two posts, and AfterSearch still fires once.
    Api->OnStatusText = [this](const QString& text) {
        Statuses << text;
        Api->StopSearch();
    };
    RunSearch(QStringLiteral("всё"));
    EXPECT_EQ(SearchPosts().size(), 2u);
    EXPECT_EQ(AfterSearch, 1);
    // The second page was parsed but is not shown yet.
    EXPECT_LT(Rows.rowCount(), Api->TrackCount());
}

TEST_F(VKClientTest, FailedPostsAreRetriedWithStatusTexts) {
    standin::TFault fault;
    fault.PathPrefix = QStringLiteral("/gsearch.php");
    fault.Status = 500;
    // Times = 2 fails the first two posts only. The third attempt succeeds and brings tracks.
    fault.Times = 2;
    Server.AddFault(fault);
    RunSearch(QStringLiteral("Кино"), false);
    EXPECT_TRUE(Statuses.contains(QStringLiteral("Поиск по запросу \"Кино\". Повторный запрос #1")));
    EXPECT_TRUE(Statuses.contains(QStringLiteral("Поиск по запросу \"Кино\". Повторный запрос #2")));
    EXPECT_GT(Api->TrackCount(), 0);
}

// Without Times the fault hits every post. Three attempts fail, the last status shows retry #3,
// and the search ends with no tracks.
TEST_F(VKClientTest, ThreeFailedPostsEndTheSearchEmpty) {
    standin::TFault fault;
    fault.PathPrefix = QStringLiteral("/gsearch.php");
    fault.Status = 502;
    Server.AddFault(fault);
    RunSearch(QStringLiteral("Кино"));
    EXPECT_EQ(SearchPosts().size(), 3u);
    EXPECT_EQ(Statuses.last(), QStringLiteral("Поиск по запросу \"Кино\". Повторный запрос #3"));
    EXPECT_EQ(Api->TrackCount(), 0);
    EXPECT_EQ(Api->FPagesFetched.load(), 1);
    EXPECT_EQ(AfterSearch, 1);
}

TEST_F(VKClientTest, UnreadableRowEndsTheSearchKeepingEarlierEntries) {
    const std::vector<TDemoUpload>& uploads = TDemoCatalogue::Instance().Uploads();
    Server.AddService(
        QStringLiteral("bad row"), standin::HostOf(hkVKSite),
        [&uploads = TDemoCatalogue::Instance().Uploads()](
            standin::TStandIn&, const standin::TRecordedRequest&, standin::TReply& reply) {
            QString page = standin::AudioSearchAnswer(3, {&uploads[0], &uploads[1], &uploads[2]});
            // The second row's duration is not a number.
            const QString second =
                QStringLiteral(",'%1',%2)").arg(uploads[1].FileName).arg(uploads[1].Duration);
            page.replace(second, QStringLiteral(",'%1',4:05)").arg(uploads[1].FileName));
            reply.SetText(page, "text/html; charset=utf-8");
        });
    RunSearch(QStringLiteral("всё"));
    // The bad row stops parsing and ends the search. Only the first upload is listed, and no
    // second page is asked for.
    EXPECT_EQ(SearchPosts().size(), 1u);
    EXPECT_EQ(AfterSearch, 1);
    EXPECT_EQ(FileCount(), 1);
    EXPECT_EQ(Api->TrackAt(0)->File(0).Duration(), uploads[0].Duration);
}

// No LogIn call here. The post goes out without remixsid and the search reports failure with no
// tracks.
TEST_F(VKClientTest, SiteAnswersNothingWithoutLogin) {
    EXPECT_FALSE(Api->SearchAudioPage(QStringLiteral("Кино"), 0));
    EXPECT_EQ(Api->TrackCount(), 0);
    EXPECT_FALSE(SearchPosts()[0].Cookies.contains(QStringLiteral("remixsid")));
}

TEST_F(VKClientTest, ClearingKeepsTracksWaitingForTheirBitrate) {
    RunSearch(QStringLiteral("Кино"), false);
    ASSERT_GE(Api->TrackCount(), 3);
    TVKAudio* queued = Api->TrackAt(1);
    queued->SetBitrateState(bsQueued);
    Api->TrackAt(2)->SetBitrateState(bsDone);
    // Clearing removes every track except one whose bitrate is still queued. The done track and
    // the rest go, and the rows and model follow.
    Api->ClearAudioResults();
    ASSERT_EQ(Api->TrackCount(), 1);
    EXPECT_EQ(Api->TrackAt(0), queued);
    EXPECT_EQ(Rows.rowCount(), 1);
    EXPECT_EQ(Brackets, 0);
    queued->SetBitrateState(bsNone);
}

TEST_F(VKClientTest, ClientFreedDuringASearchLeavesTheWorkerHarmless) {
    ServeEndlessSearch(Server, 5000);
    standin::TFault slow;
    slow.PathPrefix = QStringLiteral("/gsearch.php");
    // Each search post is delayed by 200 ms, so the client can be freed while the worker is still
    // in a request.
    slow.DelayMs = 200;
    Server.AddFault(slow);
    LogIn();
    Api->StartAudioSearch(QStringLiteral("всё"), true);
    QPointer<TVKApiThread> worker = Api->SearchThread();
    ASSERT_TRUE(worker);
    ASSERT_TRUE(WaitFor([&] { return BeforeSearch == 1; }));
    // Frees the client after BeforeSearch fired. The worker must finish and delete itself within
    // 10 s without ever calling AfterSearch.
    Api.reset();
    ASSERT_TRUE(WaitFor([&] { return worker.isNull(); }, 10000));
    EXPECT_EQ(AfterSearch, 0);
}

TEST_F(VKClientTest, CompressedAnswersAreReadLikePlainOnes) {
    // Gzip-encodes every answer from the site's host. Both search answers and the friends list
    // must still parse.
    standin::TFault gzip;
    gzip.Host = ServiceHosts().Host(hkVKSite);
    gzip.Encoding = standin::TBodyEncoding::Gzip;
    Server.AddFault(gzip);
    RunSearch(QStringLiteral("Кино"), false);
    EXPECT_GE(Api->FindTrack(QStringLiteral("Кино"), QStringLiteral("Группа крови")), 0);
    Api->LoadFriends();
    EXPECT_FALSE(Api->Friends().empty());
}
