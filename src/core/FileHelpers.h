#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace sonaris {

// File names, file facts, display formats and the user's folders. No state;
// any thread.

// Path itself, or the first numbered variant naming no existing file:
// "song.mp3" -> "song1.mp3", "track05.mp3" -> "track6.mp3", "2010.mp3" ->
// "20101.mp3". A path in a missing folder is returned unchanged. "/" is the
// folder separator; a Path ending with one is treated as a folder name. A
// numbered name that would pass 255 bytes drops characters before the number.
QString MakeUniqueFileName(const QString& Path);

// Last path segment before any "?", or "unknown.htm" when it is empty.
// Percent escapes are kept.
QString FileNameFromUrl(const QString& Url);
// Text after the last "/" (all of S when there is none).
QString LastUrlSegment(const QString& S);
// "file:///home/a%20b" -> "/home/a b/" (percent escapes decoded, a trailing
// separator added). Any other text is returned unchanged.
QString FileUrlToPath(const QString& Url);

// Size of the file in bytes (64-bit), -2 when there is no such file, -1 when
// it cannot be opened for reading.
qint64 FileSizeOf(const QString& Path);

// "Gif89", "Gif", "Bmp", "Png", "Jpg" or "NoImage" from the first bytes.
// Throws ESonarisError when the file cannot be read.
QString DetectImageType(const QString& Path);

// "m:ss": 65 -> "1:05", 600 -> "10:00".
QString SecondsToTime(qint64 Seconds);
// Megabytes to two decimals (halves to even), shortest form, decimal comma,
// then " мб": "5 мб", "1,5 мб", "0,12 мб".
QString BytesToMegabytes(qint64 Bytes);
// R + G*256 + B*65536.
quint32 MakeRGB(int Red, int Green, int Blue);

enum class TSpecialFolder { sfLocalAppData, sfDownloads, sfMusic, sfPictures, sfDocuments };

// The folder, created when missing, without a trailing separator; empty when
// the platform has none or it cannot be created.
QString SpecialFolderPath(TSpecialFolder Folder);

// Shows the file selected in the desktop's file manager. False (and nothing
// else) when the file does not exist. User-interface thread only.
bool ShowFileInExplorer(const QString& Path);

// Bytes of a memory buffer as text: UTF-8 when valid, else code page 1251.
QString StreamToString(const QByteArray& Stream);

} // namespace sonaris
