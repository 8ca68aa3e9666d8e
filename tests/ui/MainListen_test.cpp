// Listening from the main window: the quick pre-listen's bitrate probe at
// the window's close, and the listen buttons of the music-information windows.
#include "MainWindowFixture.h"
#include "core/WorkerThread.h"
#include "playback/PreplayMusic.h"
#include "ui/info/AuthorForm.h"
#include "ui/info/InfoForm.h"
#include "ui/player/Cadenzor.h"

#include <QRegularExpression>
#include <QStatusBar>
#include <QThread>

namespace sonaris::test {
namespace {

using MainListen = MainWindowFixture;

// Counts the recorded HEAD requests, which here are the quick listen's bitrate probe asking the
// storage host.
int HeadRequests(const standin::TStandIn& services) {
    const auto requests = services.Requests();
    return int(std::count_if(requests.begin(), requests.end(),
                             [](const standin::TRecordedRequest& r) { return r.Method == "HEAD"; }));
}

TEST_F(MainListen, AQuickListenProbesTheFirstFileAndPlaysItsDownload) {
    SearchAndSelectFirstTrack();
    Form->QuickListen();
    auto* player = Form->findChild<TCadenzor*>();
    // The quick listen finishes later, so the wait polls until the player holds a pre-listen with
    // a task; that task must be the only queued download.
    ASSERT_TRUE(WaitFor([&] { return player->Prelisten() && player->Prelisten()->Task(); }, 10000));
    ASSERT_EQ(DownloadQueue().Count(), 1);
    EXPECT_EQ(player->Prelisten()->Task(), DownloadQueue().At(0));
    // The local file name ends in a bracketed number before ".mp3", the bitrate the probe found.
    EXPECT_TRUE(QRegularExpression(R"(\[\d+\]\.mp3$)").match(DownloadQueue().At(0)->LocalPath()).hasMatch())
        << "named with the probed bitrate: " << DownloadQueue().At(0)->LocalPath().toStdString();
    EXPECT_TRUE(player->isVisible());
}

TEST_F(MainListen, TheQuickListenProbeEndsWithTheWindowAndStartsNothing) {
    SearchAndSelectFirstTrack();
    // The storage host answers the probe's requests too late for any of them.
    standin::TFault late;
    late.PathPrefix = "/u";
    // A 60 s delay on every path under "/u" is far longer than the test waits, so no probe request
    // ever gets an answer.
    late.DelayMs = 60000;
    Services->AddFault(late);
    Services->ClearRequests();

    Form->QuickListen();
    // At least one probe request must have gone out, so the close meets a probe still in flight.
    ASSERT_TRUE(WaitFor([&] { return HeadRequests(*Services) > 0; }, 10000));
    CloseForm();
    EXPECT_EQ(TWorkerThread::Running(), 0) << "the close waited for the probe";
    const int asked = HeadRequests(*Services);
    // The pause and the event pump give any retry left over from the probe time to show up in the
    // request count.
    QThread::msleep(1500);
    QApplication::processEvents();
    EXPECT_EQ(HeadRequests(*Services), asked) << "no attempt after the close";
    EXPECT_EQ(DownloadQueue().Count(), 0);
}

TEST_F(MainListen, TheListenButtonOfAnArtistsTopTrackOpensThePlayerOnIt) {
    TInfoFrm& hub = InfoHub();
    hub.show();
    hub.ShowArtist(FirstArtist());
    auto* window = dynamic_cast<TForm5*>(hub.CurrentWindow());
    ASSERT_TRUE(window);
    // The artist window's rows are read only once its status bar shows its finished text.
    ASSERT_TRUE(WaitFor([&] { return window->StatusBar1->currentMessage() == "Готово"; }, 20000));
    TInfoTrackList* tracks = window->VirtualButtonTree1;
    ASSERT_GE(tracks->RowCount(), 2);

    // Row 1 is used, which is why at least two rows are required.
    ClickCell(tracks, 1, 1); // the title column carries the listen button
    auto* player = Form->findChild<TCadenzor*>();
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->isVisible());
    ASSERT_TRUE(player->Prelisten());
    EXPECT_EQ(player->Prelisten()->Artist(), tracks->Artist(1));
    EXPECT_EQ(player->Prelisten()->Title(), tracks->Title(1));
    hub.hide();
}

} // namespace
} // namespace sonaris::test
