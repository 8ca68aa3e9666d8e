#pragma once

#include "core/Errors.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace sonaris::cli {

// Exit status of the program and of every command handler.
enum TExitCode : int { ecOk = 0, ecFailure = 1, ecUsage = 2 };

// What the global options said, handed to every command.
struct TCliContext {
    QString DataDir;       // "--data DIR"; empty: the usual data folder
    bool Demo = false;     // "--demo"
    QStringList ConnectTo; // "--connect-to HOST:PORT:ADDR:PORT", in the order given
    QString Command;       // the command name
    QStringList Args;      // everything after the command name
    // Whatever the network set-up must keep alive for the run (for example the
    // demo services); released when the program ends.
    std::shared_ptr<void> NetworkState;
};

using TCliHandler = std::function<int(TCliContext& Ctx)>;

struct TCliCommand {
    QString Name;    // "settings"
    QString Summary; // one line for "--help"
    QString Usage;   // "settings [set NAME VALUE]" (without the program name)
    TCliHandler Handler;
};

// Each command lives in its own src/cli/Cmd<Name>.cpp and registers itself:
//   [[maybe_unused]] const bool registered = RegisterCliCommand({"name", "summary", "usage", &Run});
bool RegisterCliCommand(TCliCommand Command);
// Registered commands sorted by name.
std::vector<const TCliCommand*> CliCommands();
const TCliCommand* FindCliCommand(const QString& Name);

// Thrown by a handler for wrong usage: the program prints the message and the
// command's usage line on standard error and exits with ecUsage.
class ECliUsage : public ESonarisError {
public:
    using ESonarisError::ESonarisError;
};

// Output for commands: standard output and standard error, UTF-8, one line each.
void CliPrint(const QString& Line);
void CliError(const QString& Line);

// Takes "--name VALUE" out of Args (the last one wins); empty when absent.
// Throws ECliUsage when the value is missing.
QString TakeOption(QStringList& Args, const QString& Name);
// Takes "--name" out of Args; true when it was there.
bool TakeFlag(QStringList& Args, const QString& Name);
// Throws ECliUsage when Args still holds an option ("-x", "--name"; "-1" is a value), or when fewer than
// Min or more than Max words remain (Max < 0: no limit).
void ExpectWords(const QStringList& Args, int Min, int Max);

} // namespace sonaris::cli
