/*
 * Reads a password without echo and logs the site client in. While echo is off, handlers for the
 * ending signals put the terminal back and then pass the signal on. Afterwards the earlier actions
 * are restored. The login fills the address and password in the shared options, from the argument,
 * the demo account or what is already stored, before calling the API.
 */
#include "cli/CliSiteLogin.h"

#include "core/Errors.h"
#include "core/Options.h"
#include "standin/demo/DemoCatalogue.h"
#include "vk/VKApi.h"

#include <csignal>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace sonaris::cli {

namespace {

// The terminal's settings while the password is typed without echo, for the
// signal handlers that put them back.
termios SavedTerminal{};
// Indexed by signal number, so each handler finds the action it replaced.
struct sigaction PreviousActions[NSIG] {};
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Ctrl-C (or a kill) at the prompt: echo comes back, then the signal does
// what it did before.
extern "C" void RestoreTerminalAndResignal(int number) {
    tcsetattr(STDIN_FILENO, TCSANOW, &SavedTerminal);
    sigaction(number, &PreviousActions[number], nullptr);
    // With the previous action back, re-raising makes the signal end or act as it would have
    // without the prompt.
    raise(number);
}

} // namespace

QString ReadPassword(const QString& prompt) {
    std::string line;
    // Input that is not a terminal is read as one line with no prompt, as in a pipe.
    if (isatty(STDIN_FILENO) != 1) {
        std::getline(std::cin, line);
        return QString::fromStdString(line);
    }
    // The prompt goes to standard error, so standard output carries only the command's results.
    std::cerr << prompt.toStdString() << std::flush;
    // When the terminal's settings can't be read, the password is read with echo on and no
    // handlers are installed.
    const bool quiet = tcgetattr(STDIN_FILENO, &SavedTerminal) == 0;
    if (quiet) {
        struct sigaction restore {};
        restore.sa_handler = RestoreTerminalAndResignal;
        sigemptyset(&restore.sa_mask);
        for (int number : kEndSignals)
            sigaction(number, &restore, &PreviousActions[number]);
        termios hidden = SavedTerminal;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH drops anything typed before echo went off.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    std::getline(std::cin, line);
    if (quiet) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &SavedTerminal);
        for (int number : kEndSignals)
            sigaction(number, &PreviousActions[number], nullptr);
    }
    // The Enter key was not echoed, so the newline ends the prompt row.
    std::cerr << std::endl;
    return QString::fromStdString(line);
}

void LogInToSite(TVKApi& api, const TCliContext& ctx, const QString& email) {
    TOptions& options = AppOptions();
    if (!email.isEmpty()) {
        options.VKLogin = email;
        options.VKPass = ReadPassword(QStringLiteral("Пароль для %1: ").arg(email));
    } else if (ctx.Demo && (options.VKLogin.isEmpty() || options.VKPass.isEmpty())) {
        const auto& account = standin::TDemoCatalogue::Instance().Account();
        options.VKLogin = account.Email;
        options.VKPass = account.Password;
    }
    if (options.VKLogin.isEmpty() || options.VKPass.isEmpty()) {
        throw ESonarisError(
            QStringLiteral("Нет сохранённого адреса и пароля ВКонтакте: укажите --login АДРЕС"));
    }
    // A refusal has been told on standard error already.
    if (!api.Login()) {
        throw ESonarisError(QStringLiteral("Вход на сайт не выполнен."));
    }
}

} // namespace sonaris::cli
