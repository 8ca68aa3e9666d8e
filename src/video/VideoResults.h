#pragma once

#include "video/VideoFile.h"

#include <memory>
#include <mutex>
#include <vector>

namespace sonaris {

// The results of the outside video services, in arrival order. A search
// appends on its own thread; the video list takes the records that have no
// row yet on the user-interface thread. After Append a record is the user
// interface's alone.
class TVideoResults {
public:
    void Append(std::vector<std::unique_ptr<TVideoFile>> records);
    // The records from ShownVideoCount on, which now count as shown.
    std::vector<TVideoFile*> TakeUnshown();
    int Count() const;
    int ShownVideoCount() const;
    // Frees every record (each takes its row with it); ShownVideoCount := 0.
    void Clear();

private:
    mutable std::mutex FLock;
    std::vector<std::unique_ptr<TVideoFile>> FRecords;
    int FShown = 0;
};

// The program's one list of outside video results.
TVideoResults& VideoResults();

} // namespace sonaris
