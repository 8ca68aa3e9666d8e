#pragma once

#include "cli/CliCommand.h"

namespace sonaris::cli {

// Applies "--connect-to" and "--demo" before any command runs and before the
// settings are loaded, so it may still choose the data folder (Ctx.DataDir)
// and keep what it starts in Ctx.NetworkState. Throws ECliUsage for a bad rule.
void ApplyNetworkOptions(TCliContext& Ctx);

} // namespace sonaris::cli
