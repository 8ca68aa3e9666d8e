/*
 * Checks that a text has the shape of a version, and orders versions part by part. Each part is a
 * number followed by optional letters, and the letters are compared in lower case.
 */
#include "update/Version.h"

#include <QRegularExpression>
#include <QStringList>

namespace sonaris {
namespace {

struct TVersionPart {
    qulonglong Number = 0;
    QString Letters;
};

// An index past the end yields 0 with no letters, so "3.22" compares equal to "3.22.0".
TVersionPart PartAt(const QStringList& parts, qsizetype i) {
    if (i >= parts.size())
        return {};
    const QString& part = parts[i];
    qsizetype digits = 0;
    while (digits < part.size() && part[digits].isDigit())
        ++digits;
    return {part.left(digits).toULongLong(), part.mid(digits).toLower()};
}

} // namespace

bool IsVersionText(const QString& text) {
    // A version has at most eight parts, each of one to nine digits followed by up to eight
    // letters. Nine digits keep every number well within qulonglong.
    static const QRegularExpression shape(
        QStringLiteral("^[0-9]{1,9}[A-Za-z]{0,8}(\\.[0-9]{1,9}[A-Za-z]{0,8}){0,7}$"));
    return shape.match(text).hasMatch();
}

int CompareVersions(const QString& a, const QString& b) {
    const QStringList left = a.split(QLatin1Char('.')), right = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const TVersionPart x = PartAt(left, i), y = PartAt(right, i);
        if (x.Number != y.Number)
            return x.Number < y.Number ? -1 : 1;
        if (const int letters = x.Letters.compare(y.Letters))
            return letters < 0 ? -1 : 1;
    }
    return 0;
}

bool IsNewerVersion(const QString& text) {
    // The shape check comes first, so a text the comparison cannot read, such as an error page,
    // never counts as newer.
    return IsVersionText(text) && CompareVersions(text, kRunningVersion) > 0;
}

} // namespace sonaris
