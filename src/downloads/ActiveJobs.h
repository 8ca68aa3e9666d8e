#pragma once

#include "downloads/DLInfo.h"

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

} // namespace sonaris
