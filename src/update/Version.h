#pragma once

#include <QString>

namespace sonaris {

// The version this program is, as the version file names versions.
inline const QString kRunningVersion = QStringLiteral("3.22a");

// A version text: numbers separated by dots, each number optionally followed
// by letters ("3.22", "3.22a", "4.0.1"). Anything else (a page of an error,
// a path) is not a version.
bool IsVersionText(const QString& text);

// Compares two version texts part by part: numbers as numbers, then their
// letters ("3.22" < "3.22a" < "3.22b" < "3.23" < "3.100"); a missing part
// counts as 0. Negative, 0 or positive as with strcmp. Both must be version texts.
int CompareVersions(const QString& a, const QString& b);

// True when text is a version later than the running one.
bool IsNewerVersion(const QString& text);

} // namespace sonaris
