#pragma once

#include "downloads/DLInfo.h"

#include <QObject>
#include <QTimer>
#include <memory>

namespace sonaris {

// StartDownloadWorker: creates the worker for the task and starts it. A task
// never has two workers: while an earlier worker still runs (a pause it has
// not noticed yet) nothing starts and false is returned.
bool StartDownloadWorker(const std::shared_ptr<TDLInfo>& task);

// One walk of the queue (step 2 of the 250 ms timer), only while
// DownloadsRunning is set: in list order, while ActiveJobCount is below
// LimitThreads, start at most one bitrate probe (ending the walk) and a worker
// for every queued task no plugin refuses.
void RunScheduler();

// How the start action was invoked: the action, Enter and the start button
// pause an active task before stopping it; a double click and the retry button
// stop it first and then mark it paused.
enum class TStartVia { Action, DoubleClick };

// actStartTaskExecute on a task, by its state: probe a track waiting for its
// bitrate, start a queued, stopped or failed task, pause an active one, open
// a finished file.
void StartTaskAction(const std::shared_ptr<TDLInfo>& task, TStartVia via = TStartVia::Action);

// actStartAll: the queue runs (stopped and failed tasks stay as they are).
void StartAll();
// actStopAll: the queue stops and every running worker is asked to stop.
void StopAll();
// The start-all button: switches DownloadsRunning; returns the new value.
bool ToggleStartAll();

// The close sequence's wait: while ActiveJobCount > 0, at most `rounds` times
// process pending events and sleep 10 ms. True when every job ended.
bool WaitForActiveJobs(int rounds = 500);

// The close sequence: every download is asked to stop and the jobs are
// waited for (WaitForActiveJobs); workers still running then are cut off from
// their tasks and their connections closed, so none of them reaches anything
// of the program while it shuts down. True when every job ended in time.
bool EndActiveJobs(int rounds = 500);

// A 250 ms timer running the scheduler, for programs without a main window
// (the command-line program) and tests; the desktop program calls
// RunScheduler from its own timer.
class TSchedulerTimer : public QObject {
    Q_OBJECT
public:
    explicit TSchedulerTimer(QObject* parent = nullptr);
    void Start() { FTimer.start(); }
    void Stop() { FTimer.stop(); }

private:
    QTimer FTimer;
};

} // namespace sonaris
