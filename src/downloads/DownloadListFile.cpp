// "DLList.ls3": four lines per task (path, source address, size, done flag),
// lines ending in CR LF, in the order of the list.
#include "core/Dialogs.h"
#include "core/Encoding.h"
#include "core/Options.h"
#include "downloads/DownloadQueue.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace sonaris {

namespace {

bool IsKept(TDLState state) {
    return state == dsQueued || state == dsStopped || state == dsActive || state == dsDone;
}

QString ListText() {
    QString text;
    TDownloadQueue& queue = DownloadQueue();
    for (int row = 0; row < queue.Count(); ++row) {
        const TDLInfo& task = *queue.At(row);
        const TDLState state = task.State();
        if (!IsKept(state))
            continue;
        text += task.LocalPath() + QStringLiteral("\r\n");
        text += task.SourceURL() + QStringLiteral("\r\n");
        text += QString::number(task.Size()) + QStringLiteral("\r\n");
        text += (state == dsDone ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral("\r\n");
    }
    return text;
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        QString line = text.mid(start, end - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines.append(line);
        start = end + 1;
    }
    return lines;
}

void ReportDamagedList(const QString& path) {
    const int answer = Dialogs().MessageBox(
        QStringLiteral("Непредвиденная ошибка при загрузке листа закачек. Рекомендуется очистить список."),
        QStringLiteral("Внимание!"), TMsgIcon::Information, mbOK | mbCancel);
    if (answer == mbOK)
        QFile::remove(path);
}

} // namespace

TListLoad LoadDownloadList(const QString& pathArg) {
    const QString path = pathArg.isEmpty() ? DownloadListPath() : pathArg;
    QFile file(path);
    const bool ownList = path == DownloadListPath();
    if (!file.exists()) {
        if (ownList)
            DownloadQueue().SetAutoSavePath(path);
        return TListLoad::Missing;
    }
    bool damaged = !file.open(QIODevice::ReadOnly);
    QByteArray bytes;
    if (!damaged) {
        bytes = file.readAll();
        damaged = file.error() != QFileDevice::NoError;
        file.close();
    }
    if (!damaged) {
        const QStringList lines = SplitLines(DecodeStoredText(bytes));
        for (qsizetype i = 0; i < lines.size(); i += 4) {
            // A record cut short (no size, or no done flag) ends the reading.
            bool ok = false;
            const qint64 size = i + 2 < lines.size() ? lines[i + 2].toLongLong(&ok) : 0;
            if (!ok || i + 3 >= lines.size()) {
                damaged = true;
                break;
            }
            auto task = TDLInfo::Create(lines[i + 1], lines[i]);
            task->SetSize(size);
            if (lines[i + 3] == QLatin1String("0")) {
                task->SetState(dsQueued);
                // Restored unfinished tasks wait until the user starts the queue.
                AppOptions().DownloadsRunning = false;
            } else {
                task->SetState(dsDone);
            }
            task->AddToList();
        }
    }
    if (damaged)
        ReportDamagedList(path);
    // The program's own list is kept saved from now on.
    if (ownList)
        DownloadQueue().SetAutoSavePath(path);
    return damaged ? TListLoad::Damaged : TListLoad::Ok;
}

bool SaveDownloadList(const QString& pathArg, QString* error) {
    const QString path = pathArg.isEmpty() ? DownloadListPath() : pathArg;
    QSaveFile file(path);
    const bool saved =
        file.open(QIODevice::WriteOnly) && file.write(EncodeStoredText(ListText())) >= 0 && file.commit();
    if (!saved && error)
        *error =
            QStringLiteral("Не удалось сохранить список закачек \"%1\": %2").arg(path, file.errorString());
    return saved;
}

} // namespace sonaris
