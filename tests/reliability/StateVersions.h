#pragma once

#include <QString>

namespace sonaris::test {

// Numbered versions of the three state files, written through the program's
// own writers, and the check that a file on disk is exactly one of them.
// Each version differs in length and content from its neighbours, so a file
// cut short or mixed from two versions matches none.

// The data folder the writer and the checker share, with a settings store
// there. The test seams must be installed.
void UseDataFolder(const QString& dataDir);

// Writes version n of "DLList.ls3", "Options.xml", "SearchHistory.lst";
// false when the writer refused (a full disk), the old version then kept.
bool WriteListVersion(int n);
bool WriteOptionsVersion(int n);
bool WriteHistoryVersion(int n);

// The version a file holds: 0 when it is missing, -1 when it matches no
// version or loading it reported damage (*problem says what).
int ListVersionOnDisk(QString* problem);
int OptionsVersionOnDisk(QString* problem);
int HistoryVersionOnDisk(QString* problem);

} // namespace sonaris::test
