#pragma once

#include "core/Shell.h"

#include <memory>

namespace sonaris {

// The desktop shell as the windows use it: whatever the desktop cannot open
// (no handler for the address or file, no file manager, a program that does
// not start) is told to the user in a message instead of passing in silence.
std::unique_ptr<TShell> CreateReportingShell(std::unique_ptr<TShell> desktop);

} // namespace sonaris
