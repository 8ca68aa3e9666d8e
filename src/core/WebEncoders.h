#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace sonaris {

// The URL and HTML encoders whose exact behaviour the page parsers rely on.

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
