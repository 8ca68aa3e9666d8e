/*
 * Loads a download list file away from the user-interface thread. The start call holds the queue's
 * saves, records the reading in the single static TLoader and starts one worker that only reads
 * the file. The worker posts FinishDownloadListLoading back to the user-interface thread, which
 * joins the worker, releases the saves, builds the tasks and calls done. A non-null Reading marks
 * a load under way, and clearing it makes the finish step run once per reading.
 */
#include "downloads/ListLoader.h"

#include "core/UiBridge.h"
#include "downloads/DownloadListFile.h"
#include "downloads/DownloadQueue.h"

#include <memory>
#include <thread>
#include <utility>

namespace sonaris {

namespace {

struct TReading {
    QString Path;
    std::function<void(TListLoad)> Done;
    TListContents Contents; // written by the worker, read after joining it
};

// User-interface thread only. Never destroyed: a reading still under way
// when the process ends is simply cut off.
struct TLoader {
    std::thread Worker;
    std::shared_ptr<TReading> Reading;
};

TLoader& Loader() {
    // The loader is allocated on the heap and never deleted, so the destructor of a still joinable
    // std::thread, which would call std::terminate, never runs at exit.
    static TLoader* loader = new TLoader;
    return *loader;
}

} // namespace

void LoadDownloadListInBackground(const QString& path, std::function<void(TListLoad)> done) {
    // Any earlier load is finished first, so its thread is joined before Worker is assigned again;
    // assigning to a joinable std::thread terminates the process.
    FinishDownloadListLoading();
    auto reading = std::make_shared<TReading>();
    reading->Path = path;
    reading->Done = std::move(done);
    DownloadQueue().HoldSaves(true);
    TLoader& loader = Loader();
    loader.Reading = reading;
    loader.Worker = std::thread([reading] {
        reading->Contents = ReadDownloadList(reading->Path);
        // If the close sequence has already finished this reading, Reading is null when this
        // posted call runs, and it returns at once.
        UiBridge().PostToUi([] { FinishDownloadListLoading(); });
    });
}

void FinishDownloadListLoading() {
    TLoader& loader = Loader();
    if (!loader.Reading)
        return;
    if (loader.Worker.joinable())
        loader.Worker.join();
    // Reading is cleared before done runs, so a new load started from done does not find this
    // reading still set.
    const auto reading = std::exchange(loader.Reading, nullptr);
    DownloadQueue().HoldSaves(false);
    const TListLoad result = ListReadTasks(reading->Path, std::move(reading->Contents));
    if (reading->Done)
        reading->Done(result);
}

} // namespace sonaris
