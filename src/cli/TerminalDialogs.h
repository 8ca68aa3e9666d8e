#pragma once

#include "core/Dialogs.h"

#include <memory>

namespace sonaris::cli {

// Questions of the engine asked on the terminal: messages go to standard
// error; when standard input is a terminal the user answers there. Without a
// terminal nobody can answer: a message box takes its first button (the
// default button of a desktop message box), every other question is cancelled.
std::unique_ptr<TDialogs> CreateTerminalDialogs();

} // namespace sonaris::cli
