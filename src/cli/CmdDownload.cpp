// "download URL... [--to DIR]": queues links as the add-download dialog does
// and runs the queue until each is done or has failed.
#include "cli/CliCommand.h"
#include "cli/QueueRunner.h"
#include "core/FileHelpers.h"
#include "core/Options.h"
#include "downloads/SafePath.h"

#include <QDir>
#include <QUrl>

namespace sonaris::cli {
namespace {

int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    QString folder = TakeOption(args, QStringLiteral("--to"));
    ExpectWords(args, 1, -1);
    if (folder.isEmpty())
        folder = AppOptions().DefaultPath;
    folder = QDir(folder).absolutePath() + QLatin1Char('/');
    for (const QString& link : args) {
        const QUrl url(link, QUrl::StrictMode);
        if (!url.isValid() ||
            (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
            throw ECliUsage(QStringLiteral("не ссылка http:// или https://: %1").arg(link));
    }

    OpenQueue();
    std::vector<std::shared_ptr<TDLInfo>> tasks;
    for (const QString& link : args) {
        const QString path = MakeUniqueFileName(ConfinedPath(folder, ConfinedName(FileNameFromUrl(link))));
        tasks.push_back(TDLInfo::AddDownload(link, path, dsQueued));
    }
    const int code = RunQueue(tasks);
    return CloseQueue() ? code : ecFailure;
}

[[maybe_unused]] const bool registered = RegisterCliCommand(
    {QStringLiteral("download"), QStringLiteral("скачать файлы по ссылкам через очередь закачек"),
     QStringLiteral("download ССЫЛКА... [--to ПАПКА]"), &Run});

} // namespace
} // namespace sonaris::cli
