#pragma once

#include <QString>

namespace sonaris {

// Puts S on the clipboard as text; nothing for an empty S or without a GUI
// application. User-interface thread.
void CopyTextToClipboard(const QString& S);

} // namespace sonaris
