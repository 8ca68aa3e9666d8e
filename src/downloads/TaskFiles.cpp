/*
 * Removes rows from the download queue, optionally deleting their local files, and moves a task's
 * file into another folder. A task's recorded path changes only after the rename succeeds, and the
 * queue is then marked changed.
 */
#include "downloads/TaskFiles.h"

#include "downloads/DLInfo.h"
#include "downloads/DownloadQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace sonaris {

void RemoveTasks(const std::vector<int>& rows, bool withFiles) {
    TDownloadQueue& queue = DownloadQueue();
    QStringList files;
    // The paths are collected before Remove, since the rows no longer point at these tasks
    // afterwards.
    if (withFiles)
        for (int row : rows)
            if (row >= 0 && row < queue.Count())
                files << queue.At(row)->LocalPath();
    queue.Remove(rows);
    for (const QString& file : files)
        if (!file.isEmpty() && QFileInfo(file).isFile())
            QFile::remove(file);
}

TFileMove MoveTaskFile(TDLInfo& task, const QString& folder) {
    const QFileInfo file(task.LocalPath());
    const QString target = QDir(folder).filePath(file.fileName());
    // QFileInfo equality compares the paths, so moving a file into the folder it is already in
    // changes nothing.
    if (QFileInfo(target) == file)
        return TFileMove::AlreadyThere;
    // Checking for an existing target first keeps the rename from ever taking another file's
    // place.
    if (QFileInfo::exists(target) || !QFile::rename(file.filePath(), target))
        return TFileMove::Failed;
    task.SetLocalPath(target);
    task.Repaint();
    DownloadQueue().MarkChanged();
    return TFileMove::Moved;
}

} // namespace sonaris
