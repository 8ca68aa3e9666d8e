#pragma once

#include "core/Encoding.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace sonaris {

// Text, file-name and formatting helpers the page parsers and the download code
// stand on. None keeps state; all may run on worker threads except
// ShowFileInExplorer (user-interface thread).
// Positions are counted in characters; "absent" markers behave as described.

// --- Cutting page text ---

// p := first position of Delim in S; n := p - 1 (+ length of Delim when
// IncludeDelim); Head := the first n characters. With Remove those n characters
// are deleted from S. An empty Head becomes S (after the deletion).
// So with Delim absent and !IncludeDelim, Head is all of S and S is unchanged.
QString CutAtDelimiter(QString& S, const QString& Delim, bool Remove, bool IncludeDelim);

// The text right after the first StartMarker, up to the first EndMarker (both
// searched from the beginning of Source); empty when that span is not positive.
QString ExtractBetween(const QString& Source, const QString& StartMarker, const QString& EndMarker);

// Text after the first StartMarker up to the next EndMarker, decoded by
// HtmlDecode. When StartMarker is absent, length(StartMarker) - 1 characters are
// dropped from the front instead; when EndMarker is absent the result is empty.
QString ExtractBetweenDecoded(const QString& Source, const QString& StartMarker, const QString& EndMarker);

// As ExtractBetweenDecoded, and Source itself is cut so that it begins right
// after StartMarker (EndMarker and what follows stay in Source).
QString ConsumeBetweenDecoded(QString& Source, const QString& StartMarker, const QString& EndMarker);

// Deletes from the first StartMarker through the end of the first EndMarker
// (both searched from the beginning). Nothing happens when StartMarker is
// absent or the span is not positive (an EndMarker before the StartMarker).
// Returns true when S got shorter; callers strip tags with "<", ">" in a loop.
bool DeleteSpan(QString& S, const QString& StartMarker, const QString& EndMarker);

// Replaces every occurrence of Find, left to right without overlap, through
// code page 1251 (letters compared by its upper-case mapping unless
// CaseSensitive). Characters outside the code page do not survive: this is
// meant for the grouping keys only. Empty Find returns S unchanged.
QString ReplaceAllText(const QString& S, const QString& Find, const QString& Replace,
                       bool CaseSensitive = false);

// The same replace on full Unicode text: nothing outside code page 1251 is lost.
// For every text that is shown or stored.
QString ReplaceAllUnicode(const QString& S, const QString& Find, const QString& Replace,
                          bool CaseSensitive = false);

// Removes every character of Chars from S (letters in both cases), trimming
// after each one.
QString RemoveChars(const QString& S, const QString& Chars);

// Decodes, in this order and case-insensitively: &quot; &laquo; &raquo;
// &rsquo; &ndash; &mdash; &amp; ("&amp;quot;" therefore gives "&quot;").
QString DecodeHtmlEntities(const QString& S);

// Lower-cased Latin and Cyrillic letters only; a letter equal to the last one
// kept is dropped, even across removed characters ("a-a" gives "a").
QString LettersOnly(const QString& S);
// Decimal digits only.
QString DigitsOnly(const QString& S);
// Lower case with a capital at the start and after every space.
QString CapitalizeWords(const QString& S);

// --- Names, files, formats ---

// Drops line feed, carriage return and " # ' * / : < > ? \ |, turns each pair
// of spaces into one (one pass: four spaces become two) and trims spaces and
// control characters at both ends. Characters from U+0100 up are always kept.
QString CleanFileName(const QString& S);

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

// --- Shell ---

enum class TSpecialFolder { sfLocalAppData, sfDownloads, sfMusic, sfPictures, sfDocuments };

// The folder, created when missing, without a trailing separator; empty when
// the platform has none or it cannot be created.
QString SpecialFolderPath(TSpecialFolder Folder);

// Shows the file selected in the desktop's file manager. False (and nothing
// else) when the file does not exist.
bool ShowFileInExplorer(const QString& Path);

// Bytes of a memory buffer as text: UTF-8 when valid, else code page 1251.
QString StreamToString(const QByteArray& Stream);

// --- Encoders the parsers rely on ---

// Keeps A-Z a-z 0-9 and ! $ ' ( ) * - . @ _, space becomes "+", every other
// byte "%XX" (upper-case hex). Callers pass UTF-8 or code page 1251 bytes.
QString UrlEncode(const QByteArray& Bytes);
// "+" -> space, "%XX" -> that byte, "%%" -> "%". *ok is false (and the result
// empty) on a malformed escape.
QByteArray UrlDecodeBytes(const QByteArray& S, bool* ok = nullptr);
// UrlDecodeBytes of the text, the bytes read as UTF-8 when valid, else as code
// page 1251. On a malformed escape *ok is false and S is returned unchanged.
QString UrlDecode(const QString& S, bool* ok = nullptr);

// Decodes at each "&": "&amp;" "&lt;" "&gt;" "&quot;" and numeric references
// "&#NN;" (an apostrophe for 39, a space for every other number). Anything
// else after "&" is kept unchanged. Never fails.
QString HtmlDecode(const QString& S);
// The same for a part of a text, without copying it first.
QString HtmlDecode(QStringView S);

} // namespace sonaris
