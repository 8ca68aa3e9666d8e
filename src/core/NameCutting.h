#pragma once

#include <QString>

namespace sonaris {

// The longest start of text whose UTF-8 takes at most `bytes`, never ending
// inside a surrogate pair. Linear in the length of text.
QString CutToUtf8Bytes(const QString& text, qsizetype bytes);

} // namespace sonaris
