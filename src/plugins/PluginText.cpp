/*
 * Converts plugin UTF-16 texts to QString and hands answers back from per-thread, per-slot buffers
 * whose pointers stay valid until that slot is filled again.
 */
#include "plugins/PluginText.h"

#include <array>

namespace sonaris {

QString FromPluginText(const char16_t* text) {
    return text ? QString::fromUtf16(text) : QString();
}

const char16_t* ThreadAnswer(TAnswerSlot slot, const QString& text) {
    thread_local std::array<std::u16string, 3> answers;
    std::u16string& answer = answers[static_cast<size_t>(slot)];
    answer = text.toStdU16String();
    return answer.c_str();
}

} // namespace sonaris
