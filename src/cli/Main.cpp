// sonaris-cli: the engine from a terminal or a script. Global options come
// first in the context, then one registered command runs.
#include "cli/CliCommand.h"
#include "cli/CliNetwork.h"
#include "cli/CliShell.h"
#include "cli/TerminalDialogs.h"
#include "core/FolderLock.h"
#include "core/Options.h"
#include "core/SecretStore.h"
#include "core/Shell.h"
#include "core/UiBridge.h"
#include "core/WorkerThread.h"
#include "downloads/DownloadQueue.h"
#include "playback/SignalSound.h"
#include "plugins/PluginLoader.h"
#include "plugins/PluginSettings.h"
#include "standin/share/ShareSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <unistd.h>

using namespace sonaris;
using namespace sonaris::cli;

namespace {

// The program name is used in help, in version output, as the prefix of every message and as the
// application name.
const QString kProgram = QStringLiteral("sonaris-cli");

// Help goes through the given sink: standard output when it was asked for, the error stream when
// no command was given. Names are padded to the longest one so that summaries line up. For
// example, with "search" and "video-search" the width is 12.
void PrintHelp(void (*out)(const QString&)) {
    out(QStringLiteral("Использование: %1 [ОБЩИЕ ПАРАМЕТРЫ] КОМАНДА [АРГУМЕНТЫ]").arg(kProgram));
    out(QStringLiteral("       %1 --version | --help [КОМАНДА]").arg(kProgram));
    out(QString());
    out(QStringLiteral("Общие параметры:"));
    out(QStringLiteral("  --data ПАПКА          папка данных вместо обычной (настройки, очередь, история)"));
    out(QStringLiteral(
        "  --demo                работать с демонстрационными службами, без сети и учётной записи"));
    out(QStringLiteral("  --connect-to ХОСТ:ПОРТ:АДРЕС:ПОРТ"));
    out(QStringLiteral(
        "                        направлять соединения с ХОСТ:ПОРТ на АДРЕС:ПОРТ (можно повторять)"));
    out(QString());
    out(QStringLiteral("Команды:"));
    qsizetype width = 0;
    for (const TCliCommand* c : CliCommands())
        width = std::max(width, c->Name.size());
    for (const TCliCommand* c : CliCommands())
        out(QStringLiteral("  %1  %2").arg(c->Name.leftJustified(width), c->Summary));
    out(QString());
    out(QStringLiteral("Код выхода: 0 — успех, 1 — ошибка, 2 — неверный вызов."));
}

void PrintUsage(const TCliCommand& c, void (*out)(const QString&)) {
    out(QStringLiteral("Использование: %1 %2").arg(kProgram, c.Usage));
    out(c.Summary);
}

// Takes the global options out of the arguments (anywhere before "--").
void TakeGlobalOptions(QStringList& args, TCliContext& ctx, bool& version, bool& help) {
    // Removing an element leaves i in place, so the next argument is examined; only unrecognised
    // words advance i. This makes global options work on either side of the command name. For
    // example, "search --demo foo" sets Demo and leaves "search foo".
    for (qsizetype i = 0; i < args.size() && args[i] != QLatin1String("--");) {
        const QString& a = args[i];
        if (a == QLatin1String("--version")) {
            version = true;
            args.remove(i);
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            help = true;
            args.remove(i);
        } else if (a == QLatin1String("--demo")) {
            ctx.Demo = true;
            args.remove(i);
        } else if (a.startsWith(QLatin1String("--data=")) || a.startsWith(QLatin1String("--connect-to="))) {
            // The "--name=VALUE" spelling: split it and look at it again.
            const qsizetype eq = a.indexOf(u'=');
            // "--data=/x" becomes the two words "--data" and "/x" at the same index, so the next
            // pass handles them in the two-word branch. "--data=" yields an empty value, which
            // that branch rejects.
            const QString name = a.left(eq), value = a.mid(eq + 1);
            args[i] = name;
            args.insert(i + 1, value);
        } else if (a == QLatin1String("--data") || a == QLatin1String("--connect-to")) {
            // The value must be present and non-empty. --data keeps the last value given, while
            // each --connect-to is appended.
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                throw ECliUsage(QStringLiteral("после %1 нужно значение").arg(a));
            if (a == QLatin1String("--data"))
                ctx.DataDir = args[i + 1];
            else
                ctx.ConnectTo << args[i + 1];
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    // Only the first remaining word is checked: a leading dash there is an unknown global option.
    // Dashed words after the command name are left for the command.
    if (!args.isEmpty() && args.first().startsWith(u'-') && args.first() != QLatin1String("--"))
        throw ECliUsage(QStringLiteral("неизвестный параметр %1").arg(args.first()));
}

// Installs the terminal versions of the UI bridge, dialogs, shell and secret store. Run calls this
// before settings are loaded or any command runs.
void InstallSeams() {
    SetUiBridge(CreateQtUiBridge());
    SetDialogs(CreateTerminalDialogs());
    SetShell(CreateCliShell());
    SetSecretStore(CreateKeyringSecretStore(QStringLiteral("Sonaris")));
    // A finished file sounds as in the desktop program; there is no popup here.
    DownloadQueue().OnDownloaded = [](const QString&) { PlaySignal(sgDownloaded); };
}

// The data folder comes from the system places unless --data overrides it.
void LoadSettings(const TCliContext& ctx, bool writes) {
    TOptionsPlaces places = TOptionsPlaces::System();
    places.DataOverride = ctx.DataDir;
    TOptions& options = InitAppOptions(places);
    // A folder that is there but cannot be read would pass for an empty one.
    const QByteArray folder = QFile::encodeName(options.DataPath);
    // access needs read and search permission on the folder; errno from the failed call supplies
    // the reason text.
    if (QFileInfo::exists(options.DataPath) && ::access(folder.constData(), R_OK | X_OK) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        throw ESonarisError(QStringLiteral("Нет доступа к папке данных \"%1\": %2")
                                .arg(QDir::toNativeSeparators(options.DataPath), reason));
    }
    // Held to the end of the program, before anything of the folder is read.
    if (writes) {
        // Being static, the lock is held until the program exits. It is taken only for commands
        // that write.
        static TFolderLock lock(options.DataPath);
        if (!lock.TryLock())
            throw ESonarisError(lock.RefusalText());
    }
    // A command that only reads leaves a damaged file as it is.
    options.LoadOptions(writes);
    // A load problem is only a warning; the command still runs.
    if (!options.LoadError().isEmpty())
        CliError(QStringLiteral("%1: предупреждение: %2").arg(kProgram, options.LoadError()));
}

// Version and help requests end before any setup. The seams, network options, settings and plugins
// are prepared only when a command will actually run.
int Run(TCliContext& ctx, const QStringList& arguments) {
    QStringList args = arguments;
    bool version = false, help = false;
    TakeGlobalOptions(args, ctx, version, help);
    if (version) {
        CliPrint(QStringLiteral("%1 %2").arg(kProgram, QStringLiteral(SONARIS_VERSION)));
        return ecOk;
    }
    // "help search" then behaves like "--help search".
    if (!args.isEmpty() && args.first() == QLatin1String("help")) {
        help = true;
        args.removeFirst();
    }
    // Alone, "sonaris-cli" prints help to the error stream and returns ecUsage (2). "sonaris-cli
    // --help" prints it to standard output and returns ecOk.
    if (args.isEmpty()) {
        PrintHelp(help ? &CliPrint : &CliError);
        return help ? ecOk : ecUsage;
    }
    ctx.Command = args.takeFirst();
    const TCliCommand* command = FindCliCommand(ctx.Command);
    if (!command)
        throw ECliUsage(QStringLiteral("неизвестная команда \"%1\"").arg(ctx.Command));
    // A --help among the command's own arguments also shows that command's usage instead of
    // running it.
    if (help || TakeFlag(args, QStringLiteral("--help"))) {
        PrintUsage(*command, &CliPrint);
        return ecOk;
    }
    ctx.Args = args;

    InstallSeams();
    ApplyNetworkOptions(ctx);
    // Writes is optional; commands without it load settings read-only and take no folder lock.
    LoadSettings(ctx, command->Writes && command->Writes(ctx.Args));
    // In demo mode, the share plugin's settings are seeded with kShareLogin and kSharePassword
    // before the plugins load.
    if (command->Plugins && ctx.Demo)
        SeedPluginSettings(standin::kSharePluginName, {standin::kShareLogin, standin::kSharePassword});
    if (command->Plugins)
        for (const QString& message : LoadPlugins())
            CliError(QStringLiteral("%1: предупреждение: %2").arg(kProgram, message));
    // Usage errors from the handler are reported together with the command's usage line and return
    // ecUsage. Other exceptions propagate to main.
    try {
        return command->Handler(ctx);
    } catch (const ECliUsage& e) {
        CliError(QStringLiteral("%1 %2: %3 (использование: %1 %4)")
                     .arg(kProgram, ctx.Command, e.Message(), command->Usage));
        return ecUsage;
    }
}

} // namespace

// The exit code stays ecFailure for ESonarisError and std::exception. It becomes ecUsage for usage
// errors, and otherwise is the handler's result.
int main(int argc, char** argv) {
    // A reader that goes away (`| head -1`) ends the output, not the program:
    // writes then fail instead of killing it halfway through a save.
    std::signal(SIGPIPE, SIG_IGN);
    // The application object must exist before arguments() is read and before any event loop runs.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kProgram);
    QCoreApplication::setApplicationVersion(QStringLiteral(SONARIS_VERSION));
    TCliContext ctx;
    int code = ecFailure;
    try {
        // mid(1) drops the program path.
        code = Run(ctx, QCoreApplication::arguments().mid(1));
    } catch (const ECliUsage& e) {
        CliError(QStringLiteral("%1: %2 (список команд: %1 --help)").arg(kProgram, e.Message()));
        code = ecUsage;
    } catch (const ESonarisError& e) {
        CliError(QStringLiteral("%1: %2").arg(kProgram, e.Message()));
    } catch (const std::exception& e) {
        CliError(QStringLiteral("%1: %2").arg(kProgram, QString::fromLocal8Bit(e.what())));
    }
    // The command's objects are gone and its workers were asked to stop.
    WaitForWorkerThreads();
    // Plugins are unloaded only after WaitForWorkerThreads has returned.
    UnloadPlugins();
    return code;
}
