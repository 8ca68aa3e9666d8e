#pragma once

#include "core/Shell.h"

#include <memory>

namespace sonaris::cli {

// The shell of the command-line program, without a desktop session library:
// documents, addresses and folders are opened by the freedesktop opener
// ("xdg-open"), started with an argument list like every other program.
std::unique_ptr<TShell> CreateCliShell();

} // namespace sonaris::cli
