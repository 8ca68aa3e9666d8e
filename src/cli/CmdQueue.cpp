// "queue [list | start | clear-done]": the data folder's download queue.
#include "cli/CliCommand.h"
#include "cli/QueueRunner.h"
#include "downloads/DownloadListFile.h"
#include "downloads/DownloadQueue.h"

#include <QDir>

namespace sonaris::cli {
namespace {

// An address as the list shows it: a password in it is masked.
QString MaskedAddress(const QString& address) {
    const qsizetype scheme = address.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return address;
    const qsizetype start = scheme + 3;
    qsizetype end = start;
    // The authority part ends at the first '/', '?' or '#' after the scheme.
    while (end < address.size() && address[end] != u'/' && address[end] != u'?' && address[end] != u'#')
        ++end;
    // Only the last '@' inside the authority counts, so an '@' in the path or query is ignored;
    // none there means no user part.
    const qsizetype at = address.lastIndexOf(u'@', end - 1);
    if (at < start)
        return address;
    const qsizetype colon = address.indexOf(u':', start);
    // Only a colon before the '@' separates a password; a colon after it is a port, and a user
    // with no password is left unmasked.
    if (colon < 0 || colon > at)
        return address;
    return address.left(colon + 1) + QStringLiteral("********") + address.mid(at);
}

// Reads the list file without changing anything, also when it is damaged.
int List() {
    // The list file is only read; the queue is not opened and nothing is saved.
    const TListContents contents = ReadDownloadList();
    if (contents.Result == TListLoad::Unreadable) {
        CliError(contents.Error);
        return ecFailure;
    }
    // For a damaged file with no readable records the "empty" line is skipped, because the error
    // below explains it.
    if (contents.Tasks.empty() && contents.Result != TListLoad::Damaged)
        CliPrint(QStringLiteral("Очередь пуста."));
    for (size_t row = 0; row < contents.Tasks.size(); ++row) {
        const TDLInfo& task = *contents.Tasks[row];
        // Rows are numbered from 1, with state, percent, local path and the masked source address.
        CliPrint(QStringLiteral("%1. [%2] %3% %4  <%5>")
                     .arg(row + 1)
                     .arg(StateName(task.State()))
                     .arg(task.Percent())
                     .arg(Visible(task.LocalPath()), Visible(MaskedAddress(task.SourceURL()))));
    }
    // A damaged list still prints the records read before the damage, then fails with their count.
    if (contents.Result == TListLoad::Damaged) {
        CliError(QStringLiteral("Список закачек \"%1\" повреждён: показаны записи до повреждения (%2)")
                     .arg(QDir::toNativeSeparators(DownloadListPath()))
                     .arg(contents.Tasks.size()));
        return ecFailure;
    }
    return ecOk;
}

// Only tasks in the queued state are run; stopped and finished ones stay as they are.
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

// The rows are collected first and removed in one call, so the indices stay valid while scanning.
int ClearDone() {
    TDownloadQueue& queue = DownloadQueue();
    std::vector<int> rows;
    for (int row = 0; row < queue.Count(); ++row)
        if (queue.At(row)->State() == dsDone)
            rows.push_back(row);
    queue.Remove(rows);
    if (!CloseQueue())
        return ecFailure;
    // The count is printed only after the queue was saved successfully.
    CliPrint(QStringLiteral("Удалено закачанных: %1").arg(rows.size()));
    return ecOk;
}

QString Action(const QStringList& args) {
    // No argument means "list".
    return args.value(0, QStringLiteral("list"));
}

int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    ExpectWords(args, 0, 1);
    const QString action = Action(args);
    // The action is checked before anything opens the queue.
    if (action != QLatin1String("list") && action != QLatin1String("start") &&
        action != QLatin1String("clear-done"))
        throw ECliUsage(QStringLiteral("неизвестное действие \"%1\"").arg(action));
    // "list" never opens the queue, so it works on a damaged list file.
    if (action == QLatin1String("list"))
        return List();
    OpenQueue();
    return action == QLatin1String("start") ? Start() : ClearDone();
}

// Every action except "list" changes the queue; this predicate is passed along with Run at
// registration.
bool Writes(const QStringList& args) {
    return Action(args) != QLatin1String("list");
}

[[maybe_unused]] const bool registered = RegisterCliCommand(
    {QStringLiteral("queue"), QStringLiteral("очередь закачек: показать, запустить, убрать готовые"),
     QStringLiteral("queue [list | start | clear-done]"), &Run, &Writes, true});

} // namespace
} // namespace sonaris::cli
