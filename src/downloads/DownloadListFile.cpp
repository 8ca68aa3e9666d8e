// "DLList.ls3": four lines per task (path, source address, size, done flag),
// lines ending in CR LF, in the order of the list.
#include "downloads/DownloadListFile.h"

#include "core/AtomicSave.h"
#include "core/Dialogs.h"
#include "core/Encoding.h"
#include "core/Options.h"
#include "downloads/DownloadQueue.h"

#include <QDir>
#include <QFile>
#include <QStringView>
#include <vector>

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

// The lines of the file one by one, without their line ends.
class TLineReader {
public:
    explicit TLineReader(const QString& text) : FText(text) {}

    bool Next(QStringView& line) {
        if (FPos >= FText.size())
            return false;
        qsizetype end = FText.indexOf(u'\n', FPos);
        if (end < 0)
            end = FText.size();
        line = FText.sliced(FPos, end - FPos);
        if (line.endsWith(u'\r'))
            line.chop(1);
        FPos = end + 1;
        return true;
    }

private:
    QStringView FText;
    qsizetype FPos = 0;
};

void ReportDamagedList(const QString& path) {
    KeepDamagedList(path);
    const int answer = Dialogs().MessageBox(
        QStringLiteral("Непредвиденная ошибка при загрузке листа закачек. Рекомендуется очистить список."),
        QStringLiteral("Внимание!"), TMsgIcon::Information, mbOK | mbCancel);
    if (answer == mbOK) {
        QFile::remove(path);
        // The records read before the damage stay listed; saved soon, not only at exit.
        DownloadQueue().MarkChanged();
    }
}

} // namespace

TListContents ReadDownloadList(const QString& pathArg) {
    const QString path = pathArg.isEmpty() ? DownloadListPath() : pathArg;
    TListContents contents;
    QFile file(path);
    if (!file.exists())
        return contents;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Out of reach (no access): not damaged, and nothing of it was read.
    if (!file.isOpen() || (bytes.isEmpty() && file.error() != QFileDevice::NoError)) {
        contents.Result = TListLoad::Unreadable;
        contents.Error = QStringLiteral("Не удалось прочитать список закачек \"%1\": %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString());
        return contents;
    }
    bool damaged = file.error() != QFileDevice::NoError;
    file.close();
    if (!damaged) {
        const QString text = DecodeStoredText(bytes);
        bytes.clear();
        TLineReader lines(text);
        QStringView localPath, url, sizeText, done;
        while (lines.Next(localPath)) {
            // A record cut short (no size, or no done flag) ends the reading.
            bool ok = false;
            const qint64 size = lines.Next(url) && lines.Next(sizeText) ? sizeText.toLongLong(&ok) : 0;
            if (!ok || !lines.Next(done)) {
                damaged = true;
                break;
            }
            auto task = TDLInfo::Create(url.toString(), localPath.toString());
            task->SetSize(size);
            if (done == u"0") {
                task->SetState(dsQueued);
                // An unfinished task shows how much of its file is on disk.
                task->SetPercent(TDLInfo::PercentOnDisk(task->LocalPath(), size));
                contents.Unfinished = true;
            } else {
                task->SetState(dsDone);
                task->SetPercent(100);
            }
            contents.Tasks.push_back(std::move(task));
        }
    }
    contents.Result = damaged ? TListLoad::Damaged : TListLoad::Ok;
    return contents;
}

TListLoad ListReadTasks(const QString& pathArg, TListContents contents) {
    const QString path = pathArg.isEmpty() ? DownloadListPath() : pathArg;
    // Restored unfinished tasks wait until the user starts the queue.
    if (contents.Unfinished)
        AppOptions().DownloadsRunning = false;
    // Ahead of any task added while the file was read; not a change of the file.
    DownloadQueue().Insert(0, contents.Tasks, false);
    if (contents.Result == TListLoad::Unreadable) {
        // Saved over, the tasks it holds would be lost: it is left alone.
        Dialogs().MessageBox(contents.Error, QStringLiteral("Внимание!"), TMsgIcon::Error, mbOK);
        return contents.Result;
    }
    if (contents.Result == TListLoad::Damaged)
        ReportDamagedList(path);
    // The program's own list is kept saved from now on.
    if (path == DownloadListPath() && DownloadQueue().AutoSavePath() != path)
        DownloadQueue().SetAutoSavePath(path);
    return contents.Result;
}

QString KeepDamagedList(const QString& pathArg) {
    const QString path = pathArg.isEmpty() ? DownloadListPath() : pathArg;
    const QString kept = path + QStringLiteral(".bad");
    QFile::remove(kept);
    return QFile::copy(path, kept) ? kept : QString();
}

TListLoad LoadDownloadList(const QString& path) {
    return ListReadTasks(path, ReadDownloadList(path));
}

bool SaveDownloadList(const QString& pathArg, QString* error) {
    const QString path = pathArg.isEmpty() ? DownloadListPath() : pathArg;
    // Owner-only, as the settings: the addresses may carry access keys.
    QString reason;
    const bool saved = SaveFileAtomically(path, EncodeStoredText(ListText()), &reason, true);
    if (!saved && error)
        *error = QStringLiteral("Не удалось сохранить список закачек \"%1\": %2").arg(path, reason);
    return saved;
}

QString DownloadListPath() {
    return AppOptions().DataPath + QStringLiteral("DLList.ls3");
}

} // namespace sonaris
