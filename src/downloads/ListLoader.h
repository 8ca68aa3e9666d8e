#pragma once

#include "downloads/DownloadListFile.h"

#include <QString>
#include <functional>

namespace sonaris {

// The window reads its list file on a worker thread, so it is up at once
// however long the queue is; the tasks join the list as soon as they are read.

// Reads path (ReadDownloadList) on a worker thread, then, on the
// user-interface thread, lists the tasks (ListReadTasks) and calls done with
// the result. Until then the queue saves nothing: a save would leave out the
// tasks being read. User-interface thread.
void LoadDownloadListInBackground(const QString& path, std::function<void(TListLoad)> done);

// Waits for a reading under way and lists it now (the close sequence). Does
// nothing when none is under way. User-interface thread.
void FinishDownloadListLoading();

} // namespace sonaris
