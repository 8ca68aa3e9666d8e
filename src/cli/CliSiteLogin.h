#pragma once

#include "cli/CliCommand.h"

#include <QString>

namespace sonaris {
class TVKApi;
}

namespace sonaris::cli {

// Logs the client in without a window: with "--login EMAIL" (the password read
// without echo from the terminal, or as one line of standard input), else with
// the stored address and password, else in demo mode with the demo account.
// Throws ESonarisError with a clear text when no login is possible.
void LogInToSite(TVKApi& api, const TCliContext& ctx, const QString& email);

// The password typed on the terminal (echo off), or one line of standard input.
QString ReadPassword(const QString& prompt);

} // namespace sonaris::cli
