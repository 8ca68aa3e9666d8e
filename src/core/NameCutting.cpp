/*
 * Adds up the UTF-8 width of each code point and stops before the first one that would pass the
 * limit.
 */
#include "core/NameCutting.h"

namespace sonaris {

QString CutToUtf8Bytes(const QString& text, qsizetype bytes) {
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        qsizetype width = 1;
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            width = 4;
            units = 2;
        } else if (c >= 0x800) {
            width = 3; // an unpaired surrogate too: it is written as U+FFFD
        } else if (c >= 0x80) {
            width = 2;
        }
        // "aé€" with 4 bytes: a and é take 1+2, and € needs 3 more, so "aé" is returned.
        if (used + width > bytes)
            break;
        used += width;
        i += units;
    }
    return text.left(i);
}

} // namespace sonaris
