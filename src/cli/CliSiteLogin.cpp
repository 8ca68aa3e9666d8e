#include "cli/CliSiteLogin.h"

#include "core/Errors.h"
#include "core/Options.h"
#include "standin/demo/DemoCatalogue.h"
#include "vk/VKApi.h"

#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace sonaris::cli {

QString ReadPassword(const QString& prompt) {
    std::string line;
    if (isatty(STDIN_FILENO) != 1) {
        std::getline(std::cin, line);
        return QString::fromStdString(line);
    }
    std::cerr << prompt.toStdString() << std::flush;
    termios saved{};
    const bool quiet = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios hidden = saved;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    std::getline(std::cin, line);
    if (quiet) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    }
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
