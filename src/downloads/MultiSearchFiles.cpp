/*
 * Decides where a multi-search puts its downloads and its m3u, and turns each found track into a
 * queued download. PlanMultiSearch works out the folder and the playlist path once.
 * MultiSearchFormat builds each line's file-name template from that plan. QueueMultiSearchTrack
 * queues the track with that template, tags the task with the playlist name as its album, and
 * returns the path the m3u should list. EditorPlaylistLines builds the same numbered names into an
 * m3u without queueing anything.
 */
#include "downloads/MultiSearchFiles.h"

#include "catalogue/VKAudio.h"
#include "core/M3uPlaylist.h"
#include "core/TextCutting.h"
#include "downloads/AudioTags.h"
#include "downloads/DLInfo.h"
#include "downloads/SafePath.h"
#include "downloads/TrackDownload.h"

#include <QDir>
#include <QFileInfo>

namespace sonaris {

TMultiSearchPlan PlanMultiSearch(const QString& audioPath, const QString& name, bool numbers, bool playlist) {
    TMultiSearchPlan plan;
    plan.AudioPath = audioPath;
    plan.Name = name.trimmed();
    plan.Numbers = numbers;
    if (!plan.Name.isEmpty())
        plan.FolderName = ConfinedName(CleanFileName(plan.Name));
    // ConfinedPath adds the separator that audioPath may lack. For example, "/music" and the name
    // "Road" give "/music/Road/".
    plan.Folder = plan.FolderName.isEmpty() ? audioPath : ConfinedPath(audioPath, plan.FolderName) + '/';
    if (playlist) {
        // Only the shared playlist.m3u of an unnamed search needs a free name; a named playlist
        // lives in its own folder.
        plan.UniquePlaylist = plan.FolderName.isEmpty();
        plan.PlaylistPath = plan.FolderName.isEmpty()
                                ? audioPath + QStringLiteral("playlist.m3u")
                                : plan.Folder + ConfinedName(plan.FolderName + QStringLiteral(".m3u"));
    }
    return plan;
}

QString MultiSearchFormat(const TMultiSearchPlan& plan, int number) {
    QString folder = QStringLiteral("%0:s");
    if (!plan.FolderName.isEmpty())
        folder = QString(plan.FolderName).replace(QLatin1Char('%'), QStringLiteral("%%"));
    const QString numbered = plan.Numbers ? QStringLiteral("[%1] ").arg(number) : QString();
    // For example, folder "Road" and number 3 with numbers on give "Road\[3] %0:s - %1:s.mp3".
    // Without a name, the first folder is the artist.
    return folder + QStringLiteral("\\") + numbered + QStringLiteral("%0:s - %1:s.mp3");
}

std::optional<QString> QueueMultiSearchTrack(const TMultiSearchPlan& plan, TVKAudio& track, int number) {
    const auto task = QueueTrackDownload(&track, false, MultiSearchFormat(plan, number));
    if (!task)
        return std::nullopt;
    SetTaskTags(task, {track.Artist(), track.Title(), plan.Name, number});
    // The path is relative to the playlist's folder when there is a playlist, otherwise to Folder.
    const QString base = plan.PlaylistPath.isEmpty() ? plan.Folder : QFileInfo(plan.PlaylistPath).path();
    return QDir(base).relativeFilePath(task->LocalPath());
}

QStringList EditorPlaylistLines(const QStringList& lines) {
    QStringList m3u{QStringLiteral("#EXTM3U")};
    int number = 0;
    for (const QString& line : lines) {
        const QString name =
            QStringLiteral("[%1] ").arg(++number) + CleanFileName(line) + QStringLiteral(".mp3");
        m3u << M3uEntry(line, ConfinedName(name));
    }
    return m3u;
}

} // namespace sonaris
