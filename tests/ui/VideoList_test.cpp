/*
 * Drives the main window's video search against a demo catalogue and checks the VideoTree results,
 * the picture label, the row buttons and the download queue. Each test picks a search mode through
 * its named action and runs a query through SearchVideo, which waits until the status line reports
 * that query's end. It then reads rows through Tree, Rows and TitleAt and acts on the current or
 * selected row. Browser requests are checked through the calls that RecordingShell holds.
 */
#include "MainWindowFixture.h"
#include "downloads/DLInfo.h"
#include "standin/video/JpegPicture.h"
#include "standin/video/VideoSites.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/video/VideoPicture.h"
#include "video/VideoFile.h"
#include "video/VideoResults.h"
#include "video/VideoThumbnail.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace sonaris;
using namespace sonaris::test;

namespace {

using standin::TDemoCatalogue;

class VideoList : public MainWindowFixture {
protected:
    // The base teardown runs first, then the results store reached through VideoResults() is
    // emptied, so a later test starts with no results.
    void TearDown() override {
        MainWindowFixture::TearDown();
        VideoResults().Clear();
    }

    TVirtualButtonTree* Tree() const { return Find<TVirtualButtonTree>("VideoTree"); }
    int Rows() const { return Tree()->model()->rowCount(); }
    // Column 1 holds the title. The tests also read column 2 for a text with a colon, and column 4
    // for the row's download button.
    QString TitleAt(int row) const { return Tree()->model()->index(row, 1).data().toString(); }

    // A mode's search of query, to its end.
    void SearchVideo(const char* mode, const QString& query) {
        // The mode action is triggered before the search, and the mode decides how results are
        // fetched and queued.
        Find<QAction>(mode)->trigger();
        Form->SetStatusText(QString()); // the end of an earlier search of the same query
        Search(query);
        // An ASSERT inside a void helper only returns from the helper, so callers follow up with
        // their own asserts on Rows.
        ASSERT_TRUE(WaitSearchEnd(query)) << Form->StatusText().toStdString();
    }

    // Every test uses the catalogue's busiest query so that it gets several rows; the first test
    // selects row 1 and so needs at least two.
    static QString Query() { return standin::BusiestVideoQuery(); }

    // The first test counts the files in this folder against the number of results.
    QString ThumbnailFolder() const { return Options->DefaultPath + "Image/Thumbnails/"; }
};

TEST_F(VideoList, OutsideSearchListsResultsAndFetchesTheirPicturesInTheBackground) {
    const QString query = Query();
    // The expected count comes from asking the catalogue the same query directly, so it does not
    // depend on how many demo videos exist.
    const int found = int(TDemoCatalogue::Instance().SearchVideo(query).size());
    SearchVideo("mode2", query);
    EXPECT_EQ(Find<QToolButton>("SearchButton")->text(), "Видео YouTube");
    ASSERT_EQ(Rows(), found);
    EXPECT_EQ(TitleAt(0), TDemoCatalogue::Instance().SearchVideo(query).front()->Title);
    // The first row's column 2 must contain a colon, as a minutes:seconds text would.
    EXPECT_TRUE(Tree()->model()->index(0, 2).data().toString().contains(':'));

    // Every preview arrives in the cache folder without anyone asking.
    EXPECT_TRUE(
        WaitFor([&] { return int(QDir(ThumbnailFolder()).entryList(QDir::Files).size()) == found; }, 20000));
    // Selecting row 1 must enable both row buttons and fill Image321 with a 160 by 120 picture.
    auto* picture = Find<QLabel>("Image321");
    Tree()->setCurrentIndex(Tree()->model()->index(1, 1));
    EXPECT_TRUE(Find<QPushButton>("btnOpenInBrowser")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("btnAddVideoToDownload")->isEnabled());
    // The picture arrives later, so it is polled with WaitFor instead of being checked right after
    // setCurrentIndex.
    ASSERT_TRUE(WaitFor([&] { return !picture->pixmap().isNull(); }));
    EXPECT_EQ(picture->pixmap().size(), QSize(160, 120));

    // The service's own page opens in the browser.
    Find<QPushButton>("btnOpenInBrowser")->click();
    ASSERT_FALSE(RecordingShell().Calls.empty());
    // The last shell call must target a watch page address.
    EXPECT_TRUE(RecordingShell().Calls.back().Target.contains("/watch?v="));
}

// RuTube, RedTube and Mail.Ru results get their file's address from their
// service on a worker; the row is marked queued once the task is in the list.
TEST_F(VideoList, ResultsOfServicesWithoutAFileAddressAreResolvedThenQueued) {
    const QString query = Query();
    // Modes 3 to 5 share one check, so each round empties the queue and the results first, and
    // SCOPED_TRACE names the mode in any failure.
    for (const char* mode : {"mode3", "mode4", "mode5"}) {
        SCOPED_TRACE(mode);
        DownloadQueue().Clear();
        Form->actSearchResultClearExecute();
        SearchVideo(mode, query);
        ASSERT_GT(Rows(), 0);
        Tree()->setCurrentIndex(Tree()->model()->index(0, 1));
        Tree()->selectionModel()->select(Tree()->currentIndex(),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QString title = TitleAt(0);
        Form->SpeedButton3Click();
        // The queue is polled for up to ten seconds, and any messages shown are printed on failure
        // to tell why nothing was queued.
        ASSERT_TRUE(WaitFor([] { return DownloadQueue().Count() == 1; }, 10000))
            << Messages().join('\n').toStdString();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
        const auto task = DownloadQueue().At(0);
        EXPECT_TRUE(task->SourceURL().startsWith("http")) << task->SourceURL().toStdString();
        EXPECT_TRUE(task->LocalPath().startsWith(Options->DefaultPath));
        EXPECT_TRUE(task->LocalPath().endsWith(".flv"));
        EXPECT_EQ(task->State(), dsQueued);
        ASSERT_TRUE(WaitFor([&] {
            bool hasButton = false;
            QRect rect;
            int image = -1;
            // VideoTreeButtonInfo reports through its reference arguments; only hasButton matters
            // here, while rect and image are scratch.
            Form->VideoTreeButtonInfo(Tree()->model()->index(0, 4), 4, rect, hasButton, image);
            return !hasButton;
        }));
        // Marking the row queued must not change its title.
        EXPECT_EQ(TitleAt(0), title);
    }
}

TEST_F(VideoList, SiteVideoIsQueuedFromItsListAndFromAPastedPage) {
    const QString query = Query();
    SearchVideo("mode1", query);
    ASSERT_GT(Rows(), 0);
    // mode1's search must end with the status line's completion text.
    EXPECT_TRUE(Form->StatusText().endsWith("завершен."));
    Tree()->setCurrentIndex(Tree()->model()->index(0, 1));
    Tree()->selectionModel()->select(Tree()->currentIndex(),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Form->SpeedButton3Click();
    // Here the task is checked at once, with no polling.
    ASSERT_EQ(DownloadQueue().Count(), 1);
    const auto task = DownloadQueue().At(0);
    EXPECT_TRUE(task->SourceURL().contains("/assets/videos/"));
    EXPECT_TRUE(task->LocalPath().startsWith(Options->DefaultPath));
    EXPECT_TRUE(task->LocalPath().endsWith(".flv"));
    EXPECT_EQ(task->State(), dsQueued);
    // Queued: the row keeps no download button.
    QRect rect;
    bool hasButton = false;
    int image = -1;
    Form->VideoTreeButtonInfo(Tree()->model()->index(0, 4), 4, rect, hasButton, image);
    EXPECT_FALSE(hasButton);

    const TDemoCatalogue& demo = TDemoCatalogue::Instance();
    const standin::TDemoVideo* shown = nullptr;
    const standin::TDemoVideo* withdrawn = nullptr;
    for (const auto& v : demo.Videos())
        (v.Licensed ? shown : withdrawn) = &v;
    const QString site = "http://" + ServiceHosts().Host(hkVKSite);
    // A pasted page address is built from the site host plus video<owner>_<id>; for owner 5 and id
    // 12 that is /video5_12. It queues that video directly.
    Search(site + QString("/video%1_%2").arg(shown->OwnerId).arg(shown->Id));
    ASSERT_EQ(DownloadQueue().Count(), 2);
    EXPECT_TRUE(DownloadQueue().At(1)->SourceURL().endsWith("/video/" + shown->VTag + ".flv"));
    EXPECT_EQ(History(), QStringList{query}) << "a pasted address stays out of the history";

    // A withdrawn video queues nothing and shows only the withdrawal message.
    Search(site + QString("/video%1_%2").arg(withdrawn->OwnerId).arg(withdrawn->Id));
    EXPECT_EQ(DownloadQueue().Count(), 2);
    EXPECT_EQ(Messages(), QStringList{"Это видео изъято из публичного доступа."});
}

TEST_F(VideoList, PastedVideoListJoinsTheSiteResults) {
    // Pasting the account's own video list address must switch the mode to smVideoVk.
    Search(TVKApi::OwnVideoAddress());
    EXPECT_EQ(Form->SearchMode(), smVideoVk);
    const TDemoCatalogue& demo = TDemoCatalogue::Instance();
    // The row count is taken from the catalogue's list for the account's user.
    EXPECT_EQ(Rows(), int(demo.UserVideo(demo.Account().UserId).size()));
    Tree()->setCurrentIndex(Tree()->model()->index(0, 1));
    Find<QPushButton>("btnOpenInBrowser")->click();
    ASSERT_FALSE(RecordingShell().Calls.empty());
    EXPECT_TRUE(RecordingShell().Calls.back().Target.startsWith("http://" + ServiceHosts().Host(hkVKSite) +
                                                                "/video"));
}

TEST(VideoPicture, BrokenOrHostilePicturesAreNotDecoded) {
    QTemporaryDir dir;
    // Each case writes its bytes into the temporary folder and returns the path, so
    // DecodeThumbnail reads real files.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // A valid 120 by 90 JPEG; its decoded size must equal kThumbnailSize.
    const QByteArray jpeg = standin::MakeJpegPicture(120, 90, 7);
    // A PNG header that claims a picture far larger than any preview.
    static const char header[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x02\0\0\0";
    // sizeof counts the literal's terminating zero, hence the minus one. Taking the length from
    // sizeof rather than strlen keeps the embedded zero bytes.
    QByteArray huge(header, sizeof header - 1);
    huge.append(QByteArray(4, '\0')); // the header's checksum
    // missing.jpg is never written, so that case covers a path with no file behind it.
    struct {
        QString Path;
        bool Decoded;
    } cases[] = {
        {write("good.jpg", jpeg), true},      {write("text.jpg", "<html>Not found</html>"), false},
        {write("huge.jpg", huge), false},     {write("cut.jpg", jpeg.left(jpeg.size() / 2)), false},
        {dir.filePath("missing.jpg"), false},
    };
    for (const auto& c : cases) {
        const QImage image = DecodeThumbnail(c.Path);
        EXPECT_EQ(!image.isNull(), c.Decoded) << c.Path.toStdString();
        if (c.Decoded) {
            // Only the whole JPEG must decode, and it must come out at kThumbnailSize.
            EXPECT_EQ(image.size(), kThumbnailSize);
        }
    }
}

} // namespace
