/*
 * Tests the information hub TInfoFrm against a local test server (StandInTest): the artist, album,
 * similar-track and lyrics windows it opens, when it reuses a window for a repeated request, and
 * what those windows show and send. Lookups run asynchronously, so tests poll with WaitFor on the
 * status bar text or on the hub's window count per branch. Prompts and opened links go through the
 * scripted seams and are read back from their records. Later tests close a window during its
 * lookup, load unusable pictures and check how the track list is painted.
 */
#include "info/LastFmClient.h"
#include "net/StandInFixture.h"
#include "support/TestSeams.h"
#include "ui/UiTestSupport.h"
#include "ui/info/AuthorForm.h"
#include "ui/info/CategoryPanel.h"
#include "ui/info/DiscInfoForm.h"
#include "ui/info/InfoForm.h"
#include "ui/info/InfoPictures.h"
#include "ui/info/InfoTrackList.h"
#include "ui/info/LyricForm.h"
#include "ui/info/SimilarTrackForm.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTreeWidget>

namespace sonaris {
namespace {

class InfoWindows : public test::StandInTest {
protected:
    // The order matters: the base fixture starts the server first. Options, the artist cache and
    // the seam records are then reset so nothing cached or recorded earlier leaks in, and only
    // after that is the hub built.
    void SetUp() override {
        StandInTest::SetUp();
        test::InitTestOptions(Data);
        ArtistCache().Clear();
        test::ScriptedDialogs().Clear();
        test::RecordingShell().Calls.clear();
        Hub = std::make_unique<TInfoFrm>();
    }
    void TearDown() override {
        // Lookups still running end before the stand-in goes.
        Hub.reset();
        // A predicate that is never true makes this a 50 ms pause that keeps processing events.
        test::WaitFor([] { return false; }, 50);
        StandInTest::TearDown();
    }
    // Waits up to 20 s for the status bar to show the ready text. Failures are non-fatal
    // expectations, so the returned pointer may be null.
    TForm5* OpenArtist(const QString& name) {
        Hub->ShowArtist(name);
        auto* window = dynamic_cast<TForm5*>(Hub->CurrentWindow());
        EXPECT_TRUE(window);
        EXPECT_TRUE(test::WaitFor([&] { return window->StatusBar1->currentMessage() == "Готово"; }, 20000));
        return window;
    }
    // Waits until the branch holds exactly count windows, then returns the current window cast to
    // T, or null if it is some other type.
    template <class T> T* WaitForWindow(TInfoBranch branch, int count = 1) {
        EXPECT_TRUE(test::WaitFor([&] { return Hub->Windows(branch).size() == count; }, 20000));
        return dynamic_cast<T*>(Hub->CurrentWindow());
    }
    // Counts the requests the server received for the host that ServiceHosts maps key to.
    int RequestsTo(const QString& key) const {
        return int(Server.RequestsTo(ServiceHosts().Host(key)).size());
    }

    QTemporaryDir Data;
    std::unique_ptr<TInfoFrm> Hub;
};

// The lowercase query gives a capitalised caption, and asking again with that caption reuses the
// window. An all-capitals query opens a second window instead. The search button's link reaches
// the recording shell with the artist text percent-encoded.
TEST_F(InfoWindows, ArtistWindowShowsEverythingAndIsReusedByItsCaption) {
    TForm5* window = OpenArtist("кино");
    EXPECT_EQ(window->windowTitle(), "Кино");
    EXPECT_EQ(Hub->VirtualStringTree1->topLevelItem(ibArtists)->child(0)->text(0), "Кино");
    EXPECT_GE(window->VirtualButtonTree1->RowCount(), 6);
    EXPECT_TRUE(window->RichEdit1->toPlainText().contains("отечественный исполнитель"));
    ASSERT_EQ(window->ArtistsList->count(), 5);
    EXPECT_FALSE(window->ArtistsList->item(4)->icon().isNull());
    ASSERT_EQ(window->AlbumsList->count(), 2);
    EXPECT_FALSE(window->AlbumsList->item(1)->icon().isNull());
    EXPECT_FALSE(window->Image1->pixmap().isNull());
    EXPECT_TRUE(window->CategoryPanel1->Collapsed());

    Server.ClearRequests();
    Hub->ShowArtist("Кино");
    EXPECT_EQ(Hub->CurrentWindow(), window);
    EXPECT_EQ(Hub->Windows(ibArtists).size(), 1);
    // Another letter case is another window.
    TForm5* upper = OpenArtist("КИНО");
    EXPECT_EQ(Hub->Windows(ibArtists).size(), 2);
    EXPECT_NE(upper, window);

    window->SearchButtonClick();
    ASSERT_EQ(test::RecordingShell().Calls.size(), 1u);
    EXPECT_EQ(test::RecordingShell().Calls[0].Target,
              "http://yandex.ru/yandsearch?text=%C3%F0%F3%EF%EF%E0+%EA%E8%ED%EE&clid=472915");
}

TEST_F(InfoWindows, UnknownArtistSaysSoAndClosesItsWindow) {
    Hub->ShowArtist("Нет такой группы");
    auto* window = dynamic_cast<TForm5*>(Hub->CurrentWindow());
    ASSERT_TRUE(test::WaitFor([] { return !test::ScriptedDialogs().Asked().empty(); }, 20000));
    EXPECT_EQ(test::ScriptedDialogs().Asked()[0].Text, kArtistNotFound);
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(window->Artist(), nullptr);
}

// The values checked fit this rule: CategoryPanel3 becomes the group height minus 340 from 540 up,
// and 260 below that. So 600 gives 260, 540 gives 200 and 539 gives 260.
TEST_F(InfoWindows, PanelGroupResizeRule) {
    TForm5 window(Hub.get());
    window.PanelGroupResized(600);
    EXPECT_EQ(window.CategoryPanel3->height(), 260);
    window.PanelGroupResized(539);
    EXPECT_EQ(window.CategoryPanel3->height(), 260);
    window.PanelGroupResized(540);
    EXPECT_EQ(window.CategoryPanel3->height(), 200);

    // Shown, the rule follows the window without making it grow.
    window.resize(800, 700);
    window.show();
    // A 100 ms pause with event processing lets the layout settle before sizes are read.
    test::WaitFor([] { return false; }, 100);
    EXPECT_EQ(window.height(), 700);
    EXPECT_EQ(window.CategoryPanel3->height(), window.CategoryPanelGroup1->height() - 340);
}

// Clicking the first album item opens its window. Asking for the same album again reuses that
// window without another request to the hkLastFm host. The album button sends the caption and one
// "artist title" line per track through OnAlbumSearch.
TEST_F(InfoWindows, AlbumFromTheArtistWindowOnceAndItsSearch) {
    TForm5* artist = OpenArtist("Queen");
    emit artist->AlbumsList->itemClicked(artist->AlbumsList->item(0));
    auto* album = WaitForWindow<TDiscInfo>(ibAlbums);
    ASSERT_TRUE(album);
    EXPECT_EQ(album->windowTitle(), "Queen [Greatest Hits]");
    EXPECT_EQ(album->ArtistLabel->text(), "Queen");
    EXPECT_EQ(album->DiscLabel->text(), "Greatest Hits");
    const int tracks = album->VirtualButtonTree1->RowCount();
    EXPECT_GE(tracks, 4);
    EXPECT_FALSE(album->Image1->pixmap().isNull());

    Server.ClearRequests();
    Hub->ShowAlbum(album->Album());
    EXPECT_EQ(Hub->CurrentWindow(), album);
    EXPECT_EQ(RequestsTo(hkLastFm), 0);

    QString caption;
    QStringList lines;
    Hub->OnAlbumSearch = [&](const QString& c, const QStringList& l) {
        caption = c;
        lines = l;
    };
    test::Press(album, "AdvGlowButton1");
    EXPECT_EQ(caption, "Queen [Greatest Hits]");
    EXPECT_EQ(lines.size(), tracks);
    EXPECT_EQ(lines[0], "Queen Bohemian Rhapsody");

    // The album known to the older service only.
    Hub->ShowAlbum(ViewOfArtist(*artist->Artist()).Albums[1]);
    // The second album is expected in a second window with as many tracks as the first.
    auto* live = WaitForWindow<TDiscInfo>(ibAlbums, 2);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->windowTitle(), "Queen [Live]");
    EXPECT_EQ(live->VirtualButtonTree1->RowCount(), tracks);
}

// Ten rows are expected. The second button sits 8 pixels past the first one's edge, since right()
// + 1 is the first pixel beyond it.
TEST_F(InfoWindows, SimilarTracksRowsAndTheirActions) {
    Hub->ShowSimilarTracks("Кино", "Группа крови");
    auto* similar = WaitForWindow<TSimilarTrckFrm>(ibSimilar);
    ASSERT_TRUE(similar);
    EXPECT_EQ(similar->windowTitle(), "Кино - Группа крови");
    ASSERT_EQ(similar->VirtualStringTree1->RowCount(), 10);
    EXPECT_EQ(similar->AdvGlowButton2->x(), similar->AdvGlowButton1->geometry().right() + 1 + 8);

    // The lyrics cell of a row opens that row's lyrics.
    const QString artist = similar->VirtualStringTree1->Artist(3),
                  title = similar->VirtualStringTree1->Title(3);
    // Clicking column 3 of row 3 opens a lyrics window titled with that row's artist and title.
    similar->VirtualStringTree1->ClickCell(3, 3);
    auto* lyrics = WaitForWindow<TLyricFrm>(ibLyrics);
    ASSERT_TRUE(lyrics);
    EXPECT_EQ(lyrics->windowTitle(), artist + " - " + title);
    EXPECT_TRUE(lyrics->RichEdit1->toPlainText().startsWith(title));

    // The popup menu acts on the window's own track, not on a row.
    Hub->ShowSimilarTracks("Кино", "Группа крови");
    // N3 is triggered after the repeated request makes this window current again. It opens a
    // second lyrics window for the window's own track.
    similar->findChild<QAction*>("N3")->trigger();
    auto* own = WaitForWindow<TLyricFrm>(ibLyrics, 2);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->windowTitle(), "Кино - Группа крови");

    // The search cell asks the main window to search.
    QString query;
    Hub->OnSearch = [&](const QString& q) { query = q; };
    similar->VirtualStringTree1->ClickCell(0, 2);
    EXPECT_EQ(query, similar->VirtualStringTree1->Artist(0) + " - " + similar->VirtualStringTree1->Title(0));
}

// The repeated identical request reuses its window and makes one request in all. With a status 500
// fault, the differently cased request is tried three times, so the count goes from 1 to 4, and
// its window opens empty.
TEST_F(InfoWindows, LyricsOnceAndAfterThreeFailures) {
    Hub->ShowLyrics("кино", "кукушка");
    ASSERT_TRUE(WaitForWindow<TLyricFrm>(ibLyrics));
    Hub->ShowLyrics("кино", "кукушка");
    EXPECT_EQ(Hub->Windows(ibLyrics).size(), 1);
    EXPECT_EQ(RequestsTo(hkLyrics), 1);

    standin::TFault fault;
    fault.Status = 500;
    AddFault(fault);
    Hub->ShowLyrics("Кино", "Кукушка");
    auto* failed = WaitForWindow<TLyricFrm>(ibLyrics, 2);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->RichEdit1->toPlainText().isEmpty());
    EXPECT_EQ(RequestsTo(hkLyrics), 4);
}

// Two answers are scripted: the artist, then an empty title. The empty answer stops the prompts
// with nothing pending and no lyrics window, and both prompts are recorded in order.
TEST_F(InfoWindows, PromptsAskInOrderAndStopWhenEmpty) {
    test::ScriptedDialogs().AnswerText("Кино");
    test::ScriptedDialogs().AnswerText("");
    Hub->SpeedButton3Click();
    const auto& asked = test::ScriptedDialogs().Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Caption, "Получение текста трека");
    EXPECT_EQ(asked[0].Text, "Пожалуйста, введите имя исполнителя или группы");
    EXPECT_EQ(asked[1].Text, "Пожалуйста, введите название трека");
    EXPECT_EQ(Hub->PendingCount(), 0);
    EXPECT_TRUE(Hub->Windows(ibLyrics).isEmpty());

    // Selecting a branch node leaves the current window.
    test::ScriptedDialogs().AnswerText("Кино");
    // One answer is scripted for SpeedButton1. The window it opens stays current after a branch
    // node in the hub's tree is selected.
    Hub->SpeedButton1Click();
    QWidget* current = Hub->CurrentWindow();
    ASSERT_TRUE(current);
    Hub->VirtualStringTree1->setCurrentItem(Hub->VirtualStringTree1->topLevelItem(ibAlbums));
    EXPECT_EQ(Hub->CurrentWindow(), current);
}

// A 200 ms delay keeps the artist lookup running while its window and then the hub are destroyed.
// After a one-second pause no dialog may have been recorded.
TEST_F(InfoWindows, ClosingAWindowWhileItsLookupRunsIsSafe) {
    standin::TFault slow;
    slow.DelayMs = 200;
    AddFault(slow);
    Hub->ShowArtist("Кино");
    delete Hub->CurrentWindow();
    Hub.reset();
    // The lookup ends after its current request and tells nobody.
    test::WaitFor([] { return false; }, 1000);
    EXPECT_TRUE(test::ScriptedDialogs().Asked().empty());
}

// Each unusable path must give exactly the default picture at the requested size: an empty path, a
// missing file, a file that is not a valid PNG, and a BMP whose header claims a huge size.
TEST_F(InfoWindows, BrokenOrHugePicturesShowTheDefault) {
    const QPixmap fallback = DefaultInfoPicture(QSize(64, 64));
    QFile broken(Data.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG\r\n\x1a\nnot really");
    broken.close();
    // A header that claims 60000 x 60000 pixels.
    QFile huge(Data.filePath("huge.bmp"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    QByteArray bmp("BM");
    bmp += QByteArray(12, '\0');
    const qint32 header[] = {40, 60000, 60000, 24 << 16 | 1};
    bmp += QByteArray(reinterpret_cast<const char*>(header), sizeof header) + QByteArray(24, '\0');
    huge.write(bmp);
    huge.close();
    for (const QString& path : {QString(), Data.filePath("missing.png"), broken.fileName(), huge.fileName()})
        EXPECT_EQ(LoadInfoPicture(path, QSize(64, 64)).toImage(), fallback.toImage()) << path.toStdString();
}

// Row 0 is selected and focused, row 1 is plain. In each, the first non-white column must be 16 to
// 18 pixels from the cell's left edge. Every pixel must be white, a grey, or no lighter than the
// text colour, which shows that no highlight or focus frame is painted.
TEST_F(InfoWindows, TrackListTextLeavesRoomForTheIconAndTheFocusedSelectionIsWhite) {
    TInfoTrackList list({{"Исполнитель", 150, ifArtist}, {"Название", 150, ifTitle}});
    TFMTrack track;
    track.Artist = "Кино";
    track.Title = "Кукушка";
    list.SetTracks({track, track});
    list.resize(400, 120);
    list.show();
    // Activating the window and focusing the list makes row 0 paint in the focused state under
    // test.
    QApplication::setActiveWindow(&list);
    list.setFocus();
    list.setCurrentIndex(list.model()->index(0, 0));
    ASSERT_TRUE(test::WaitFor([&] { return list.hasFocus(); }, 2000));
    const QImage image = list.viewport()->grab().toImage();
    const QColor text = list.palette().color(QPalette::Active, QPalette::Text);
    for (int row : {0, 1}) { // selected and focused, then a plain row
        SCOPED_TRACE(row);
        const QRect cell = list.visualRect(list.model()->index(row, 0));
        int left = -1;
        // Scans column by column, top to bottom, and stops at the first non-white pixel.
        for (int x = cell.left(); x < cell.right() && left < 0; ++x)
            for (int y = cell.top(); y <= cell.bottom() && left < 0; ++y)
                if (image.pixelColor(x, y) != Qt::white)
                    left = x - cell.left();
        EXPECT_GE(left, 16) << "the text starts after the icon's room";
        EXPECT_LE(left, 18);
        // Nothing but white and shades of the text colour: no highlight, no focus frame.
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                const QColor c = image.pixelColor(x, y);
                ASSERT_TRUE(c == Qt::white || (c.red() == c.green() && c.green() == c.blue()) ||
                            c.lightness() <= text.lightness())
                    << x << "," << y << " " << c.name().toStdString();
            }
    }
}

} // namespace
} // namespace sonaris
