#pragma once

#include "downloads/DLInfo.h"

#include <QString>
#include <memory>
#include <vector>

namespace sonaris::cli {

// The data folder's queue for a command that changes it: loads "DLList.ls3"
// and saves it a few seconds after every change. A damaged file is kept as
// "DLList.ls3.bad" first and the records before the damage stay; a file that
// cannot be read (no access) is not touched: ESonarisError.
void OpenQueue();
// Saves the queue now and stops the automatic saving; false (the reason
// printed) when the list could not be saved.
[[nodiscard]] bool CloseQueue();

// A state as the list shows it in words.
QString StateName(TDLState state);

// Runs the scheduler until every watched task is done, failed or removed,
// showing one line per active task (redrawn in place on a terminal, plain
// lines otherwise). The queue is saved first, so every task is on disk before
// a byte of its file. Queued tasks that are not watched wait meanwhile.
// Ctrl-C, SIGTERM or SIGHUP end the transfers at once (also ones whose server
// sends nothing), keep their tasks unfinished, save the queue and return
// ecFailure within two seconds; a second one saves and ends the program at
// once. Returns ecOk when every watched task finished, else ecFailure.
int RunQueue(const std::vector<std::shared_ptr<TDLInfo>>& watched);

// A command that an end signal interrupts while transfers it started run
// outside RunQueue: ends them as RunQueue does (within two seconds), keeps
// their tasks unfinished, closes the queue, saving it, and tells the user.
// False when the queue could not be saved.
bool CloseInterruptedQueue();

} // namespace sonaris::cli
