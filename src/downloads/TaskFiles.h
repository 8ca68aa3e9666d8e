#pragma once

#include <QString>
#include <vector>

namespace sonaris {

class TDLInfo;

// What the download list does to the files of its tasks. User-interface thread.

// Removes the rows from the queue, which stops their workers, and then, with
// withFiles, deletes their local files quietly: a file that cannot be deleted
// leaves its row removed all the same.
void RemoveTasks(const std::vector<int>& rows, bool withFiles);

enum class TFileMove { Moved, AlreadyThere, Failed };

// Moves the task's file into folder under its own name; the task follows
// only a completed move. Failed when a file of that name is there already or
// the file cannot be moved.
TFileMove MoveTaskFile(TDLInfo& task, const QString& folder);

} // namespace sonaris
