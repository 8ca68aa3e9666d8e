#pragma once

#include <QString>

namespace sonaris {

// The page parsers' cutting and cleaning rules. Positions are counted in
// characters; "absent" markers behave as described. No state; any thread.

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

// Drops line feed, carriage return and " # ' * / : < > ? \ |, turns each pair
// of spaces into one (one pass: four spaces become two) and trims spaces and
// control characters at both ends. Characters from U+0100 up are always kept.
QString CleanFileName(const QString& S);

} // namespace sonaris
