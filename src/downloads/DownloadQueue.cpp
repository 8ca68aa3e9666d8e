/*
 * Keeps the ordered rows of the download list and turns each change into a Before/After signal
 * pair for the list view. Worker threads ask for repaints and state refreshes through flags and a
 * locked list, and work is posted to the user-interface thread, where single-shot timers batch it.
 * A change the list file holds sets a dirty flag, and a second timer saves the list a few seconds
 * later unless saves are held. The queue keeps each task's listed flag, row hint and
 * pending-repaint flag in step with its vector.
 */
#include "downloads/DownloadQueue.h"

#include "core/UiBridge.h"
#include "downloads/DownloadListFile.h"

#include <algorithm>

namespace sonaris {

namespace {
// A row is reported at most this often (about ten times a second).
constexpr int kRepaintIntervalMs = 100;
} // namespace

// Single-shot: one flush per interval handles every request gathered since the timer was started.
TDownloadQueue::TDownloadQueue() {
    FRepaintTimer.setSingleShot(true);
    FRepaintTimer.setInterval(kRepaintIntervalMs);
    connect(&FRepaintTimer, &QTimer::timeout, this, &TDownloadQueue::FlushRepaints);
    FSaveTimer.setSingleShot(true);
    connect(&FSaveTimer, &QTimer::timeout, this, &TDownloadQueue::FlushAutoSave);
}

TDownloadQueue::~TDownloadQueue() {
    Clear();
}

int TDownloadQueue::IndexOf(const TDLInfo* task) const {
    if (!task || !task->Listed())
        return -1;
    // The hint goes stale after Move or after removing an earlier row. For example, a task hinted
    // at row 5 moves to row 4 when row 2 is removed, so the check fails, the scan finds row 4 and
    // stores it.
    const int hint = task->FRowHint;
    if (hint >= 0 && hint < Count() && FTasks[static_cast<size_t>(hint)].get() == task)
        return hint;
    for (int row = 0; row < Count(); ++row) {
        if (FTasks[static_cast<size_t>(row)].get() == task) {
            const_cast<TDLInfo*>(task)->FRowHint = row;
            return row;
        }
    }
    return -1;
}

void TDownloadQueue::Append(const std::shared_ptr<TDLInfo>& task) {
    Insert(Count(), std::vector<std::shared_ptr<TDLInfo>>{task});
}

void TDownloadQueue::Insert(int row, const std::vector<std::shared_ptr<TDLInfo>>& tasks, bool markChanged) {
    std::vector<std::shared_ptr<TDLInfo>> fresh;
    fresh.reserve(tasks.size());
    for (const auto& task : tasks) {
        // Marked at once, so a task given twice is listed once.
        if (task && !task->FListed.exchange(true))
            fresh.push_back(task);
    }
    if (fresh.empty())
        return;
    // Out-of-range rows are clamped: -3 inserts at the top, any row past the end appends.
    const int first = std::clamp(row, 0, Count());
    emit BeforeInsert(first, first + static_cast<int>(fresh.size()) - 1);
    for (size_t i = 0; i < fresh.size(); ++i)
        fresh[i]->FRowHint = first + static_cast<int>(i);
    FTasks.insert(FTasks.begin() + first, std::make_move_iterator(fresh.begin()),
                  std::make_move_iterator(fresh.end()));
    emit AfterInsert();
    if (markChanged)
        MarkChanged();
}

void TDownloadQueue::Remove(const std::vector<int>& rows) {
    std::vector<int> sorted = rows;
    // Removing from the highest row down keeps the lower row numbers valid. Duplicates are dropped
    // after sorting, so {1, 3, 1} becomes {3, 1}.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (int row : sorted) {
        if (row < 0 || row >= Count())
            continue;
        emit BeforeRemove(row, row);
        std::shared_ptr<TDLInfo> task = std::move(FTasks[static_cast<size_t>(row)]);
        FTasks.erase(FTasks.begin() + row);
        // Cleared before Destroy: from now on IndexOf returns -1 and StateChangedOnUi ignores the
        // task, so late notifications from its worker draw nothing.
        task->FListed = false;
        task->FRowHint = -1;
        task->Destroy();
        emit AfterRemove();
        // The local shared pointer still holds the task, so a focused task compares equal here.
        if (FFocused.lock() == task) {
            FFocused.reset();
            emit FocusChanged();
        }
    }
    if (!sorted.empty())
        MarkChanged();
}

void TDownloadQueue::Remove(const TDLInfo* task) {
    const int row = IndexOf(task);
    if (row >= 0)
        Remove(std::vector<int>{row});
}

void TDownloadQueue::Clear() {
    if (FTasks.empty())
        return;
    std::vector<int> rows(FTasks.size());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int>(i);
    Remove(rows);
}

void TDownloadQueue::Move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    emit BeforeMove(from, to);
    auto task = std::move(FTasks[static_cast<size_t>(from)]);
    FTasks.erase(FTasks.begin() + from);
    FTasks.insert(FTasks.begin() + to, std::move(task));
    emit AfterMove();
    MarkChanged();
}

void TDownloadQueue::SetFocused(const std::shared_ptr<TDLInfo>& task) {
    if (FFocused.lock() == task)
        return;
    FFocused = task;
    emit FocusChanged();
}

void TDownloadQueue::RequestRepaint(TDLInfo* task) {
    // Only the first request since the last flush queues an entry for the task; later ones are
    // dropped until FlushRepaints clears the flag.
    if (task->FRepaintPending.exchange(true))
        return;
    {
        std::lock_guard lock(FRepaintLock);
        FRepaints.push_back(task->weak_from_this());
    }
    // Only the first pending request posts to the user-interface thread, because the timer can
    // only be started there.
    if (!FRepaintScheduled.exchange(true))
        UiBridge().PostToUi([this] {
            if (!FRepaintTimer.isActive())
                FRepaintTimer.start();
        });
}

void TDownloadQueue::FlushRepaints() {
    std::vector<std::weak_ptr<TDLInfo>> pending;
    {
        std::lock_guard lock(FRepaintLock);
        // Reset under the lock, so a request arriving after the swap posts again instead of being
        // lost.
        pending.swap(FRepaints);
        FRepaintScheduled = false;
    }
    for (const auto& entry : pending) {
        const auto task = entry.lock();
        if (!task)
            continue;
        task->FRepaintPending = false;
        const int row = IndexOf(task.get());
        if (row >= 0)
            emit RowChanged(row);
    }
}

void TDownloadQueue::NotifyStateChanged(TDLInfo* task) {
    if (UiBridge().IsUiThread()) {
        StateChangedOnUi(task);
        return;
    }
    // A weak pointer, so a task destroyed before the posted call runs is skipped.
    UiBridge().PostToUi([this, weak = task->weak_from_this()] {
        if (const auto alive = weak.lock())
            StateChangedOnUi(alive.get());
    });
}

void TDownloadQueue::StateChangedOnUi(TDLInfo* task) {
    if (task->Listed())
        emit TaskStateChanged(task);
}

void TDownloadQueue::SetAutoSavePath(const QString& path, int delayMs) {
    FAutoSavePath = path;
    FSaveTimer.stop();
    FSaveTimer.setInterval(delayMs);
    // Clearing both flags means a change marked for the old path is not written to the new one.
    FSaveScheduled = false;
    FSaveDirty = false;
    FAutoSaveOn = !path.isEmpty();
}

void TDownloadQueue::MarkChanged() {
    if (!FAutoSaveOn)
        return;
    FSaveDirty = true;
    // Not restarted on every change: steady progress still saves every few seconds.
    if (!FSaveScheduled.exchange(true))
        UiBridge().PostToUi([this] {
            if (!FSaveTimer.isActive())
                FSaveTimer.start();
        });
}

void TDownloadQueue::FlushAutoSave() {
    FSaveTimer.stop();
    FSaveScheduled = false;
    // While held, the dirty flag stays set; HoldSaves(false) starts the timer again.
    if (FSavesHeld)
        return;
    if (FAutoSavePath.isEmpty() || !FSaveDirty.exchange(false))
        return;
    QString error;
    if (!SaveDownloadList(FAutoSavePath, &error)) {
        // A failed save stays dirty, so the next change or flush tries again.
        FSaveDirty = true;
        if (OnSaveError)
            OnSaveError(error);
    }
}

void TDownloadQueue::HoldSaves(bool hold) {
    FSavesHeld = hold;
    // HoldSaves runs on the user-interface thread, so the timer is started directly instead of by
    // posting.
    if (!hold && FSaveDirty && FAutoSaveOn && !FSaveScheduled.exchange(true))
        FSaveTimer.start();
}

TDownloadQueue& DownloadQueue() {
    static TDownloadQueue* queue = new TDownloadQueue; // lives to the end of the process
    return *queue;
}

} // namespace sonaris
