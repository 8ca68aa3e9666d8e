#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace sonaris {

// Code page 1251 (Windows Cyrillic) and KOI8-R. The tables are built once from
// iconv, so conversion is a table look-up and safe from any thread.
//
// ToCp1251 folds a character the code page lacks to its base letter when it
// has one ("é" becomes "e", as Windows' best-fit mapping does) and to "?"
// otherwise, so the round trip loses text outside the code page. Use it only
// where that folding is wanted (the grouping keys, the password store); never
// for text that is shown or written to the user's files.
QByteArray ToCp1251(QStringView text);
QString FromCp1251(QByteArrayView bytes);
// True when every character of text survives ToCp1251 unchanged.
bool FitsCp1251(QStringView text);

QByteArray ToKoi8(QStringView text);
QString FromKoi8(QByteArrayView bytes);

// Text of files the program writes for itself: UTF-8 with a byte-order mark.
QByteArray EncodeStoredText(const QString& text);
// Reads such a file: with a byte-order mark it is UTF-8; without one it is
// UTF-8 when valid, else Windows-1251 (files written on Windows still load).
QString DecodeStoredText(const QByteArray& bytes);

// The Cyrillic/KOI8 character maps, 66 characters each. Position k of
// kCyrChars stands opposite the character that code page 1251 shows for the
// KOI8-R byte of that letter ("А" opposite "б", "ё" opposite "Ј", "№" opposite "—").
extern const QStringView kCyrChars;
extern const QStringView kKoi8Chars;

// Readable Cyrillic to the form a KOI8-R page shows when its bytes are read as
// code page 1251; characters not in kCyrChars are unchanged.
QString CyrToKoi8Chars(const QString& s);
// The reverse: repairs KOI8-R text that was read as code page 1251.
QString Koi8CharsToCyr(const QString& s);

} // namespace sonaris
