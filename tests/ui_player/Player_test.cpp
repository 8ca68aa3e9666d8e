// The player window following real downloads: waiting for the queue, playing
// while the file grows, the download mark, seeking by dragging, cancel and
// keep, a second pre-listen, and the track that cannot be found.
#include "PlaybackTestFiles.h"
#include "UiTestEnv.h"

#include "catalogue/VKAudio.h"
#include "core/ServiceHosts.h"
#include "downloads/DLItemProcess.h"
#include "downloads/DownloadQueue.h"
#include "downloads/Scheduler.h"
#include "playback/AudioEngine.h"
#include "playback/AudioStream.h"
#include "standin/StandIn.h"
#include "support/TestSeams.h"
#include "ui/controls/RangeSlider.h"
#include "ui/player/Cadenzor.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace sonaris::test {
namespace {

// Slider values are in thousandths of this value: a slider value v corresponds to a stream
// position of v * 1000 bytes.
constexpr std::int64_t kSecond = std::int64_t(kOutputRate) * kBytesPerFrame;

class PlayerTest : public TUiTest {
protected:
    // A local server answers for the service hosts and serves a 5 s, 440 Hz tone at /tone.mp3. The
    // download item timeouts are set to 5000 and 5000 before any task runs.
    void SetUp() override {
        TUiTest::SetUp();
        FServer.Start();
        ServiceHosts().AddConnectTo(FServer.ConnectToAll());
        TDLItemProcess::SetTimeouts(5000, 5000);
        FTone = ToneMp3(440, 5.0);
        FServer.PutFile("/tone.mp3", FTone, "audio/mpeg");
        FPlayer = std::make_unique<TCadenzor>();
    }
    // The player goes first. The queue is then cleared and running jobs are awaited before the
    // host routing is removed and the server stops.
    void TearDown() override {
        FPlayer.reset();
        DownloadQueue().Clear();
        EXPECT_TRUE(WaitIdle());
        ServiceHosts().ClearConnectTo();
        FServer.Stop();
        TUiTest::TearDown();
    }
    // Every task downloads the same tone. Only the local file name differs.
    std::shared_ptr<TDLInfo> Queue(const QString& name) {
        return TDLInfo::AddDownload("http://" + standin::kFilesHost + "/tone.mp3", Dir() + name, dsQueued);
    }
    // The tone arrives at 128 kbit/s, about as fast as it plays.
    void Throttle() {
        standin::TFault fault;
        fault.Host = standin::kFilesHost;
        // 16000 bytes per second is 128000 bits per second, the tone's 128 kbit/s, so the download
        // keeps roughly level with playback.
        fault.BytesPerSecond = 16000;
        FServer.AddFault(fault);
    }
    template <class T> T* Control(const char* name) { return FPlayer->findChild<T*>(name); }
    TRangeSlider* Slider() { return Control<TRangeSlider>("AdvRangeSlider1"); }
    // This uses isHidden rather than isVisible, so the answer depends only on the control itself
    // and not on whether the window is shown.
    bool Shown(const char* name) { return !Control<QWidget>(name)->isHidden(); }

    TAudioEngine FEngine;
    standin::TStandIn FServer;
    QByteArray FTone;
    std::unique_ptr<TCadenzor> FPlayer;
};

TEST_F(PlayerTest, PlaysADownloadWhileItArrivesAndCompletesTheMarkAtTheEnd) {
    Throttle();
    auto task = Queue("growing.mp3");
    FPlayer->StartPrelisten(QString(), QString(), task);
    EXPECT_TRUE(FPlayer->isVisible());
    EXPECT_TRUE(Shown("AdvGlowButton1") && Shown("AdvGlowButton2"));
    ASSERT_TRUE(WaitFor([&] { return FPlayer->StatusText() == "Ожидание закачки"; }, 2000));
    // Downloads are off after the base setup, so the status must still be waiting 600 ms later.
    // Only StartDownloadWorker starts the transfer.
    QTest::qWait(600);
    EXPECT_EQ(FPlayer->StatusText(), "Ожидание закачки") << "the queue is stopped";

    ASSERT_TRUE(StartDownloadWorker(task));
    ASSERT_TRUE(WaitFor([&] { return FPlayer->Stream() != nullptr; }, 5000));
    EXPECT_EQ(FPlayer->StatusText(), "growing.mp3");
    EXPECT_FALSE(Shown("AdvGlowButton3"));
    EXPECT_TRUE(Shown("AdvGlowButton4"));
    // The slider spans the whole track while only part of it is on disk.
    ASSERT_TRUE(WaitFor([&] { return Slider()->PositionLeft() > 0 && task->State() == dsActive; }, 5000));
    // The maximum is the full five seconds expressed in slider units (kSecond / 1000 each), with a
    // 0.2 s tolerance.
    EXPECT_NEAR(Slider()->Maximum(), 5.0 * kSecond / 1000, 0.2 * kSecond / 1000);
    EXPECT_LT(Slider()->PositionRight(), Slider()->Maximum());
    EXPECT_NE(FPlayer->Stream()->State(), TStreamState::Stopped);

    // Once the download is done, the cancel and keep buttons hide, the download mark reaches the
    // end of the slider, and the pre-listen phase becomes complete.
    ASSERT_TRUE(WaitFor([&] { return task->State() == dsDone; }, 15000));
    ASSERT_TRUE(WaitFor([&] { return !Shown("AdvGlowButton1"); }, 2000));
    EXPECT_FALSE(Shown("AdvGlowButton2"));
    EXPECT_EQ(Slider()->PositionRight(), Slider()->Maximum());
    EXPECT_EQ(FPlayer->Prelisten()->Phase(), ppComplete);
    ASSERT_TRUE(WaitFor([&] { return FPlayer->Stream()->State() == TStreamState::Stopped; }, 8000))
        << "played to the end of the finished file";
    EXPECT_FALSE(FPlayer->Stream()->Failed());
}

// The thumb is pressed at half width and dragged to three quarters, then held for 1200 ms.
TEST_F(PlayerTest, DraggingSeeksOnceOnRelease) {
    auto task = Queue("seek.mp3");
    FPlayer->StartPrelisten(QString(), QString(), task);
    ASSERT_TRUE(StartDownloadWorker(task));
    ASSERT_TRUE(WaitFor([&] { return task->State() == dsDone && FPlayer->Stream(); }, 10000));
    ASSERT_TRUE(WaitFor([&] { return Slider()->Maximum() > 0; }, 2000));
    TRangeSlider* slider = Slider();
    const QPoint middle(slider->width() * 3 / 4, slider->height() / 2);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, slider->height() / 2));
    QTest::mouseMove(slider, middle);
    const int held = slider->PositionLeft();
    QTest::qWait(1200);
    EXPECT_EQ(slider->PositionLeft(), held) << "playback leaves the held thumb alone";
    // While the thumb is held, the stream is still more than a second short of the held point,
    // which shows that no seek happened during the drag.
    EXPECT_LT(FPlayer->Stream()->Position(), std::int64_t(held) * 1000 - kSecond);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, middle);
    // On release the stream jumps to held * 1000 bytes, within 4 bytes.
    EXPECT_NEAR(double(FPlayer->Stream()->Position()), double(held) * 1000, 4.0);
    ASSERT_TRUE(WaitFor([&] { return slider->PositionLeft() > held; }, 3000));
}

TEST_F(PlayerTest, CancelRemovesTheDownloadAndKeepLetsItRun) {
    Throttle();
    auto first = Queue("cancelled.mp3");
    FPlayer->StartPrelisten(QString(), QString(), first);
    ASSERT_TRUE(StartDownloadWorker(first));
    ASSERT_TRUE(WaitFor([&] { return FPlayer->Stream() != nullptr; }, 5000));

    // A second pre-listen silences the first at once.
    auto second = Queue("kept.mp3");
    // Starting a second pre-listen drops the first stream at once, and the pre-listen then follows
    // the second task.
    FPlayer->StartPrelisten(QString(), QString(), second);
    EXPECT_EQ(FPlayer->Stream(), nullptr);
    EXPECT_EQ(FPlayer->Prelisten()->Task(), second);

    FPlayer->StartPrelisten(QString(), QString(), first);
    ASSERT_TRUE(WaitFor([&] { return FPlayer->Stream() != nullptr; }, 5000));
    // The first button cancels: it removes the task from the queue and hides the window, but the
    // partly written file stays on disk.
    QTest::mouseClick(Control<QPushButton>("AdvGlowButton1"), Qt::LeftButton);
    EXPECT_EQ(FPlayer->Stream(), nullptr);
    EXPECT_FALSE(FPlayer->isVisible());
    EXPECT_EQ(DownloadQueue().IndexOf(first.get()), -1);
    EXPECT_TRUE(QFileInfo::exists(Dir() + "cancelled.mp3")) << "the part on disk stays";

    FPlayer->StartPrelisten(QString(), QString(), second);
    ASSERT_TRUE(StartDownloadWorker(second));
    ASSERT_TRUE(WaitFor([&] { return FPlayer->Stream() != nullptr; }, 5000));
    // The second button keeps the task: it ends the pre-listen and hides the window, while the
    // download stays queued and finishes byte for byte equal to the tone.
    QTest::mouseClick(Control<QPushButton>("AdvGlowButton2"), Qt::LeftButton);
    EXPECT_EQ(FPlayer->Stream(), nullptr);
    EXPECT_EQ(FPlayer->Prelisten(), nullptr);
    EXPECT_FALSE(FPlayer->isVisible());
    EXPECT_NE(DownloadQueue().IndexOf(second.get()), -1);
    ASSERT_TRUE(WaitFor([&] { return second->State() == dsDone; }, 15000)) << "the download goes on";
    EXPECT_EQ(ReadFile(Dir() + "kept.mp3"), FTone);
}

TEST_F(PlayerTest, ListeningByNameSearchesOnceThenTellsWhatItFound) {
    int searches = 0;
    TVKAudio probed(1);
    probed.AddFile("Artist", 200, "http://" + standin::kFilesHost + "/tone.mp3", "Known");
    probed.SetBitrateState(bsDone);
    // Find returns the probed track only for the title Known. Every other title falls through to
    // Search.
    FPlayer->Tracks.Find = [&](const QString&, const QString& title) {
        return title == "Known" ? &probed : nullptr;
    };
    FPlayer->Tracks.Search = [&](const QString& artist, const QString& title, std::function<void()> done) {
        ++searches;
        EXPECT_EQ(artist + " " + title, "Artist Missing");
        QTimer::singleShot(700, done); // the search takes longer than a step
    };
    FPlayer->StartPrelisten("Artist", "Missing", nullptr);
    // The missing track triggers a single search. The 1100 ms wait, longer than the 700 ms search
    // delay, shows that no second search follows.
    ASSERT_TRUE(WaitFor([&] { return FPlayer->StatusText() == "Не найден"; }, 3000));
    QTest::qWait(1100);
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(FPlayer->StatusText(), "Не найден");

    // Found, but its bitrate was chosen before: the window says so and follows nothing.
    FPlayer->StartPrelisten("Artist", "Known", nullptr);
    ASSERT_TRUE(WaitFor([&] { return FPlayer->StatusText() == "Выбор битрейта..."; }, 2000));
    EXPECT_EQ(FPlayer->Prelisten()->Task(), nullptr);
    EXPECT_EQ(searches, 1);
}

} // namespace
} // namespace sonaris::test
