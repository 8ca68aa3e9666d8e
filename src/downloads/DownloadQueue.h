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

    // Set by the programs, which attach their reactions (signal sound, popup).
    // A task's file is complete; raised on the user-interface thread.
    std::function<void(const QString& path)> OnDownloaded;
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

} // namespace sonaris
