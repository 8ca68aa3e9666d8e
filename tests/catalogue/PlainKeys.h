#pragma once

#include <QString>

namespace sonaris::test {

// The grouping keys computed the plain way, straight from the rules: the whole
// text to code page 1251, each replacement by a fresh copy, then Unicode lower
// case and LettersOnly. The indexed code must give the same keys.
QString PlainCatalogueKey(const QString& s);
QString PlainTrackKey(const QString& s);

} // namespace sonaris::test
