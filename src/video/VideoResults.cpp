/*
 * Keeps every fetched result under one mutex. FShown counts the records already handed to the
 * list, so TakeUnshown hands out each record once, in arrival order.
 */
#include "video/VideoResults.h"

namespace sonaris {

void TVideoResults::Append(std::vector<std::unique_ptr<TVideoFile>> records) {
    std::lock_guard lock(FLock);
    for (auto& record : records)
        FRecords.push_back(std::move(record));
}

std::vector<TVideoFile*> TVideoResults::TakeUnshown() {
    std::lock_guard lock(FLock);
    std::vector<TVideoFile*> fresh;
    // Runs from FShown to the end: with 12 records and FShown 10, records 10 and 11 come back and
    // FShown becomes 12.
    for (std::size_t i = std::size_t(FShown); i < FRecords.size(); ++i)
        fresh.push_back(FRecords[i].get());
    FShown = int(FRecords.size());
    return fresh;
}

int TVideoResults::Count() const {
    std::lock_guard lock(FLock);
    return int(FRecords.size());
}

int TVideoResults::ShownVideoCount() const {
    std::lock_guard lock(FLock);
    return FShown;
}

void TVideoResults::Clear() {
    std::vector<std::unique_ptr<TVideoFile>> gone;
    {
        std::lock_guard lock(FLock);
        gone.swap(FRecords);
        FShown = 0;
    }
    // Freed outside the lock: a record removes its row as it goes.
}

TVideoResults& VideoResults() {
    static TVideoResults results;
    return results;
}

} // namespace sonaris
