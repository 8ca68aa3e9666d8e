/*
 * Tests how the VK client reads audio lists, friends and video lists against the local test
 * server, which answers from the demo catalogue. Each case runs a search or a load through the
 * fixture, then checks the requests the server recorded, the tracks and rows that resulted, and
 * the status texts. Some cases swap in a service or a fault on the site's host to shape the
 * answers. The list loop is shown to end on a repeated page, at a page cap, on a failing page, or
 * on Stop.
 */
#include "VKTestEnv.h"

#include "core/Errors.h"
#include "core/FileHelpers.h"
#include "core/ServiceHosts.h"
#include "standin/demo/DemoCatalogue.h"
#include "standin/vk/VkPages.h"
#include "support/TestSeams.h"
#include "video/VideoFile.h"

#include <algorithm>
#include <atomic>

using namespace sonaris;
using namespace sonaris::test;

namespace {

using standin::TDemoCatalogue;

// Collects the request targets (path plus query) sent to one path, in the order they were sent, so
// a test can compare the exact sequence of offsets.
QStringList Targets(const std::vector<standin::TRecordedRequest>& requests, const QString& path) {
    QStringList targets;
    for (const auto& r : requests) {
        if (r.Path == path) {
            targets << r.Target;
        }
    }
    return targets;
}

} // namespace

// The list loop asks for pages at offsets 0, 100, 200 and so on. It ends when the site answers an
// offset past the end by repeating its last page. That repeated page is fetched and counted, but
// it adds nothing.
TEST_F(VKClientTest, AudioListIsReadPageByPageUntilTheSiteRepeatsItsLastPage) {
    const TDemoCatalogue& demo = TDemoCatalogue::Instance();
    const int listed = int(demo.UserAudio(demo.Account().UserId).size());
    ASSERT_GT(listed, 200);
    // This is the number of pages that hold entries, rounded up. For example, 250 entries give
    // (250 + 99) / 100 = 3 pages. The loop then makes 4 requests, at offsets 0 to 300, and the
    // last one brings the repeat.
    const int pages = (listed + 99) / 100;

    RunSearch(TVKApi::OwnAudioAddress());
    QStringList expected;
    for (int page = 0; page <= pages; ++page) {
        expected << QStringLiteral("/audio.php?act=getpages&id=0&offset=%1").arg(page * 100);
    }
    EXPECT_EQ(Targets(SiteRequests(), "/audio.php"), expected);
    EXPECT_EQ(FileCount(), listed);
    EXPECT_EQ(Rows.rowCount(), Api->TrackCount());
    // The repeated page is counted too, so the count is pages + 1.
    EXPECT_EQ(Api->FPagesFetched.load(), pages + 1);
    // The reported count is 100 per page that held entries, not the exact entry count. With 250
    // entries and 3 pages the text says 300.
    EXPECT_EQ(Statuses.last(), QStringLiteral("По запросу \"%1\" обработано %2 аудиозаписей.")
                                   .arg(TVKApi::OwnAudioAddress())
                                   .arg(pages * 100));
    EXPECT_EQ(BeforeSearch, 1);
    EXPECT_EQ(AfterSearch, 1);
}

// A site whose list pages never end: every offset is answered as asked.
// Repeated entries end the list at once; new ones at a generous cap.
TEST_F(VKClientTest, AudioListWithEndlessPagesStops) {
    const TDemoCatalogue& demo = TDemoCatalogue::Instance();
    const auto uploads = demo.UserAudio(demo.Account().UserId);
    ASSERT_GE(uploads.size(), 100u);
    LogIn();
    std::atomic<bool> repeats{true};
    Server.AddService(QStringLiteral("endless list"), standin::HostOf(hkVKSite),
                      [&uploads, &repeats](standin::TStandIn&, const standin::TRecordedRequest& request,
                                           standin::TReply& reply) {
                          // Each offset is answered as if it were a real page. In repeating mode
                          // every answer is the same first 100 uploads, so the second request
                          // already sees nothing new.
                          const int offset = request.Param(QStringLiteral("offset")).toInt();
                          // New pages hold one entry each, with an address never seen before.
                          std::vector<const standin::TDemoUpload*> rows(uploads.begin(),
                                                                        uploads.begin() + 100);
                          if (!repeats)
                              rows = {uploads[size_t(offset / 100) % uploads.size()]};
                          QString page = standin::AudioListPage(offset, rows);
                          if (!repeats)
                              page.replace(QStringLiteral(".mp3"), QStringLiteral("-%1.mp3").arg(offset));
                          standin::SetPageText(reply, page);
                      });
    // Runs both modes on the same service. Requests are cleared and the file count is taken as a
    // baseline, so each pass is measured on its own.
    for (const bool repeating : {true, false}) {
        SCOPED_TRACE(repeating);
        repeats = repeating;
        Server.ClearRequests();
        const int before = FileCount();
        RunSearch(TVKApi::OwnAudioAddress());
        const qsizetype fetched = Targets(SiteRequests(), "/audio.php").size();
        // Repeating mode stops after 2 fetches with 100 files. Endless new entries run to the cap
        // of 1000 pages, one file each.
        EXPECT_EQ(fetched, repeating ? 2 : 1000);
        EXPECT_EQ(FileCount() - before, repeating ? 100 : 1000);
    }
}

// A pasted list address that has only "?id=N" gets offset=0 added before act=getpages. The false
// argument makes this a single-page run, so only the first 100 entries at most are listed.
TEST_F(VKClientTest, PastedListAddressGetsItsPageSwitch) {
    const TDemoCatalogue& demo = TDemoCatalogue::Instance();
    // Picks the first friend in the catalogue who has any audio. An id of 0 means none was found.
    int friendId = 0;
    for (const auto& f : demo.Friends()) {
        if (!demo.UserAudio(f.Id).empty()) {
            friendId = f.Id;
            break;
        }
    }
    ASSERT_NE(friendId, 0) << "a friend with an audio list";
    const int listed = int(demo.UserAudio(friendId).size());
    RunSearch(TVKApi::AudioPageAddress() + QStringLiteral("?id=%1").arg(friendId), false);
    const QStringList targets = Targets(SiteRequests(), "/audio.php");
    ASSERT_EQ(targets.size(), 1);
    EXPECT_EQ(targets[0], QStringLiteral("/audio.php?id=%1&offset=0&act=getpages").arg(friendId));
    EXPECT_EQ(FileCount(), std::min(listed, 100));
}

// Every list request answers 500. The page is tried 3 times, and the status shows the third retry.
// The failure ends the list with no page counted and no tracks.
TEST_F(VKClientTest, ListPageThatCannotBeFetchedEndsTheList) {
    LogIn();
    standin::TFault fault;
    fault.PathPrefix = QStringLiteral("/audio.php");
    fault.Status = 500;
    Server.AddFault(fault);
    RunSearch(TVKApi::OwnAudioAddress());
    EXPECT_EQ(Targets(SiteRequests(), "/audio.php").size(), 3);
    EXPECT_EQ(Statuses.last(),
              QStringLiteral("Поиск по запросу \"%1\". Повторный запрос #3").arg(TVKApi::OwnAudioAddress()));
    EXPECT_EQ(Api->FPagesFetched.load(), 0);
    EXPECT_EQ(Api->TrackCount(), 0);
}

TEST_F(VKClientTest, StopEndsALongList) {
    // Stopping from inside the first status callback ends the list before a second page is asked
    // for.
    Api->OnStatusText = [this](const QString& text) {
        Statuses << text;
        Api->StopSearch();
    };
    RunSearch(TVKApi::OwnAudioAddress());
    EXPECT_EQ(Targets(SiteRequests(), "/audio.php").size(), 1);
}

// Friends are fetched with one POST of "filter=all" marked as an XMLHttpRequest. A second
// LoadFriends in the same run sends nothing.
TEST_F(VKClientTest, FriendsAreReadOncePerRun) {
    const TDemoCatalogue& demo = TDemoCatalogue::Instance();
    Api->LoadFriends();
    const auto& friends = Api->Friends();
    ASSERT_EQ(friends.size(), demo.Friends().size());
    for (size_t i = 0; i < friends.size(); ++i) {
        EXPECT_EQ(friends[i].Id, demo.Friends()[i].Id);
        EXPECT_EQ(friends[i].Name, demo.Friends()[i].Name);
    }
    const auto posts = Targets(SiteRequests(), "/friends.php");
    ASSERT_EQ(posts.size(), 1);
    // The friends POST is taken to be the last site request, so the header and body checks read
    // it.
    const auto request = SiteRequests().back();
    EXPECT_EQ(request.Method, QStringLiteral("POST"));
    EXPECT_EQ(request.Body, QByteArray("filter=all"));
    EXPECT_EQ(request.Header("X-Requested-With"), QByteArray("XMLHttpRequest"));

    Server.ClearRequests();
    Api->LoadFriends();
    EXPECT_TRUE(Server.Requests().empty());
    // The friends request leaves its header on the client for the requests after it.
    Api->ListUserVideoPage(TVKApi::OwnVideoAddress());
    ASSERT_EQ(SiteRequests().size(), 1u);
    EXPECT_EQ(SiteRequests()[0].Header("X-Requested-With"), QByteArray("XMLHttpRequest"));
    // A search then sends it once, not twice.
    Api->SearchAudioPage(QStringLiteral("Кино"), 0);
    const auto post = SiteRequests().back();
    // Counts the header case-insensitively. A duplicate added with different case would still be
    // caught.
    EXPECT_EQ(std::count_if(post.Headers.begin(), post.Headers.end(),
                            [](const auto& h) {
                                return h.first.compare("X-Requested-With", Qt::CaseInsensitive) == 0;
                            }),
              1);
}

// A row with an id that is not a number ends the friends list. LoadFriends throws, but keeps the
// friends read before that row. The failed load still counts as the run's one read, so the next
// call sends nothing.
TEST_F(VKClientTest, FriendWithUnreadableIdKeepsThoseBefore) {
    LogIn();
    Server.AddService(QStringLiteral("odd friends"), standin::HostOf(hkVKSite),
                      [](standin::TStandIn&, const standin::TRecordedRequest&, standin::TReply& reply) {
                          reply.SetText(QStringLiteral("{list:[[7,\"Анна\",\"p\"],[x8,\"Борис\",\"p\"]]}"),
                                        "text/html; charset=windows-1251");
                      });
    EXPECT_THROW(Api->LoadFriends(), ESonarisError);
    ASSERT_EQ(Api->Friends().size(), 1u);
    EXPECT_EQ(Api->Friends()[0].Name, QStringLiteral("Анна"));
    Server.ClearRequests();
    Api->LoadFriends();
    EXPECT_TRUE(Server.Requests().empty());
}

// Each video row becomes a record tagged vsVKontakte. Its page address and its ID are both built
// from "owner_id", and the ID gets a "vk" prefix. Its duration is the catalogue's seconds
// formatted by SecondsToTime. No file address is set yet.
TEST_F(VKClientTest, VideoListBecomesVKontakteVideoRecords) {
    const TDemoCatalogue& demo = TDemoCatalogue::Instance();
    const auto expected = demo.UserVideo(demo.Account().UserId);
    ASSERT_FALSE(expected.empty());
    Api->ListUserVideoPage(TVKApi::OwnVideoAddress());
    EXPECT_EQ(Api->FVideoPagesFetched.load(), 1);
    const auto& videos = Api->Videos();
    ASSERT_EQ(videos.size(), expected.size());
    const TVideoFile& first = *videos[0];
    const QString id = QStringLiteral("%1_%2").arg(expected[0]->OwnerId).arg(expected[0]->Id);
    EXPECT_EQ(first.Source, vsVKontakte);
    EXPECT_EQ(first.PageURL, QStringLiteral("http://") + ServiceHosts().Host(hkVKSite) + "/video" + id);
    EXPECT_EQ(first.ID, QStringLiteral("vk") + id);
    EXPECT_EQ(first.Title, expected[0]->Title);
    EXPECT_EQ(first.Description, expected[0]->Description);
    EXPECT_EQ(first.Duration, SecondsToTime(expected[0]->Duration));
    EXPECT_TRUE(first.ThumbnailURL.startsWith(QStringLiteral("http://cs")));
    EXPECT_TRUE(first.FileURL.isEmpty());

    // Another user's list is one more page of records.
    Api->ListUserVideoPage(TVKApi::UserVideoAddress(QString::number(demo.Friends().front().Id)));
    // Each ListUserVideoPage call fetches one page and adds its records to those already held,
    // rather than replacing them.
    EXPECT_EQ(Api->FVideoPagesFetched.load(), 2);
    EXPECT_EQ(Api->Videos().size(), expected.size() + demo.UserVideo(demo.Friends().front().Id).size());
}
