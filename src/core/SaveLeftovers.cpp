#include "core/SaveLeftovers.h"

#include <QDir>
#include <QFile>

namespace sonaris {

namespace {

// The six letters and digits an atomic save adds to the name.
bool IsTemporarySuffix(QStringView suffix) {
    if (suffix.size() != 6)
        return false;
    for (QChar c : suffix) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

} // namespace

int RemoveSaveLeftovers(const QString& dir, const QStringList& names) {
    QStringList patterns;
    for (const QString& name : names)
        patterns << name + QStringLiteral(".??????");
    const QDir folder(dir);
    int removed = 0;
    for (const QString& entry : folder.entryList(patterns, QDir::Files | QDir::Hidden)) {
        // Every listed entry ends in a dot and six characters, so dot is where the base ends:
        // "Options.xml.a1B2c3" gives "Options.xml".
        const qsizetype dot = entry.size() - 7;
        // The wildcard also lets dots or dashes through; these two checks narrow it, and only
        // removals that succeed are counted.
        if (names.contains(entry.left(dot)) && IsTemporarySuffix(QStringView(entry).sliced(dot + 1)) &&
            QFile::remove(folder.filePath(entry)))
            ++removed;
    }
    return removed;
}

} // namespace sonaris
