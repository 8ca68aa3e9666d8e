#pragma once

#include <QByteArray>
#include <QString>

namespace sonaris {

// How answers become text.

// A form post's answer: the character set named in the Content-Type header
// ("text/html; charset=windows-1251"). Without one, or with one we do not
// know, the body is read by DecodeByByteOrderMark.
QString DecodeByContentType(const QByteArray& body, const QByteArray& contentType);

// A page read as lines: a byte-order mark selects UTF-8 or UTF-16 (and is
// dropped); without one the bytes are code page 1251.
QString DecodeByByteOrderMark(const QByteArray& body);

// The lines of text (split at CR LF, LF or CR) each followed by CR LF, as a
// page read into a list of lines and joined again reads.
QString JoinLinesCrLf(const QString& text);

// Text handed to the regex engine is UTF-8.
inline QByteArray TextForRegex(const QString& text) {
    return text.toUtf8();
}

} // namespace sonaris
