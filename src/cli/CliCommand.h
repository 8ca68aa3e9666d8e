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
    // True when the command with these arguments changes the data folder (the
    // queue or the settings): it then runs only while holding the folder's
    // lock. Null: it only reads.
    bool (*Writes)(const QStringList& Args) = nullptr;
    // True when the command needs the plugins (links they take, their list):
    // they are loaded before it runs.
    bool Plugins = false;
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

// Output for commands: standard output and standard error, UTF-8, one line
// each. A closed output (a reader that went away) ends the output, not the
// command: nothing more is written to it.
void CliPrint(const QString& Line);
void CliError(const QString& Line);
// Text for standard output as it is, without a line end.
void CliWrite(const QString& Text);

// Text from the network as a terminal should show it: control characters
// (escape sequences, CR, LF, TAB...) become visible symbols, so a name can
// neither drive the terminal nor break the rows. For human output only;
// "--json" keeps the text exact.
QString Visible(const QString& Text);

// Takes "--name VALUE" out of Args (the last one wins); empty when absent.
// Throws ECliUsage when the value is missing.
QString TakeOption(QStringList& Args, const QString& Name);
// Takes "--name" out of Args; true when it was there.
bool TakeFlag(QStringList& Args, const QString& Name);
// Throws ECliUsage when Args still holds an option ("-x", "--name"; "-1" is a value), or when fewer than
// Min or more than Max words remain (Max < 0: no limit).
void ExpectWords(const QStringList& Args, int Min, int Max);

} // namespace sonaris::cli
