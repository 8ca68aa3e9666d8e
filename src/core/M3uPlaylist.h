#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sonaris {

// m3u playlists: the track names an editor takes from one, and the bytes of
// one the program writes. Any thread.

// The track names of a playlist file's bytes, in order: UTF-8 with or without
// a byte-order mark, else Windows-1251; lines end in CR LF or LF. Every line
// containing "#EXTINF" gives one name: each " - " becomes a space and the
// text after the first comma is taken (a line without a comma is taken
// whole). Other lines (paths, "#EXTM3U") are skipped.
QStringList M3uTrackNames(const QByteArray& bytes);

// The playlist's lines as a file: UTF-8 without a byte-order mark (players
// expect "#EXTM3U" first), CR LF after each line. No lines give an empty file.
QByteArray M3uBytes(const QStringList& lines);

// The extended entry of one file: "#EXTINF:0," + caption, then the file's
// path relative to the playlist (line breaks in either become spaces).
QStringList M3uEntry(const QString& caption, const QString& relativePath);

} // namespace sonaris
