// The queue running: the thread limit, list order, pause and resume, removal
// during a transfer, and never two workers for one task.
#include "DownloadTestEnv.h"

#include "core/Options.h"
#include "downloads/ActiveJobs.h"
#include "downloads/DownloadQueue.h"
#include "downloads/Scheduler.h"
#include "support/TestSeams.h"

#include <QFileInfo>
#include <QTimer>

namespace sonaris::test {
namespace {

using standin::FileBytes;
using standin::TFault;

// Slow adds a bandwidth cap on the server, so transfers last long enough to be watched while they
// run.
class SchedulerTest : public TDownloadTest {
protected:
    void Slow(std::int64_t bytesPerSecond) {
        TFault fault;
        fault.BytesPerSecond = bytesPerSecond;
        FServer.AddFault(fault);
    }
};

// Ten tasks of 60000 to 60009 bytes run under a limit of 3. A 5 ms timer records the highest count
// of running jobs and downloads, and the order in which tasks leave dsQueued.
TEST_F(SchedulerTest, ThreeAtATimeInListOrder) {
    Slow(400000);
    std::vector<std::shared_ptr<TDLInfo>> tasks;
    for (int i = 0; i < 10; ++i)
        tasks.push_back(
            Queue(FileUrl(QStringLiteral("/gen/%1").arg(60000 + i)), QStringLiteral("t%1.bin").arg(i)));
    AppOptions().LimitThreads = 3;
    AppOptions().DownloadsRunning = true;

    int most = 0;
    std::vector<int> startOrder;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Both counters are sampled, so a limit broken in either one raises the maximum.
        most = std::max({most, ActiveJobCount.load(), ActiveDownloads.Count()});
        for (int i = 0; i < 10; ++i)
            if (tasks[size_t(i)]->State() != dsQueued &&
                std::find(startOrder.begin(), startOrder.end(), i) == startOrder.end())
                startOrder.push_back(i);
    });
    watch.start();
    // The timer runs the scheduler repeatedly until Stop. No test code starts a task here.
    TSchedulerTimer scheduler;
    scheduler.Start();
    ASSERT_TRUE(WaitFor(
        [&] { return std::all_of(tasks.begin(), tasks.end(), [](auto& t) { return t->State() == dsDone; }); },
        30000));
    scheduler.Stop();
    // Exactly 3 shows the limit was reached but never passed.
    EXPECT_EQ(most, 3);
    EXPECT_EQ(startOrder, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ReadFile(tasks[size_t(i)]->LocalPath()), FileBytes(0, 60000 + i));
}

// Three gates are checked in turn. DownloadsRunning is off, then one running job already fills a
// limit of 1, then the slot is free and the task starts.
TEST_F(SchedulerTest, NothingStartsWhileTheQueueIsPausedOrFull) {
    auto task = Queue(FileUrl("/gen/100"), "a.bin");
    RunScheduler();
    EXPECT_FALSE(task->HasWorker()) << "DownloadsRunning is off";
    AppOptions().DownloadsRunning = true;
    AppOptions().LimitThreads = 1;
    ActiveJobCount += 1; // a running bitrate probe counts like a download
    RunScheduler();
    EXPECT_FALSE(task->HasWorker());
    ActiveJobCount -= 1;
    RunScheduler();
    EXPECT_TRUE(task->HasWorker());
    WaitIdle();
}

// StopAll clears DownloadsRunning and puts the task back in the queue with a pause text showing
// its percent. Resuming asks for a Range that starts one byte before the end of the partial file.
// For example, a 150000-byte file resumes with bytes=149999-.
TEST_F(SchedulerTest, StopAllPausesAndTheQueueResumesFromTheLength) {
    Slow(300000);
    auto task = Queue(FileUrl("/gen/2000000"), "big.bin");
    StartAll();
    RunScheduler();
    ASSERT_TRUE(WaitFor([&] { return task->Percent() >= 5; }, 10000));
    StopAll();
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(AppOptions().DownloadsRunning);
    EXPECT_EQ(task->State(), dsQueued);
    EXPECT_EQ(task->StatusText(), QStringLiteral("[%1%] Пауза").arg(task->Percent()));
    const qint64 length = QFileInfo(task->LocalPath()).size();
    EXPECT_GT(length, 0);
    EXPECT_LT(length, 2000000);

    // With the fault gone the resume runs at full speed. With the old requests gone, at(0) is the
    // resume request.
    FServer.ClearFaults();
    FServer.ClearRequests();
    EXPECT_TRUE(ToggleStartAll());
    RunScheduler();
    ASSERT_TRUE(WaitFor([&] { return task->State() == dsDone; }, 10000));
    EXPECT_EQ(FServer.Requests().at(0).Header("Range"),
              QByteArray("bytes=") + QByteArray::number(length - 1) + "-");
    EXPECT_EQ(ReadFile(task->LocalPath()), FileBytes(0, 2000000));
}

// A pause followed at once by a start must not add a second worker; the count of jobs stays at 1
// and a direct start is refused. The paused worker goes on to serve the task.
TEST_F(SchedulerTest, PausedTaskStaysPausedAndNeverHasTwoWorkers) {
    Slow(200000);
    auto task = Queue(FileUrl("/gen/1000000"), "pause.bin");
    AppOptions().DownloadsRunning = true;
    RunScheduler();
    ASSERT_TRUE(WaitFor([&] { return task->Percent() >= 2; }, 10000));
    StartTaskAction(task); // pause
    EXPECT_EQ(task->State(), dsStopped);
    // Started again before the worker noticed: no second worker now, one later.
    StartTaskAction(task);
    EXPECT_EQ(ActiveJobCount.load(), 1);
    EXPECT_FALSE(StartDownloadWorker(task));
    // At 200000 bytes a second the file may already be complete, so dsDone is accepted as well as
    // dsActive.
    ASSERT_TRUE(WaitFor([&] { return task->State() == dsActive || task->State() == dsDone; }, 10000));
    StartTaskAction(task, TStartVia::DoubleClick); // pause for good
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(task->State(), dsStopped);
    EXPECT_EQ(task->StatusText(), QStringLiteral("[%1%] Пауза").arg(task->Percent()));
    // Several passes show that the scheduler does not pick up a stopped task.
    for (int i = 0; i < 4; ++i)
        RunScheduler();
    EXPECT_FALSE(task->HasWorker()) << "the scheduler leaves a paused task alone";

    FServer.ClearFaults();
    StartTaskAction(task);
    ASSERT_TRUE(WaitFor([&] { return task->State() == dsDone; }, 10000));
    EXPECT_EQ(ReadFile(task->LocalPath()), FileBytes(0, 1000000));
}

// After the test drops its own reference and the row is removed, the task must be freed within a
// second and leave ActiveDownloads. The transfer must end soon after, and the file must not grow
// afterwards.
TEST_F(SchedulerTest, RemovingATaskDuringItsTransfer) {
    Slow(200000);
    auto task = Queue(FileUrl("/gen/5000000"), "removed.bin");
    ASSERT_TRUE(StartDownloadWorker(task));
    ASSERT_TRUE(WaitFor([&] { return task->Percent() >= 1; }, 10000));
    std::weak_ptr<TDLInfo> weak = task;
    const QString path = task->LocalPath();
    task.reset();
    DownloadQueue().Remove(std::vector<int>{0});
    // A worker may be inside a progress callback and hold the task for that moment only.
    EXPECT_TRUE(WaitFor([&] { return weak.expired(); }, 1000)) << "the worker keeps no reference of its own";
    EXPECT_EQ(ActiveDownloads.Count(), 0);
    ASSERT_TRUE(WaitIdle(2000)) << "the transfer ends at once";
    const qint64 length = QFileInfo(path).size();
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(QFileInfo(path).size(), length) << "nothing is written after the removal";
}

// The start action depends on the state. A finished task opens its file through the shell, a
// failed one is fetched again until done, and a task in dsBitrateBusy gets no worker.
TEST_F(SchedulerTest, StartActionByState) {
    auto done = Queue(FileUrl("/gen/10"), "done.bin", dsDone);
    StartTaskAction(done);
    ASSERT_EQ(RecordingShell().Calls.size(), 1u);
    EXPECT_EQ(RecordingShell().Calls[0].Kind, QStringLiteral("OpenFile"));
    EXPECT_EQ(RecordingShell().Calls[0].Target, done->LocalPath());
    RecordingShell().Calls.clear();

    auto failed = Queue(FileUrl("/gen/10"), "failed.bin", dsError);
    StartTaskAction(failed);
    EXPECT_TRUE(WaitFor([&] { return failed->State() == dsDone; }));
    auto busy = Queue(FileUrl("/gen/10"), "busy.bin", dsBitrateBusy);
    StartTaskAction(busy);
    EXPECT_FALSE(busy->HasWorker());
    WaitIdle();
}

// While the worker waits for headers it checks for no stop request, so EndActiveJobs reports
// false. The task must still be detached at once: it has no worker and is no longer in
// ActiveDownloads.
TEST_F(SchedulerTest, AtCloseAWorkerThatDoesNotEndInTimeIsCutOff) {
    // A server that takes a minute to answer: a worker waiting for the answer
    // notices no request to stop (that is checked as the body flows).
    TFault fault;
    fault.DelayMs = 60000;
    FServer.AddFault(fault);
    auto task = Queue(FileUrl("/gen/100000"), "stuck.bin");
    ASSERT_TRUE(StartDownloadWorker(task));
    ASSERT_TRUE(WaitFor([&] { return FServer.Requests().size() == 1; }, 10000));

    EXPECT_FALSE(EndActiveJobs(20)) << "the worker did not end in time";
    EXPECT_FALSE(task->HasWorker());
    EXPECT_FALSE(ActiveDownloads.Contains(task.get()));
    const TDLState state = task->State();
    const QString status = task->StatusText();
    ASSERT_TRUE(WaitIdle(5000)) << "its connection closed, the worker ends at once";
    // Once the worker's connection is closed it ends. The state and text captured at cut-off must
    // stay as they were.
    EXPECT_EQ(task->State(), state) << "the worker wrote nothing into its task after being cut off";
    EXPECT_EQ(task->StatusText(), status);
}

} // namespace
} // namespace sonaris::test
