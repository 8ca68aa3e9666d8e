// "friends [--json] [--login EMAIL]": the logged-in user's friends.
#include "cli/CliCommand.h"
#include "cli/CliSiteLogin.h"
#include "vk/VKApi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sonaris::cli {
namespace {

int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    const QString email = TakeOption(args, QStringLiteral("--login"));
    // No words may remain after the flag and option are taken, so any stray argument is a usage
    // error.
    ExpectWords(args, 0, 0);

    TVKApi api;
    // The login comes before LoadFriends; without --login the email is empty.
    LogInToSite(api, ctx, email);
    api.LoadFriends();
    if (json) {
        QJsonArray friends;
        for (const TVKFriend& f : api.Friends()) {
            // JSON form: an array of {id, name} objects, indented, with the trailing newline of
            // toJson trimmed off.
            friends.append(QJsonObject{{QStringLiteral("id"), f.Id}, {QStringLiteral("name"), f.Name}});
        }
        CliPrint(QString::fromUtf8(QJsonDocument(friends).toJson(QJsonDocument::Indented)).trimmed());
    } else {
        for (const TVKFriend& f : api.Friends()) {
            // Plain form: one line per friend, id and name separated by a tab.
            CliPrint(QStringLiteral("%1\t%2").arg(f.Id).arg(Visible(f.Name)));
        }
    }
    // An empty list is reported through CliError, yet the command still returns ecOk.
    if (api.Friends().empty()) {
        CliError(QStringLiteral("Список друзей пуст."));
    }
    return ecOk;
}

[[maybe_unused]] const bool registered = RegisterCliCommand({
    QStringLiteral("friends"),
    QStringLiteral("список друзей: номер и имя"),
    QStringLiteral("friends [--json] [--login АДРЕС]"),
    &Run,
});

} // namespace
} // namespace sonaris::cli
