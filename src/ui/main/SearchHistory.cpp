/*
 * Keeps the search box's query history in a file, one entry per line, and adds new queries to it.
 * Loading and saving go through the stored-text encoding, and saving replaces the file atomically.
 */
#include "ui/main/SearchHistory.h"

#include "core/AtomicSave.h"
#include "core/Encoding.h"

#include <QFile>

namespace sonaris {

QStringList LoadSearchHistory(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = DecodeStoredText(file.readAll());
    // Lines are written with CRLF endings; the final one leaves an empty last piece, which is
    // dropped.
    text.replace("\r\n", "\n");
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool SaveSearchHistory(const QString& path, const QStringList& entries) {
    QString text;
    for (const QString& e : entries)
        text += e + "\r\n";
    return SaveFileAtomically(path, text.isEmpty() ? QByteArray() : EncodeStoredText(text));
}

bool AddSearchHistory(QStringList& entries, const QString& query, int maxEntries) {
    // A repeat in any letter case leaves the list and its order unchanged.
    if (entries.contains(query, Qt::CaseInsensitive))
        return false;
    entries.prepend(query);
    // Example: ten entries plus a new query make eleven, so the oldest is dropped.
    while (entries.size() > maxEntries)
        entries.removeLast();
    return true;
}

} // namespace sonaris
