/*
 * Keeps one process-wide list of the tasks that have a running worker, guarded by one mutex. Each
 * entry pairs a raw pointer, used to find the entry, with a weak reference, used to reach the
 * task. ForEach, and through it StopAllDownloads, visits only tasks that are still alive.
 */
#include "downloads/ActiveJobs.h"

#include <algorithm>

namespace sonaris {

TActiveDownloads ActiveDownloads;

void TActiveDownloads::Add(const std::shared_ptr<TDLInfo>& task) {
    std::lock_guard lock(FLock);
    FTasks.push_back({task.get(), task});
}

void TActiveDownloads::Remove(const TDLInfo* task) {
    std::lock_guard lock(FLock);
    // Matching on the raw pointer lets a task remove its own entry from its destructor, when its
    // weak reference has already expired.
    std::erase_if(FTasks, [task](const TEntry& entry) { return entry.Raw == task; });
}

int TActiveDownloads::Count() const {
    std::lock_guard lock(FLock);
    return static_cast<int>(FTasks.size());
}

bool TActiveDownloads::Contains(const TDLInfo* task) const {
    std::lock_guard lock(FLock);
    return std::any_of(FTasks.begin(), FTasks.end(),
                       [task](const TEntry& entry) { return entry.Raw == task; });
}

void TActiveDownloads::ForEach(const std::function<void(TDLInfo&)>& fn) const {
    // Released after the lock: dropping the last reference destroys a task,
    // and its destructor takes this lock.
    std::vector<std::shared_ptr<TDLInfo>> alive;
    std::lock_guard lock(FLock);
    for (const auto& entry : FTasks) {
        if (auto task = entry.Task.lock()) {
            fn(*task);
            alive.push_back(std::move(task));
        }
    }
}

void StopAllDownloads() {
    ActiveDownloads.ForEach([](TDLInfo& task) { task.Stop(); });
}

} // namespace sonaris
