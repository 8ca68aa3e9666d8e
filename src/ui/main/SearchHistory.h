#pragma once

#include <QString>
#include <QStringList>

namespace sonaris {

// The query history of the search box, one entry a line, newest first.

// The entries of path; none when the file is missing or unreadable. A file
// without a byte-order mark from an older version still loads.
QStringList LoadSearchHistory(const QString& path);
// Replaces path atomically; false when it could not be written.
bool SaveSearchHistory(const QString& path, const QStringList& entries);

// Puts a new query at the top unless it is there in any letter case; more
// than maxEntries entries then drop the oldest. True when the list changed.
bool AddSearchHistory(QStringList& entries, const QString& query, int maxEntries = 10);

} // namespace sonaris
