#pragma once

#include <QString>
#include <string>

namespace sonaris {

// Texts across the plugin boundary: zero-terminated UTF-16, null for empty.
// A host string carries a counted header before its text but is
// zero-terminated too, so both kinds are read up to the zero.
QString FromPluginText(const char16_t* text);

// A text handed back to a plugin in one slot of the calling thread: it stays
// readable until the same slot is filled again on that thread.
enum class TAnswerSlot { Body, Login, Password };
const char16_t* ThreadAnswer(TAnswerSlot slot, const QString& text);

} // namespace sonaris
