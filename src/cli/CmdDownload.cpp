// "download URL... [--to DIR]": queues links as the add-download dialog does
// and runs the queue until each is done or has failed. A link a plugin takes
// goes to the plugin first, which names the file. A video page address of a
// known site is resolved first: its video file is queued.
#include "cli/CliCommand.h"
#include "cli/QueueRunner.h"
#include "core/FileHelpers.h"
#include "core/Options.h"
#include "core/TextCutting.h"
#include "downloads/DownloadQueue.h"
#include "downloads/SafePath.h"
#include "video/VideoLinks.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace sonaris::cli {
namespace {

// An unfinished task of an earlier run for the same link into the same
// folder: running the command again resumes it instead of starting a copy.
std::shared_ptr<TDLInfo> UnfinishedTask(const QString& link, const QString& folder) {
    TDownloadQueue& queue = DownloadQueue();
    for (int row = 0; row < queue.Count(); ++row) {
        const std::shared_ptr<TDLInfo>& task = queue.At(row);
        const TDLState state = task->State();
        if ((state == dsQueued || state == dsStopped) && task->SourceURL() == link &&
            QFileInfo(task->LocalPath()).absolutePath() + QLatin1Char('/') == folder)
            return task;
    }
    return nullptr;
}

int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    QString folder = TakeOption(args, QStringLiteral("--to"));
    ExpectWords(args, 1, -1);
    if (folder.isEmpty())
        folder = AppOptions().DefaultPath;
    folder = QDir(folder).absolutePath() + QLatin1Char('/');
    // A plugin's file goes to the download folder; for this run that is the one asked for.
    AppOptions().DefaultPath = folder;
    for (const QString& link : args) {
        const QUrl url(link, QUrl::StrictMode);
        if (!url.isValid() ||
            (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
            throw ECliUsage(QStringLiteral("не ссылка http:// или https://: %1").arg(link));
    }

    // What each argument downloads: the link itself, or the video file of a page.
    std::vector<FullLinkRes> files;
    for (const QString& link : args) {
        FullLinkRes file{link, FileNameFromUrl(link)};
        if (IsVideoPageLink(link)) {
            try {
                if (!ResolveVideoLink(link, file)) {
                    CliError(QStringLiteral("Файл видео на странице не найден: %1").arg(Visible(link)));
                    return ecFailure;
                }
            } catch (const ESonarisError& e) {
                CliError(QStringLiteral("%1: %2").arg(Visible(link), e.Message()));
                return ecFailure;
            }
            file.FileName = CleanFileName(file.FileName);
        }
        files.push_back(file);
    }

    OpenQueue();
    std::vector<std::shared_ptr<TDLInfo>> tasks;
    for (const auto& [link, name] : files) {
        if (auto task = UnfinishedTask(link, folder);
            task && std::find(tasks.begin(), tasks.end(), task) == tasks.end()) {
            task->SetState(dsQueued);
            tasks.push_back(task);
            continue;
        }
        const QString path = MakeUniqueFileName(ConfinedPath(folder, ConfinedName(name)));
        tasks.push_back(TDLInfo::AddDownload(link, path, dsQueued));
    }
    const int code = RunQueue(tasks);
    return CloseQueue() ? code : ecFailure;
}

[[maybe_unused]] const bool registered = RegisterCliCommand(
    {QStringLiteral("download"), QStringLiteral("скачать файлы по ссылкам через очередь закачек"),
     QStringLiteral("download ССЫЛКА... [--to ПАПКА]"), &Run, [](const QStringList&) { return true; }, true});

} // namespace
} // namespace sonaris::cli
