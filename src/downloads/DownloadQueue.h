#pragma once

#include "downloads/DLInfo.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace sonaris {

// Running download workers plus running bitrate probes. The scheduler starts
// nothing while it has reached LimitThreads; the close sequence waits for 0.
inline std::atomic<int> ActiveJobCount{0};

// The tasks that have a running worker, under their own lock.
class TActiveDownloads {
public:
    void Add(const std::shared_ptr<TDLInfo>& task);
    void Remove(const TDLInfo* task);
    int Count() const;
    bool Contains(const TDLInfo* task) const;
    // Calls fn for every task while the list is locked.
    void ForEach(const std::function<void(TDLInfo&)>& fn) const;

private:
    struct TEntry {
        const TDLInfo* Raw; // identity, also while the task is being destroyed
        std::weak_ptr<TDLInfo> Task;
    };
    mutable std::mutex FLock;
    std::vector<TEntry> FTasks;
};

extern TActiveDownloads ActiveDownloads;

// StopAllDownloads: under the lock of ActiveDownloads, Stop for every task.
void StopAllDownloads();

// The ordered download queue: the rows of the download list. Lives on the
// user-interface thread; methods not marked "any thread" are called there.
// The list window wraps it in a QAbstractItemModel: the Before/After signals
// map onto begin/end of inserting, removing and moving rows, RowChanged onto
// dataChanged. Repaint requests from workers are coalesced so that a row is
// reported at most about ten times a second.
class TDownloadQueue : public QObject {
    Q_OBJECT

public:
    TDownloadQueue();
    ~TDownloadQueue() override;

    int Count() const { return static_cast<int>(FTasks.size()); }
    const std::shared_ptr<TDLInfo>& At(int row) const { return FTasks.at(static_cast<size_t>(row)); }
    // Row of a task, -1 when not listed.
    int IndexOf(const TDLInfo* task) const;

    void Append(const std::shared_ptr<TDLInfo>& task);
    // Inserts the tasks not listed yet before `row` (clamped) in one step:
    // one Before/After pair. markChanged false: the list file holds them already.
    void Insert(int row, const std::vector<std::shared_ptr<TDLInfo>>& tasks, bool markChanged = true);
    // Removes the rows (any order); each task is destroyed (its worker is
    // detached). One Before/After pair per row, from the last row up.
    void Remove(const std::vector<int>& rows);
    void Remove(const TDLInfo* task);
    // Removes every task; used at close and by tests.
    void Clear();
    // Moves a row so that it ends up at index `to` of the new order. The
    // BeforeMove signal carries (from, to); for beginMoveRows the destination
    // is to + 1 when to > from, else to.
    void Move(int from, int to);

    // The focused task of the list, if any.
    std::shared_ptr<TDLInfo> Focused() const { return FFocused.lock(); }
    void SetFocused(const std::shared_ptr<TDLInfo>& task);

    // Any thread: the task's row needs drawing again.
    void RequestRepaint(TDLInfo* task);
    // Any thread: the task's state changed (refresh of the start action).
    void NotifyStateChanged(TDLInfo* task);

    // Saves the list to `path` a few seconds after every change of what the
    // list file holds; an empty path turns this off.
    void SetAutoSavePath(const QString& path, int delayMs = 3000);
    const QString& AutoSavePath() const { return FAutoSavePath; }
    // Any thread: something the list file holds changed.
    void MarkChanged();
    // Saves now when a change is pending (the close sequence calls it too).
    void FlushAutoSave();
    // While held, automatic saves wait (the list file is being read); a
    // change made meanwhile is saved after the release.
    void HoldSaves(bool hold);

    // Set by the main window (and the command-line program).
    // ShowDownloadedPopup for a finished file, with the popup's life in ms.
    std::function<void(const QString& path, int lifeMs)> OnDownloadedPopup;
    // Asked when the list file cannot be written by the automatic save.
    std::function<void(const QString& message)> OnSaveError;

signals:
    void BeforeInsert(int first, int last);
    void AfterInsert();
    void BeforeRemove(int first, int last);
    void AfterRemove();
    void BeforeMove(int from, int to);
    void AfterMove();
    void RowChanged(int row);
    // The state of a task changed: the start action follows the focused task.
    void TaskStateChanged(sonaris::TDLInfo* task);
    void FocusChanged();

private:
    void FlushRepaints();
    void StateChangedOnUi(TDLInfo* task);

    std::vector<std::shared_ptr<TDLInfo>> FTasks;
    std::weak_ptr<TDLInfo> FFocused;

    std::mutex FRepaintLock;
    std::vector<std::weak_ptr<TDLInfo>> FRepaints;
    std::atomic<bool> FRepaintScheduled{false};
    QTimer FRepaintTimer;

    QString FAutoSavePath;
    std::atomic<bool> FAutoSaveOn{false};
    std::atomic<bool> FSaveScheduled{false};
    std::atomic<bool> FSaveDirty{false};
    bool FSavesHeld = false;
    QTimer FSaveTimer;
};

// The process-wide queue; created on first use, on the user-interface thread.
TDownloadQueue& DownloadQueue();

// The list file in the data folder.
QString DownloadListPath();

// Result of reading a list file.
enum class TListLoad { Ok, Missing, Damaged, Unreadable };

// The tasks of a list file as read, not listed yet: finished ones at 100 %,
// unfinished ones at the share of their file already on disk.
struct TListContents {
    TListLoad Result = TListLoad::Missing;
    std::vector<std::shared_ptr<TDLInfo>> Tasks;
    bool Unfinished = false; // some task was not finished
    QString Error;           // Unreadable: why, for the user
};

// ReadDownloadList: reads the records of `path` (default: the data folder's
// "DLList.ls3") up to any damage; a file that cannot be opened or read at all
// (no access) is Unreadable, not damaged. Touches neither the queue nor the
// user, so it may run on any thread.
TListContents ReadDownloadList(const QString& path = QString());
// ListReadTasks: puts what was read at the top of the queue, holds the queue
// when an unfinished task came back, keeps a damaged file as "DLList.ls3.bad"
// and asks the user whether to delete it (the records read stay listed and
// are saved soon), and keeps the data folder's list saved from now on
// (SetAutoSavePath); the close sequence still calls SaveDownloadList. An
// unreadable file is reported and not kept saved.
TListLoad ListReadTasks(const QString& path, TListContents contents);
// KeepDamagedList: copies the list file to its name + ".bad" (replacing an
// older copy); the copy's path, or empty when it could not be written.
QString KeepDamagedList(const QString& path = QString());
// LoadDownloadList: both at once.
TListLoad LoadDownloadList(const QString& path = QString());
// SaveDownloadList: writes the queued, stopped, active and finished tasks
// atomically. Returns false (with a message in *error) when it cannot.
bool SaveDownloadList(const QString& path = QString(), QString* error = nullptr);

} // namespace sonaris
