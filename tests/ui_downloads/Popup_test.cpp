// Notifications: stacking, the two kinds and their buttons, the setting that
// turns them off.
#include "UiTestEnv.h"

#include "core/Options.h"
#include "downloads/DownloadQueue.h"
#include "support/TestSeams.h"
#include "ui/popup/PopupForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace sonaris::test {
namespace {

// Each test starts with no popups on screen, because the teardown closes every popup and then
// waits until the open count is zero, so the stacking positions of one test never begin above
// popups that another test left behind.
class PopupTest : public TUiTest {
protected:
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TPopupFrm*>(w))
                w->close();
        // The count is polled instead of checked at once because a closed popup may still be
        // counted for a short while after close() returns.
        EXPECT_TRUE(WaitFor([] { return TPopupFrm::OpenPopupCount() == 0; }));
        TUiTest::TearDown();
    }
    static QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // A QPointer becomes null when the popup object is destroyed. Waiting for that means the next
    // popup is placed only after the closed one has really gone.
    static void CloseAndWait(TPopupFrm* popup) {
        QPointer<TPopupFrm> watch(popup);
        popup->close();
        ASSERT_TRUE(WaitFor([&] { return watch.isNull(); }));
    }
};

// Qt's geometry().bottom() is y + height - 1. With h = 100 and an area bottom of 1079, the first
// popup's y is 980, the second's is 880 and the third's is 780.
TEST_F(PopupTest, PopupsStackUpwardsAndRestartAtTheBottomWhenAllHaveClosed) {
    const QRect area = Area();
    TPopupFrm* first = ShowDownloadedPopup(Dir() + "a.mp3", 60000);
    TPopupFrm* second = ShowDownloadedPopup(Dir() + "b.mp3", 60000);
    TPopupFrm* third = ShowLinkPopup("http://files.standin.invalid/c.mp3", 60000);
    ASSERT_TRUE(first && second && third);
    // One height is used for all three, so the test expects the link popup and the finished-file
    // popup to be the same height.
    const int h = first->height();
    EXPECT_EQ(first->geometry().bottom(), area.bottom());
    EXPECT_EQ(first->geometry().right(), area.right());
    EXPECT_EQ(second->y(), first->y() - h);
    EXPECT_EQ(third->y(), first->y() - 2 * h);
    EXPECT_EQ(third->geometry().right(), area.right());
    EXPECT_EQ(TPopupFrm::OpenPopupCount(), 3);

    // A closed popup frees no place: the next goes above the highest.
    CloseAndWait(first);
    // Closing the lowest popup leaves the stack count unchanged. The fourth therefore goes one
    // height above the third and does not fill the freed corner.
    TPopupFrm* fourth = ShowDownloadedPopup(Dir() + "d.mp3", 60000);
    EXPECT_EQ(fourth->y(), third->y() - h);
    EXPECT_EQ(second->y(), area.bottom() + 1 - 2 * h) << "the others stay where they are";

    CloseAndWait(second);
    CloseAndWait(third);
    CloseAndWait(fourth);
    // The stack count goes back to zero only once every popup has closed, and only then does a new
    // popup start again in the bottom corner.
    EXPECT_EQ(TPopupFrm::PopupStackCount(), 0);
    TPopupFrm* again = ShowDownloadedPopup(Dir() + "e.mp3", 60000);
    EXPECT_EQ(again->geometry().bottom(), area.bottom());
}

// A 50 ms lifetime is short enough that the popup's own timer closes it within the wait. It is a
// frameless tool window that stays on top.
TEST_F(PopupTest, PopupClosesWhenItsTimeIsUp) {
    QPointer<TPopupFrm> popup = ShowDownloadedPopup(Dir() + "a.mp3", 50);
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(popup->windowType(), Qt::Tool);
    EXPECT_TRUE(WaitFor([&] { return popup.isNull(); }));
    EXPECT_EQ(TPopupFrm::OpenPopupCount(), 0);
}

// With UsePopupSignal off, both show functions return nullptr. Nothing is queued and nothing is
// counted.
TEST_F(PopupTest, NothingIsShownWhilePopupsAreOff) {
    AppOptions().UsePopupSignal = false;
    EXPECT_EQ(ShowDownloadedPopup(Dir() + "a.mp3", 60000), nullptr);
    EXPECT_EQ(ShowLinkPopup("http://files.standin.invalid/a.mp3", 60000), nullptr);
    EXPECT_EQ(TPopupFrm::OpenPopupCount(), 0);
    EXPECT_EQ(TPopupFrm::PopupStackCount(), 0);
    EXPECT_EQ(DownloadQueue().Count(), 0);
}

// The text shows only the file name after the heading and drops the folder part. The open button
// receives the full path.
TEST_F(PopupTest, FinishedFilePopupFitsItsTextAndOpensTheFile) {
    TPopupFrm* popup = ShowDownloadedPopup(Dir() + "folder/a.mp3", 60000);
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->PlayBtn->isVisible());
    EXPECT_FALSE(popup->DwnldBtn->isVisible());
    EXPECT_FALSE(popup->RichView1->isVisible());
    EXPECT_TRUE(popup->RVfade->text().contains("Файл закачан:"));
    EXPECT_TRUE(popup->RVfade->text().contains("a.mp3"));
    EXPECT_FALSE(popup->RVfade->text().contains("folder"));
    // A short name still leaves room for the heading plus 100 pixels.
    const QFontMetrics metrics(popup->DwnldBtn->font());
    // The heading is measured in the download button's font, even though that button is hidden in
    // this kind of popup.
    EXPECT_EQ(popup->width(), metrics.horizontalAdvance("Файл закачан:") + 100);

    QPointer<TPopupFrm> watch(popup);
    // The click is recorded as a single OpenFile shell call, and after it the popup closes itself.
    QTest::mouseClick(popup->PlayBtn, Qt::LeftButton);
    ASSERT_EQ(RecordingShell().Calls.size(), 1u);
    EXPECT_EQ(RecordingShell().Calls[0].Kind, "OpenFile");
    EXPECT_EQ(RecordingShell().Calls[0].Target, Dir() + "folder/a.mp3");
    EXPECT_TRUE(WaitFor([&] { return watch.isNull(); }));
}

// The queue already holds one task, so the link is expected to be added at index 1. Because
// clip.flv already exists in the default path, the new task is expected to be saved as clip1.flv.
TEST_F(PopupTest, LinkPopupQueuesTheLinkAtTheEndAndPlaysTheSignal) {
    AddTask("first.mp3", dsDone);
    AppOptions().DefaultPath = Dir() + "video/";
    AppOptions().SoundVolume = 4;
    WriteFile(Dir() + "video/clip.flv", 10); // the new task gets a name of its own
    // The query part contains markup, so the test can check that the label shows the link as
    // literal text.
    const QString link = "http://files.standin.invalid/media/clip.flv?<b>x</b>";
    TPopupFrm* popup = ShowLinkPopup(link, 60000);
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->PlayBtn->isVisible());
    EXPECT_TRUE(popup->DwnldBtn->isVisible());
    EXPECT_FALSE(popup->RVfade->text().contains("<b>")) << "the link is shown as text, not markup";
    // The label is at least as wide as the whole link's advance, so the link is not cut off.
    EXPECT_GE(popup->RVfade->width(), QFontMetrics(popup->RVfade->font()).horizontalAdvance(link));

    QPointer<TPopupFrm> watch(popup);
    QTest::mouseClick(popup->DwnldBtn, Qt::LeftButton);
    ASSERT_EQ(DownloadQueue().Count(), 2);
    const auto task = DownloadQueue().At(1);
    EXPECT_EQ(task->SourceURL(), link);
    EXPECT_EQ(task->LocalPath(), Dir() + "video/clip1.flv");
    EXPECT_EQ(task->State(), dsQueued);
    ASSERT_EQ(FSignals->Played.size(), 1u);
    EXPECT_EQ(FSignals->Played[0].first, sgLinkAdded);
    // A SoundVolume setting of 4 is expected to reach the player as 0.4.
    EXPECT_DOUBLE_EQ(FSignals->Played[0].second, 0.4);
    EXPECT_TRUE(WaitFor([&] { return watch.isNull(); }));

    // Without sound signals the link is still queued, silently.
    AppOptions().UseAudioSignal = false;
    // With UseAudioSignal off, the click still queues the link as the third task, but no further
    // sound is recorded.
    QTest::mouseClick(ShowLinkPopup(link, 60000)->DwnldBtn, Qt::LeftButton);
    EXPECT_EQ(DownloadQueue().Count(), 3);
    EXPECT_EQ(FSignals->Played.size(), 1u);
}

} // namespace
} // namespace sonaris::test
