#include "downloads/AudioTags.h"

#include "downloads/DLInfo.h"

#include <map>
#include <mutex>

namespace sonaris {
namespace {

// Keyed by the task's control block, so a freed task's entry can never be
// taken for a new task at the same address.
struct TTagTable {
    std::mutex Lock;
    std::map<std::weak_ptr<const TDLInfo>, TAudioTags, std::owner_less<>> Tags;
};

TTagTable& Table() {
    static auto* table = new TTagTable; // lives to the end of the process
    return *table;
}

} // namespace

void SetTaskTags(const std::shared_ptr<TDLInfo>& task, const TAudioTags& tags) {
    std::lock_guard lock(Table().Lock);
    std::erase_if(Table().Tags, [](const auto& entry) { return entry.first.expired(); });
    Table().Tags[task] = tags;
}

std::optional<TAudioTags> TaskTags(const TDLInfo& task) {
    const std::weak_ptr<const TDLInfo> key = task.weak_from_this();
    std::lock_guard lock(Table().Lock);
    const auto it = Table().Tags.find(key);
    if (it == Table().Tags.end())
        return std::nullopt;
    return it->second;
}

} // namespace sonaris
