// "check-update [--download]": the newest version and its changes; with
// --download its installer is fetched into the download folder and its
// signature checked. The installer is never opened from here.
#include "cli/CliCommand.h"
#include "core/Options.h"
#include "net/HttpClient.h"
#include "standin/update/UpdateServer.h"
#include "update/InstallerDownload.h"
#include "update/UpdateErrors.h"
#include "update/Version.h"

#include <QDir>
#include <QElapsedTimer>

namespace sonaris::cli {
namespace {

int CheckUpdate(TCliContext& Ctx) {
    QStringList args = Ctx.Args;
    const bool download = TakeFlag(args, QStringLiteral("--download"));
    // Any word besides --download is a usage error.
    ExpectWords(args, 0, 0);
    // The demo's update server signs with the stand-in's test key.
    if (Ctx.Demo)
        AppOptions().UpdateKey = standin::TestUpdateKey();

    TVersionInfo info;
    try {
        // Only ESonarisError is caught here; it becomes a message on standard error and ecFailure.
        info = FetchVersionInfo(*CreateHttpClient(true));
    } catch (const ESonarisError& e) {
        CliError(QStringLiteral("Не удалось проверить обновления: %1").arg(e.Message()));
        return ecFailure;
    }
    CliPrint(QStringLiteral("Новейшая версия: %1 (установлена %2)").arg(info.Version, kRunningVersion));
    for (const QString& line : info.Changes)
        CliPrint(line);
    // The versions and changes are printed before this check, so they appear even when nothing
    // newer exists.
    if (!IsNewerVersion(info.Version)) {
        CliPrint(QStringLiteral("Обновление не требуется."));
        return ecOk;
    }
    // Without --download a newer version is only reported, and the exit is still ecOk.
    if (!download)
        return ecOk;

    TInstallerDownload installer(info, AppOptions().DefaultPath, AppOptions().UpdateKey);
    QElapsedTimer sinceShown;
    installer.OnProgress = [&](const TUpdateProgress& p) {
        // The first report always shows, since the timer starts invalid; after that at most one
        // per second. Calls at 0, 400 and 1100 ms are shown at 0 and 1100. Progress goes to
        // standard error so standard output keeps only the result.
        if (sinceShown.isValid() && sinceShown.elapsed() < 1000)
            return;
        sinceShown.start();
        CliError(QStringLiteral("%1 из %2 байт. %3").arg(p.Received).arg(p.Total).arg(p.Status));
    };
    try {
        // Run returns the path of the installer once it is downloaded and checked. Only
        // EUpdateError is turned into a failure exit here.
        const QString path = installer.Run();
        CliPrint(QStringLiteral("Установщик скачан и проверен: %1").arg(QDir::toNativeSeparators(path)));
        return ecOk;
    } catch (const EUpdateError& e) {
        CliError(e.Message());
        return ecFailure;
    }
}

const bool registered = RegisterCliCommand(
    {QStringLiteral("check-update"),
     QStringLiteral("новейшая версия программы и её изменения; --download скачивает и проверяет установщик"),
     QStringLiteral("check-update [--download]"), &CheckUpdate});

} // namespace
} // namespace sonaris::cli
