// "queue [list | start | clear-done]": the data folder's download queue.
#include "cli/CliCommand.h"
#include "cli/QueueRunner.h"
#include "downloads/DownloadQueue.h"

namespace sonaris::cli {
namespace {

int List() {
    TDownloadQueue& queue = DownloadQueue();
    if (queue.Count() == 0)
        CliPrint(QStringLiteral("Очередь пуста."));
    for (int row = 0; row < queue.Count(); ++row) {
        const TDLInfo& task = *queue.At(row);
        CliPrint(QStringLiteral("%1. [%2] %3% %4  <%5>")
                     .arg(row + 1)
                     .arg(StateName(task.State()))
                     .arg(task.Percent())
                     .arg(task.LocalPath(), task.SourceURL()));
    }
    return ecOk;
}

int Start() {
    std::vector<std::shared_ptr<TDLInfo>> queued;
    TDownloadQueue& queue = DownloadQueue();
    for (int row = 0; row < queue.Count(); ++row)
        if (queue.At(row)->State() == dsQueued)
            queued.push_back(queue.At(row));
    if (queued.empty()) {
        CliPrint(QStringLiteral("Нет закачек в очереди."));
        return ecOk;
    }
    const int code = RunQueue(queued);
    return CloseQueue() ? code : ecFailure;
}

int ClearDone() {
    TDownloadQueue& queue = DownloadQueue();
    std::vector<int> rows;
    for (int row = 0; row < queue.Count(); ++row)
        if (queue.At(row)->State() == dsDone)
            rows.push_back(row);
    queue.Remove(rows);
    if (!CloseQueue())
        return ecFailure;
    CliPrint(QStringLiteral("Удалено закачанных: %1").arg(rows.size()));
    return ecOk;
}

int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    ExpectWords(args, 0, 1);
    const QString action = args.value(0, QStringLiteral("list"));
    if (action != QLatin1String("list") && action != QLatin1String("start") &&
        action != QLatin1String("clear-done"))
        throw ECliUsage(QStringLiteral("неизвестное действие \"%1\"").arg(action));
    OpenQueue();
    if (action == QLatin1String("start"))
        return Start();
    if (action == QLatin1String("clear-done"))
        return ClearDone();
    DownloadQueue().SetAutoSavePath(QString()); // listing changes nothing
    return List();
}

[[maybe_unused]] const bool registered = RegisterCliCommand(
    {QStringLiteral("queue"), QStringLiteral("очередь закачек: показать, запустить, убрать готовые"),
     QStringLiteral("queue [list | start | clear-done]"), &Run});

} // namespace
} // namespace sonaris::cli
