#pragma once

#include "core/Shell.h"

#include <memory>

namespace sonaris {

// The desktop program's shell: Qt's desktop services open documents and
// addresses, the freedesktop file manager (on the session bus) shows a file
// in its folder, programs start with an argument list.
std::unique_ptr<TShell> CreateDesktopShell();

} // namespace sonaris
