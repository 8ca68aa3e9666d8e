// The download list driving real transfers from the in-process stand-in: the
// thread limit, pausing and resuming, coalesced repaints, and a track queued
// through the bitrate probe and the bitrate window to a finished file.
#include "UiTestEnv.h"

#include "catalogue/TrackList.h"
#include "catalogue/VKAudio.h"
#include "core/Dialogs.h"
#include "core/Options.h"
#include "core/ServiceHosts.h"
#include "downloads/ActiveJobs.h"
#include "downloads/DLItemProcess.h"
#include "downloads/DownloadQueue.h"
#include "downloads/TrackDownload.h"
#include "standin/StandIn.h"
#include "support/TestSeams.h"
#include "ui/WidgetDialogs.h"
#include "ui/bitrate/BitrateForm.h"
#include "ui/downloads/DownloadListFrame.h"
#include "ui/downloads/DownloadListModel.h"
#include "ui/popup/PopupForm.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <map>

namespace sonaris::test {
namespace {

QString FileUrl(const QString& path) {
    return "http://" + standin::kFilesHost + path;
}

class DownloadTransfersTest : public TUiTest {
protected:
    void SetUp() override {
        TUiTest::SetUp();
        FServer.Start();
        ServiceHosts().AddConnectTo(FServer.ConnectToAll());
        // Both transfer timeouts are five seconds, shorter than the waits the tests use.
        TDLItemProcess::SetTimeouts(5000, 5000);
        FFrame = std::make_unique<TDownloadListFrame>();
        FFrame->resize(700, 400);
        FFrame->show();
        // The main window's quarter-second timer.
        QObject::connect(&FTimer, &QTimer::timeout, FFrame.get(), [this] { FFrame->Tick(); });
        FTimer.start(250);
    }
    void TearDown() override {
        FTimer.stop();
        AppOptions().DownloadsRunning = false;
        DownloadQueue().Clear();
        EXPECT_TRUE(WaitIdle());
        // Popups raised by finished downloads are top-level windows outside the frame, so they are
        // closed here and waited for, which lets the next test count them from zero.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TPopupFrm*>(w))
                w->close();
        WaitFor([] { return TPopupFrm::OpenPopupCount() == 0; });
        FFrame.reset();
        ServiceHosts().ClearConnectTo();
        FServer.Stop();
        TUiTest::TearDown();
    }
    // Queues one task in the dsQueued state whose source is a generated file of the given length.
    // The tests expect a /gen/N path to yield exactly N bytes, and the file is saved under the
    // test directory with the same name.
    std::shared_ptr<TDLInfo> Queue(qint64 bytes, const QString& name) {
        return TDLInfo::AddDownload(FileUrl(QStringLiteral("/gen/%1/%2").arg(bytes).arg(name)), Dir() + name,
                                    dsQueued);
    }
    // Throttles every response from the files host. Faults add up on the server until ClearFaults
    // removes them.
    void Slow(qint64 bytesPerSecond) {
        standin::TFault fault;
        fault.Host = standin::kFilesHost;
        fault.BytesPerSecond = bytesPerSecond;
        FServer.AddFault(fault);
    }
    // Selects the task's row in the tree, so that actions aimed at the current row act on this
    // task.
    void Focus(const std::shared_ptr<TDLInfo>& task) {
        FFrame->VirtualDownloadList->setCurrentIndex(FFrame->Model()->IndexOf(task.get()));
    }

    standin::TStandIn FServer;
    std::unique_ptr<TDownloadListFrame> FFrame;
    QTimer FTimer;
};

TEST_F(DownloadTransfersTest, AtMostLimitThreadsRunAndTheQueueStartsInListOrder) {
    AppOptions().LimitThreads = 3;
    // At 400000 bytes a second, each 160000-byte file takes about 0.4 s. That keeps several
    // transfers running together long enough for the 5 ms watch to see them.
    Slow(400000);
    std::vector<std::shared_ptr<TDLInfo>> tasks;
    for (int i = 0; i < 10; ++i)
        tasks.push_back(Queue(160000, QStringLiteral("t%1.bin").arg(i)));
    // Moving a task to the top makes it the first to start.
    DownloadQueue().Move(9, 0);

    std::vector<TDLInfo*> started;
    int most = 0;
    QTimer watch;
    // Samples every 5 ms. It records each task in the order it is first seen active, and keeps the
    // peak of both the active row count and the global job counter, so that a job running without
    // an active row still counts.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        int active = 0;
        for (int row = 0; row < DownloadQueue().Count(); ++row) {
            TDLInfo* task = DownloadQueue().At(row).get();
            if (task->State() != dsActive)
                continue;
            ++active;
            if (std::find(started.begin(), started.end(), task) == started.end())
                started.push_back(task);
        }
        most = std::max({most, active, ActiveJobCount.load()});
    });
    watch.start(5);
    QTest::mouseClick(FFrame->DLStartAllBtn, Qt::LeftButton);
    ASSERT_TRUE(WaitFor(
        [&] { return std::all_of(tasks.begin(), tasks.end(), [](auto& t) { return t->State() == dsDone; }); },
        30000));
    watch.stop();
    // Exactly 3, not at most 3: the limit must be both kept and reached.
    EXPECT_EQ(most, 3);
    ASSERT_EQ(started.size(), 10u);
    // Compared against the rows after the move, so the start order must follow the list and not
    // the order in which tasks were added.
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(started[row], DownloadQueue().At(row).get()) << row;
    for (const auto& task : tasks)
        EXPECT_EQ(QFileInfo(task->LocalPath()).size(), 160000);
}

TEST_F(DownloadTransfersTest, PausedTransfersKeepTheirLengthAndResumeFromIt) {
    const qint64 size = 600000;
    // 600000 bytes at 150000 bytes a second takes about four seconds, so reaching 20% (about 0.8
    // s) leaves the transfer well short of the end when it is paused.
    Slow(150000);
    auto task = Queue(size, "song.mp3");
    Focus(task);
    QTest::mouseClick(FFrame->DLStartAllBtn, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return task->Percent() >= 20; }, 10000));

    // The same button toggles, so a second click pauses all transfers.
    QTest::mouseClick(FFrame->DLStartAllBtn, Qt::LeftButton); // "Пауза все"
    ASSERT_TRUE(WaitFor([&] { return !task->HasWorker(); }, 10000));
    const qint64 kept = QFileInfo(task->LocalPath()).size();
    EXPECT_NE(task->State(), dsActive);
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, size);
    EXPECT_NEAR(task->Percent(), 100.0 * kept / size, 1.0) << "the row shows the share on disk";
    EXPECT_TRUE(FFrame->Model()->index(0, 3).data().toString().contains("Пауза"));
    // The predicate never holds, so this only runs the event loop for 600 ms, more than two ticks
    // of the 250 ms timer. A paused queue gets that long to start the task again on its own.
    WaitFor([] { return false; }, 600);
    EXPECT_FALSE(task->HasWorker()) << "a paused queue starts nothing";

    // A double click resumes it while the queue stays paused.
    FServer.ClearFaults();
    FServer.ClearRequests();
    FFrame->VirtualDownloadListDblClick(FFrame->Model()->IndexOf(task.get()));
    ASSERT_TRUE(WaitFor([&] { return task->State() == dsDone; }, 15000));
    const auto requests = FServer.RequestsTo(standin::kFilesHost);
    ASSERT_FALSE(requests.empty());
    // The resume request starts one byte before the length kept on disk. For example, kept =
    // 200000 gives "bytes=199999-".
    EXPECT_EQ(requests.front().Header("Range"), QByteArray("bytes=") + QByteArray::number(kept - 1) + "-");
    // The whole file must equal the generated bytes, so the resumed part neither duplicates nor
    // skips data at the seam.
    EXPECT_EQ(ReadFile(task->LocalPath()), standin::FileBytes(0, size));
}

TEST_F(DownloadTransfersTest, RetryButtonOfAFailedRowStartsItAgain) {
    auto failed = TDLInfo::AddDownload(FileUrl("/gen/50000/r.bin"), Dir() + "r.bin", dsError);
    failed->SetStatusText("Файл не найден");
    auto done = TDLInfo::AddDownload(FileUrl("/gen/10/d.bin"), Dir() + "d.bin", dsDone);
    QTreeView* tree = FFrame->VirtualDownloadList;
    // Column 2 holds the progress cell, where a failed row draws its retry button. The pointer is
    // moved over the cell before the click, as a user's would be.
    auto clickProgress = [&](int row) {
        const QPoint at = tree->visualRect(FFrame->Model()->index(row, 2)).center();
        QTest::mouseMove(tree->viewport(), at);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    clickProgress(1); // a finished row has no button there
    // Clicking the finished row's progress cell reaches no shell call.
    EXPECT_TRUE(RecordingShell().Calls.empty());
    clickProgress(0);
    ASSERT_TRUE(WaitFor([&] { return failed->State() == dsDone; }, 10000));
    EXPECT_EQ(QFileInfo(failed->LocalPath()).size(), 50000);
    EXPECT_FALSE(AppOptions().DownloadsRunning) << "the queue itself stays paused";
}

TEST_F(DownloadTransfersTest, TenFullSpeedTransfersRepaintEachRowAtMostTenTimesASecond) {
    AppOptions().LimitThreads = 10;
    // Each transfer is 24 MiB and unthrottled, so progress changes far more often than ten times a
    // second. Any limit on repaints must come from the model coalescing them.
    const qint64 size = 24 * 1024 * 1024;
    for (int i = 0; i < 10; ++i)
        Queue(size, QStringLiteral("big%1.bin").arg(i));
    std::map<int, int> repaints;
    QObject::connect(FFrame->Model(), &QAbstractItemModel::dataChanged, FFrame.get(),
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         // One dataChanged signal may cover a range of rows, and each row in it is
                         // counted once.
                         for (int row = from.row(); row <= to.row(); ++row)
                             ++repaints[row];
                     });
    // How long the event loop waits between two turns while the transfers run.
    QElapsedTimer clock, gap;
    qint64 longestGap = 0;
    QTimer beat;
    // The beat fires every 10 ms. restart() returns the milliseconds since the previous beat, so
    // the largest value is the longest stretch the event loop was blocked.
    QObject::connect(&beat, &QTimer::timeout, [&] { longestGap = std::max(longestGap, gap.restart()); });
    clock.start();
    gap.start();
    beat.start(10);
    AppOptions().DownloadsRunning = true;
    ASSERT_TRUE(WaitFor(
        [] {
            for (int row = 0; row < DownloadQueue().Count(); ++row)
                if (DownloadQueue().At(row)->State() != dsDone)
                    return false;
            return true;
        },
        60000));
    beat.stop();
    const double seconds = clock.elapsed() / 1000.0;
    for (const auto& [row, count] : repaints)
        EXPECT_LE(count, 10 * seconds + 6) << "row " << row << " in " << seconds << " s";
    // These timings are only recorded and printed, never asserted.
    RecordProperty("seconds", QString::number(seconds).toStdString());
    RecordProperty("longest_event_loop_gap_ms", int(longestGap));
    std::printf("ten transfers of %lld bytes: %.2f s, longest event-loop gap %lld ms\n", size, seconds,
                longestGap);
}

class TrackDownloadTest : public DownloadTransfersTest {
protected:
    // AutoBitrate off means the user is asked to choose, so the real bitrate form appears as a
    // modal window.
    void SetUp() override {
        DownloadTransfersTest::SetUp();
        // The desktop dialogs, so the real bitrate window opens.
        SetDialogs(CreateWidgetDialogs());
        AppOptions().AutoBitrate = false;
        AppOptions().AudioPath = Dir() + "music/";
    }
    void TearDown() override {
        DownloadTransfersTest::TearDown();
        // Restores scripted dialogs only after the base teardown, because tearing down may still
        // raise dialogs while the widget ones are installed.
        SetDialogs(std::make_unique<TScriptedDialogs>());
    }
    // Adds three entries for the same artist, title and 236-second length that differ only in
    // their source file, and returns the last one added.
    TVKAudio* Track() {
        TTrackEvents events;
        events.OnBitrateBefore = DefaultBitrateBefore;
        events.OnBitrateGet = DefaultBitrateGet;
        events.OnBitrateAfter = DefaultBitrateAfter;
        TVKAudio* track = nullptr;
        // 320, 192 and 128 kbit/s for 3:56.
        for (const char* path : {"/gen/9437184", "/gen/5662310", "/gen/3774874"})
            track = FTracks.AddEntry("Кино", "Группа крови", 236, FileUrl(path), events, FNextId);
        return track;
    }
    // Acts on the bitrate window as soon as it is up.
    void WhenBitrateWindow(std::function<void(TFormBitrate&)> act) {
        // Polls instead of waiting, because the form runs modally and blocks the caller. The timer
        // still fires inside the modal loop. The poll is parented to the frame and deletes itself
        // after the first hit, so act runs once.
        auto* poll = new QTimer(FFrame.get());
        QObject::connect(poll, &QTimer::timeout, [poll, act] {
            if (auto* form = qobject_cast<TFormBitrate*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                act(*form);
            }
        });
        poll->start(20);
    }

    TTrackList FTracks;
    int FNextId = 1;
};

TEST_F(TrackDownloadTest, TrackGoesThroughTheProbeAndTheBitrateWindowToAFinishedFile) {
    QStringList items;
    WhenBitrateWindow([&](TFormBitrate& form) {
        for (int i = 0; i < form.ComboBox1->count(); ++i)
            items << form.ComboBox1->itemText(i);
        // The window opens on the largest file.
        EXPECT_TRUE(form.ComboBox1->currentText().startsWith("320 ")) << "the largest file comes first";
        // Picks 192 and confirms with Button2. The task then takes that entry's URL and puts the
        // bitrate in the file name.
        form.ComboBox1->setCurrentIndex(form.ComboBox1->findText("192 ", Qt::MatchStartsWith));
        QTest::mouseClick(form.Button2, Qt::LeftButton);
    });
    // What a double click on the track in the music list does.
    auto task = QueueTrackDownload(Track(), true);
    ASSERT_TRUE(task);
    AppOptions().DownloadsRunning = true;
    ASSERT_TRUE(WaitFor([&] { return task->State() == dsDone; }, 30000));
    // The list is ordered from lowest to highest bitrate, and each item is followed by the track
    // length in brackets.
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[0].startsWith("128 ["));
    EXPECT_TRUE(items[1].startsWith("192 [3:56] "));
    EXPECT_TRUE(items[2].startsWith("320 ["));
    EXPECT_EQ(task->SourceURL(), FileUrl("/gen/5662310"));
    EXPECT_TRUE(task->LocalPath().endsWith("Кино - Группа крови [192].mp3"))
        << task->LocalPath().toStdString();
    EXPECT_EQ(QFileInfo(task->LocalPath()).size(), 5662310);
    // Column 3 is the status text of the row.
    EXPECT_EQ(FFrame->Model()->index(0, 3).data().toString(), "Готово");
    // Told when the file is ready.
    EXPECT_TRUE(WaitFor([] { return TPopupFrm::OpenPopupCount() == 1; }));
    ASSERT_FALSE(FSignals->Played.empty());
    EXPECT_EQ(FSignals->Played.back().first, sgDownloaded);
}

TEST_F(TrackDownloadTest, CancellingTheBitrateWindowRemovesTheTask) {
    // Button3 cancels the window, which removes the task from the queue.
    WhenBitrateWindow([](TFormBitrate& form) { QTest::mouseClick(form.Button3, Qt::LeftButton); });
    TVKAudio* track = Track();
    auto task = QueueTrackDownload(track, true);
    ASSERT_TRUE(task);
    EXPECT_EQ(DownloadQueue().Count(), 1);
    ASSERT_TRUE(WaitFor([] { return DownloadQueue().Count() == 0; }, 15000));
    // Even after cancelling, the track's bitrate probe counts as done.
    EXPECT_EQ(track->BitrateState(), bsDone);
}

} // namespace
} // namespace sonaris::test
