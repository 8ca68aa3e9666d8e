#include "VKTestEnv.h"

#include "core/ServiceHosts.h"
#include "net/HttpClient.h"
#include "standin/demo/DemoCatalogue.h"
#include "standin/video/VideoSites.h"
#include "standin/vk/VkPages.h"
#include "support/TestSeams.h"
#include "video/VideoFile.h"

using namespace sonaris;
using namespace sonaris::test;

namespace {

using standin::TDemoCatalogue;

} // namespace

TEST_F(VKClientTest, VideoSearchPostsEachPageAndShowsItsResults) {
    int found = 0;
    // found must be between 1 and 100 so all results fit the first page; the post offsets below
    // step by 100.
    const QString query = standin::BusiestVideoQuery(&found);
    ASSERT_GT(found, 0);
    ASSERT_LE(found, 100);
    std::vector<TVideoFile*> rows;
    Api->OnVideoAddNode = [&](TVideoFile* video) { rows.push_back(video); };

    const int ended = AfterSearch;
    Api->StartVideoSearch(query);
    ASSERT_TRUE(WaitFor([&] { return AfterSearch > ended; }, 30000));
    // Once the end signal has fired, the search thread handle is expected to be cleared.
    EXPECT_EQ(Api->FVideoSearchThread, nullptr);
    EXPECT_EQ(BeforeSearch, 1);

    // The results fit one page; the second brings nothing and ends the search.
    const auto posts = SearchPosts();
    // Two posts: offset 0 carries every result, and offset 100 returns nothing, which ends the
    // search.
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_TRUE(posts[0].Body.startsWith("c[q]="));
    EXPECT_TRUE(posts[0].Body.endsWith("&c[section]=video&sort=0&offset=0")) << posts[0].Body.constData();
    EXPECT_TRUE(posts[1].Body.endsWith("&c[section]=video&sort=0&offset=100")) << posts[1].Body.constData();
    EXPECT_EQ(posts[0].Param(QStringLiteral("c[q]")), query);
    EXPECT_EQ(Api->FVideoPagesFetched.load(), 2);

    ASSERT_EQ(int(rows.size()), found);
    // The count in the status is a fixed 100 whatever found is, up to 100.
    EXPECT_EQ(Statuses.last(), QStringLiteral("По запросу \"%1\" обработано 100 видеозаписей.").arg(query));
    const standin::TDemoVideo* first = TDemoCatalogue::Instance().SearchVideo(query).front();
    EXPECT_EQ(rows[0]->Title, first->Title);
    EXPECT_TRUE(rows[0]->FileURL.startsWith(
        QStringLiteral("http://") + ServiceHosts().StorageHost(first->Host) + QStringLiteral("/assets/")));

    // The file and the preview are on the storage host.
    const THttpResponse file = CreateHttpClient(true)->Get(rows[0]->FileURL);
    // FLV files start with "FLV" and a version byte; the explicit length 4 includes the \x01 byte.
    EXPECT_TRUE(file.Body.startsWith(QByteArray("FLV\x01", 4)));
    EXPECT_EQ(file.Body.size(), first->Size);
    const THttpResponse picture = CreateHttpClient(true)->Get(rows[0]->ThumbnailURL);
    // \xFF\xD8 is the JPEG start-of-image marker.
    EXPECT_TRUE(picture.Body.startsWith("\xFF\xD8"));

    // Cleared, the next search shows every result again.
    Api->ClearVideoResults();
    rows.clear();
    Api->StartVideoSearch(query);
    // AfterSearch has already risen once for the first search, so this wait needs ended + 1.
    ASSERT_TRUE(WaitFor([&] { return AfterSearch > ended + 1; }, 30000));
    EXPECT_EQ(int(rows.size()), found);
}

TEST_F(VKClientTest, VideoPageResolvesToItsFileOrSaysItWasWithdrawn) {
    const TDemoCatalogue& demo = TDemoCatalogue::Instance();
    const standin::TDemoVideo* shown = nullptr;
    const standin::TDemoVideo* withdrawn = nullptr;
    // Keeps the last licensed and the last unlicensed video the catalogue lists.
    for (const auto& video : demo.Videos()) {
        (video.Licensed ? shown : withdrawn) = &video;
    }
    ASSERT_TRUE(shown && withdrawn);
    // Page addresses take the form <site root>/video<OwnerId>_<Id>.
    auto page = [](const standin::TDemoVideo& v) {
        return ServiceHosts().Root(hkVKSite) + QStringLiteral("/video%1_%2").arg(v.OwnerId).arg(v.Id);
    };

    FullLinkRes link = Api->ResolveVideoPage(page(*shown));
    EXPECT_EQ(link.FileName, shown->Title + QStringLiteral(".flv"));
    // A numbered storage host gives the /u<OwnerId>/video/<VTag>.flv form.
    EXPECT_EQ(link.URL, QStringLiteral("http://%1/u%2/video/%3.flv")
                            .arg(ServiceHosts().StorageHost(shown->Host))
                            .arg(shown->OwnerId)
                            .arg(shown->VTag));
    const THttpResponse file = CreateHttpClient(true)->Get(link.URL);
    EXPECT_TRUE(file.Body.startsWith("FLV"));

    link = Api->ResolveVideoPage(page(*withdrawn));
    EXPECT_TRUE(link.URL.isEmpty());
    EXPECT_EQ(link.FileName, QStringLiteral("Это видео изъято из публичного доступа."));

    // An owner and id pair the test expects the catalogue not to hold, so neither the file nor the
    // notice is found.
    link = Api->ResolveVideoPage(ServiceHosts().Root(hkVKSite) + QStringLiteral("/video1_1"));
    EXPECT_TRUE(link.URL.isEmpty());
    EXPECT_TRUE(link.FileName.isEmpty());
}

TEST_F(VKClientTest, VideoSearchAsksForElevenPagesAtMost) {
    LogIn();
    // A site whose every page brings a video.
    const standin::TDemoVideo* video = &TDemoCatalogue::Instance().Videos().front();
    // Every page the client asks for answers with the same single video, so the search never runs
    // out of results by itself.
    Server.AddService(QStringLiteral("EndlessVideoSearch"), standin::HostOf(hkVKSite),
                      [video](standin::TStandIn&, const standin::TRecordedRequest&, standin::TReply& reply) {
                          reply.SetText(standin::VideoSearchAnswer(5000, {video}));
                      });
    std::vector<TVideoFile*> rows;
    Api->OnVideoAddNode = [&](TVideoFile* v) { rows.push_back(v); };
    const int ended = AfterSearch;
    Api->StartVideoSearch(QStringLiteral("всё"));
    ASSERT_TRUE(WaitFor([&] { return AfterSearch > ended; }, 30000));
    // Eleven posts and eleven stored videos, but only ten reach OnVideoAddNode.
    EXPECT_EQ(SearchPosts().size(), 11u);
    EXPECT_EQ(Api->Videos().size(), 11u);
    EXPECT_EQ(rows.size(), 10u) << "the eleventh page's result waits for the next update";
}
