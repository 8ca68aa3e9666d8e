#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace sonaris {

class TVKAudio;

// Where a multi-search puts its downloads and its playlist. A named playlist
// gets a folder of that name in the music folder, holding its files and its
// m3u; an unnamed one puts each file in a folder named after its artist and
// the m3u, "playlist.m3u" (or the first free numbered name), in the music
// folder itself. The name is one file name, never a path.
struct TMultiSearchPlan {
    QString AudioPath;
    QString Name;         // the playlist's name as typed (trimmed): the album of the tags
    QString FolderName;   // Name as a file name; empty without a name
    QString Folder;       // AudioPath + FolderName
    QString PlaylistPath; // empty when no playlist is wanted
    bool UniquePlaylist = false;
    bool Numbers = true;
};

TMultiSearchPlan PlanMultiSearch(const QString& audioPath, const QString& name, bool numbers, bool playlist);

// The file-name template of line `number` (from 1), relative to AudioPath:
// "%0:s" the artist, "%1:s" the title, "\" separates folders.
QString MultiSearchFormat(const TMultiSearchPlan& plan, int number);

// Queues a download of the track found for line `number` (its bitrate probe
// waits for the scheduler) and names its tags; returns the file's path
// relative to the playlist's folder, or nothing when no task was made.
// User-interface thread.
std::optional<QString> QueueMultiSearchTrack(const TMultiSearchPlan& plan, TVKAudio& track, int number);

// The m3u lines of an editor's list as the multi-search would name its files
// with numbers on: "#EXTM3U", then for line n "#EXTINF:0," + the line and
// "[n] " + the line as a file name + ".mp3".
QStringList EditorPlaylistLines(const QStringList& lines);

} // namespace sonaris
