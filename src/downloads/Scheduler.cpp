/*
 * Decides when download work starts. RunScheduler, called every 250 ms, walks the queue in order
 * and starts bitrate probes and workers while ActiveJobCount stays below LimitThreads.
 * DownloadsRunning, switched by StartAll and StopAll, gates the whole walk. StartTaskAction is the
 * start or pause action for a single task. WaitForActiveJobs and EndActiveJobs drain the jobs on
 * close, keeping events processed so that work the finishing workers post to this thread still
 * runs.
 */
#include "downloads/Scheduler.h"

#include "catalogue/BitrateProbe.h"
#include "core/Options.h"
#include "core/Shell.h"
#include "downloads/ActiveJobs.h"
#include "downloads/DLItemProcess.h"
#include "downloads/DownloadQueue.h"
#include "downloads/TrackDownload.h"

#include <QCoreApplication>
#include <QThread>

namespace sonaris {

bool StartDownloadWorker(const std::shared_ptr<TDLInfo>& task) {
    if (!task || task->HasWorker())
        return false;
    auto* worker = new TDLItemProcess(task);
    worker->start();
    return true;
}

void RunScheduler() {
    if (!AppOptions().DownloadsRunning)
        return;
    TDownloadQueue& queue = DownloadQueue();
    for (int row = 0; row < queue.Count(); ++row) {
        // The walk ends as soon as the count reaches the limit, so the remaining rows wait for a
        // later tick.
        if (ActiveJobCount.load() >= AppOptions().LimitThreads)
            return;
        const std::shared_ptr<TDLInfo> task = queue.At(row);
        switch (task->State()) {
        case dsBitrateWait:
            // A track whose probe is already recorded is passed over, and the walk goes on to the
            // next row.
            if (TVKAudio* track = TaskTrack(task.get()); track && !TrackProbeRecorded(track)) {
                // One probe a tick; it counts itself once it begins.
                StartBitrateProbe(track);
                return;
            }
            break;
        case dsQueued:
            // A task whose last attempts brought nothing waits its turn.
            if (!task->HasWorker() && task->Attempts().RetryAfter <= std::chrono::steady_clock::now() &&
                !task->PluginRefuses())
                StartDownloadWorker(task);
            break;
        default:
            break;
        }
    }
}

void StartTaskAction(const std::shared_ptr<TDLInfo>& task, TStartVia via) {
    if (!task)
        return;
    switch (task->State()) {
    case dsBitrateWait:
        if (TVKAudio* track = TaskTrack(task.get()))
            StartBitrateProbe(track);
        break;
    case dsQueued:
    case dsStopped:
    case dsError:
        if (task->PluginRefuses())
            break;
        // The previous worker has not noticed its pause yet: start again once it has gone.
        if (task->HasWorker())
            task->SetRestartPending(true);
        else
            StartDownloadWorker(task);
        break;
    case dsActive:
        // The order differs by via: with Action the state becomes stopped before Stop is asked,
        // otherwise after it.
        if (via == TStartVia::Action) {
            task->SetState(dsStopped);
            task->Stop();
        } else {
            task->Stop();
            task->SetState(dsStopped);
        }
        // A pending restart is cleared so the pause is not undone when the old worker ends.
        task->SetRestartPending(false);
        break;
    case dsDone:
        Shell().OpenFile(task->LocalPath());
        break;
    default:
        break;
    }
}

void StartAll() {
    AppOptions().DownloadsRunning = true;
}

void StopAll() {
    AppOptions().DownloadsRunning = false;
    // Clearing the flag first keeps the scheduler's walk from starting new work while the running
    // downloads stop.
    StopAllDownloads();
}

bool ToggleStartAll() {
    if (AppOptions().DownloadsRunning)
        StopAll();
    else
        StartAll();
    return AppOptions().DownloadsRunning;
}

bool WaitForActiveJobs(int rounds) {
    for (int i = 0; i < rounds && ActiveJobCount.load() > 0; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    // One more pass handles events posted by the last finishing job, even when the count is
    // already zero or the rounds ran out. The default of 500 rounds of 10 ms waits about 5 s plus
    // the event time.
    QCoreApplication::processEvents();
    return ActiveJobCount.load() <= 0;
}

bool EndActiveJobs(int rounds) {
    StopAllDownloads();
    if (WaitForActiveJobs(rounds))
        return true;
    std::vector<std::shared_ptr<TDLInfo>> running;
    // Shared pointers are collected first, so removing entries does not change what ForEach walks,
    // and the tasks stay alive while their workers are detached.
    ActiveDownloads.ForEach([&](TDLInfo& task) { running.push_back(task.shared_from_this()); });
    for (const auto& task : running)
        if (task->DetachWorker())
            ActiveDownloads.Remove(task.get());
    // The workers let go of their tasks now; what they hand over to this
    // thread on their way out is served here.
    WaitForActiveJobs(rounds);
    // This returns false even when the second wait drains every job.
    return false;
}

TSchedulerTimer::TSchedulerTimer(QObject* parent) : QObject(parent) {
    // The timer is only configured here; nothing runs until Start is called.
    FTimer.setInterval(250);
    connect(&FTimer, &QTimer::timeout, this, [] { RunScheduler(); });
}

} // namespace sonaris
