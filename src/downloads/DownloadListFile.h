#pragma once

#include "downloads/DLInfo.h"

#include <QString>
#include <memory>
#include <vector>

namespace sonaris {

// The list file in the data folder.
QString DownloadListPath();

// Result of reading a list file.
enum class TListLoad { Ok, Missing, Damaged, Unreadable };

// The tasks of a list file as read, not listed yet: finished ones at 100 %,
// unfinished ones at the share of their file already on disk.
struct TListContents {
    TListLoad Result = TListLoad::Missing;
    std::vector<std::shared_ptr<TDLInfo>> Tasks;
    bool Unfinished = false; // some task was not finished
    QString Error;           // Unreadable: why, for the user
};

// ReadDownloadList: reads the records of `path` (default: the data folder's
// "DLList.ls3") up to any damage; a file that cannot be opened or read at all
// (no access) is Unreadable, not damaged. Touches neither the queue nor the
// user, so it may run on any thread.
TListContents ReadDownloadList(const QString& path = QString());
// ListReadTasks: puts what was read at the top of the queue, holds the queue
// when an unfinished task came back, keeps a damaged file as "DLList.ls3.bad"
// and asks the user whether to delete it (the records read stay listed and
// are saved soon), and keeps the data folder's list saved from now on
// (SetAutoSavePath); the close sequence still calls SaveDownloadList. An
// unreadable file is reported and not kept saved.
TListLoad ListReadTasks(const QString& path, TListContents contents);
// KeepDamagedList: copies the list file to its name + ".bad" (replacing an
// older copy); the copy's path, or empty when it could not be written.
QString KeepDamagedList(const QString& path = QString());
// LoadDownloadList: both at once.
TListLoad LoadDownloadList(const QString& path = QString());
// SaveDownloadList: writes the queued, stopped, active and finished tasks
// atomically. Returns false (with a message in *error) when it cannot.
bool SaveDownloadList(const QString& path = QString(), QString* error = nullptr);

} // namespace sonaris
