#pragma once

#include "downloads/DLInfo.h"

#include <QString>
#include <memory>
#include <vector>

namespace sonaris::cli {

// The data folder's queue for a command: loads "DLList.ls3" (a damaged file is
// reported as the desktop program does) and saves it a few seconds after
// every change.
void OpenQueue();
// Saves the queue now and stops the automatic saving; false (the reason
// printed) when the list could not be saved.
[[nodiscard]] bool CloseQueue();

// A state as the list shows it in words.
QString StateName(TDLState state);

// Runs the scheduler until every watched task is done, failed or removed,
// showing one line per active task (redrawn in place on a terminal, plain
// lines otherwise). Queued tasks that are not watched wait meanwhile. Ctrl-C
// pauses the running tasks, saves the queue and returns ecFailure.
// Returns ecOk when every watched task finished, else ecFailure.
int RunQueue(const std::vector<std::shared_ptr<TDLInfo>>& watched);

} // namespace sonaris::cli
