#include "cli/QueueRunner.h"

#include "cli/CliCommand.h"
#include "core/Errors.h"
#include "core/Options.h"
#include "core/SignalWatcher.h"
#include "downloads/ActiveJobs.h"
#include "downloads/DLItemProcess.h"
#include "downloads/DownloadListFile.h"
#include "downloads/DownloadQueue.h"
#include "downloads/Scheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace sonaris::cli {

namespace {

// How long an interrupted run waits for its transfers to end before it saves
// and leaves without them.
constexpr qint64 kStopWaitMs = 1500;

bool SaveNow() {
    QString error;
    if (SaveDownloadList(QString(), &error))
        return true;
    CliError(error);
    return false;
}

void ReportInterrupted(bool saved) {
    CliError(saved ? QStringLiteral("Прервано: закачки приостановлены, очередь сохранена. "
                                    "Продолжить: sonaris-cli queue start")
                   : QStringLiteral("Прервано: закачки приостановлены, но очередь сохранить не удалось"));
}

// Ends every running transfer at once. Asked to stop, a worker only notices at
// its next chunk, which a stalled server never sends.
void CloseTransfers() {
    ActiveDownloads.ForEach([](TDLInfo& task) {
        const auto& slot = task.Slot();
        std::lock_guard lock(slot->Lock);
        if (slot->Worker)
            slot->Worker->CloseConnection();
    });
}

bool Finished(const TDLInfo& task) {
    return !task.Listed() || task.State() == dsDone || task.State() == dsError;
}

bool Running(TDLState state) {
    return state == dsActive || state == dsBitrateWait || state == dsBitrateBusy;
}

QString TaskLine(const TDLInfo& task) {
    return QStringLiteral("%1  %2%  %3")
        .arg(Visible(QFileInfo(task.LocalPath()).fileName()))
        .arg(task.Percent(), 3)
        .arg(Visible(task.StatusText()));
}

// The tasks whose transfers run now.
std::vector<std::shared_ptr<TDLInfo>> TasksWithWorkers() {
    std::vector<std::shared_ptr<TDLInfo>> running;
    TDownloadQueue& queue = DownloadQueue();
    for (int row = 0; row < queue.Count(); ++row)
        if (queue.At(row)->HasWorker())
            running.push_back(queue.At(row));
    return running;
}

// A transfer an interruption ended is unfinished, not failed.
void KeepCutUnfinished(const std::vector<std::shared_ptr<TDLInfo>>& cut) {
    for (const auto& task : cut)
        if (task->Listed() && (task->State() == dsError || task->State() == dsActive))
            task->SetStatus(dsQueued, QStringLiteral("Пауза"));
}

// The lines of the running tasks: redrawn in place on a terminal; elsewhere
// printed when their percentage moves, at most once a second.
class TProgress {
public:
    TProgress() : FTerminal(isatty(STDOUT_FILENO) == 1) { FPlain.start(); }

    void Finished(const TDLInfo& task) {
        Clear();
        const QString name = Visible(QFileInfo(task.LocalPath()).fileName());
        if (task.State() == dsDone)
            CliPrint(QStringLiteral("Готово: %1").arg(Visible(task.LocalPath())));
        else if (task.State() == dsError)
            CliPrint(QStringLiteral("Ошибка: %1: %2").arg(name, Visible(task.StatusText())));
        else
            CliPrint(QStringLiteral("Отменено: %1").arg(name));
    }

    void Show(const std::vector<std::shared_ptr<TDLInfo>>& tasks) {
        QStringList lines;
        for (const auto& task : tasks)
            if (task->Listed() && Running(task->State()))
                lines << TaskLine(*task);
        if (FTerminal) {
            Clear();
            for (const QString& line : lines)
                CliPrint(line);
            FDrawn = int(lines.size());
        } else if (FPlain.elapsed() >= 1000) {
            FPlain.restart();
            for (const auto& task : tasks)
                if (task->Listed() && Running(task->State()) && FShown[task.get()] != task->Percent()) {
                    FShown[task.get()] = task->Percent();
                    CliPrint(TaskLine(*task));
                }
        }
    }

    void Clear() {
        if (!FTerminal || FDrawn == 0)
            return;
        // Up over the lines drawn last time, clearing each.
        const QString up = QStringLiteral("\x1b[%1A").arg(FDrawn);
        CliWrite(up + QStringLiteral("\x1b[2K\n").repeated(FDrawn) + up);
        FDrawn = 0;
    }

private:
    bool FTerminal;
    int FDrawn = 0;
    QElapsedTimer FPlain;
    std::map<const TDLInfo*, int> FShown;
};

} // namespace

void OpenQueue() {
    TListContents contents = ReadDownloadList();
    const QString path = QDir::toNativeSeparators(DownloadListPath());
    if (contents.Result == TListLoad::Unreadable)
        throw ESonarisError(contents.Error + QStringLiteral("; очередь не изменена"));
    const bool damaged = contents.Result == TListLoad::Damaged;
    if (damaged) {
        // Kept before anything replaces it; without a copy nothing may.
        const QString kept = KeepDamagedList();
        if (kept.isEmpty())
            throw ESonarisError(
                QStringLiteral("Список закачек \"%1\" повреждён, а сохранить его копию не удалось; "
                               "очередь не изменена")
                    .arg(path));
        CliError(QStringLiteral("Список закачек \"%1\" повреждён: записей до повреждения %2, они сохранены; "
                                "старый файл сохранён как \"%3\"")
                     .arg(path)
                     .arg(contents.Tasks.size())
                     .arg(QDir::toNativeSeparators(kept)));
    }
    // Unchanged records need no save; after damage the file is written anew.
    DownloadQueue().Insert(0, contents.Tasks, false);
    DownloadQueue().SetAutoSavePath(DownloadListPath());
    if (damaged)
        SaveNow();
}

bool CloseQueue() {
    EndActiveJobs();
    DownloadQueue().SetAutoSavePath(QString());
    return SaveNow();
}

QString StateName(TDLState state) {
    switch (state) {
    case dsBitrateWait:
        return QStringLiteral("битрейт");
    case dsBitrateBusy:
        return QStringLiteral("битрейт...");
    case dsQueued:
        return QStringLiteral("в очереди");
    case dsStopped:
        return QStringLiteral("пауза");
    case dsActive:
        return QStringLiteral("качается");
    case dsDone:
        return QStringLiteral("готово");
    case dsError:
        return QStringLiteral("ошибка");
    default:
        return QStringLiteral("?");
    }
}

int RunQueue(const std::vector<std::shared_ptr<TDLInfo>>& watched) {
    // Signals that come before the loop runs wait in the watcher's pipe.
    TSignalWatcher watcher(TSignalWatcher::EndSignals());
    int received = 0;

    // Queued tasks of earlier runs wait; they are saved as unfinished all the same.
    std::vector<std::shared_ptr<TDLInfo>> held;
    TDownloadQueue& queue = DownloadQueue();
    for (int row = 0; row < queue.Count(); ++row) {
        const auto& task = queue.At(row);
        if (task->State() == dsQueued && std::find(watched.begin(), watched.end(), task) == watched.end()) {
            task->SetState(dsStopped);
            held.push_back(task);
        }
    }
    // On disk before the first byte of any file: a run killed outright still
    // finds its tasks (and resumes their files) next time.
    SaveNow();

    AppOptions().DownloadsRunning = true;
    TProgress progress;
    std::vector<bool> reported(watched.size(), false);
    // Tasks whose transfer an interruption ended: unfinished, not failed.
    std::vector<std::shared_ptr<TDLInfo>> cut;
    const auto keepUnfinished = [&] {
        KeepCutUnfinished(cut);
        for (const auto& task : held)
            if (task->Listed() && task->State() == dsStopped)
                task->SetState(dsQueued);
    };
    const auto leaveNow = [&] {
        progress.Clear();
        keepUnfinished();
        ReportInterrupted(SaveNow());
        std::fflush(nullptr);
        std::_Exit(ecFailure);
    };

    QEventLoop loop;
    QTimer tick;
    // Checked often so a finished run ends at once; the scheduler itself
    // walks the queue every 250 ms as in the desktop program.
    tick.setInterval(25);
    int ticks = 0;
    bool interrupted = false;
    QElapsedTimer stopping;
    const auto step = [&] {
        if (received > 0 && !interrupted) {
            interrupted = true;
            stopping.start();
            cut = TasksWithWorkers();
            StopAll();
            CloseTransfers();
        }
        // A second signal, or transfers that will not end: leave with what is saved.
        if (interrupted && (received > 1 || (ActiveJobCount.load() > 0 && stopping.elapsed() > kStopWaitMs)))
            leaveNow();
        const bool walk = ticks++ % 10 == 0;
        if (walk && !interrupted)
            RunScheduler();
        bool all = true;
        for (size_t i = 0; i < watched.size(); ++i) {
            if (Finished(*watched[i])) {
                // A transfer the interruption ended is no failure to report.
                if (!reported[i] && (!interrupted || watched[i]->State() == dsDone))
                    progress.Finished(*watched[i]);
                reported[i] = true;
            } else {
                all = false;
            }
        }
        if (ticks % 10 == 1 && !interrupted)
            progress.Show(watched);
        if ((all || interrupted) && ActiveJobCount.load() == 0)
            loop.quit();
    };
    watcher.OnSignal = [&received, &step](int) {
        ++received;
        step();
    };
    QObject::connect(&tick, &QTimer::timeout, step);
    tick.start();
    QTimer::singleShot(0, step);
    loop.exec();
    progress.Clear();
    AppOptions().DownloadsRunning = false;

    keepUnfinished();
    if (interrupted) {
        ReportInterrupted(SaveNow());
        return ecFailure;
    }
    const bool ok = std::all_of(watched.begin(), watched.end(),
                                [](const auto& task) { return task->Listed() && task->State() == dsDone; });
    return ok ? ecOk : ecFailure;
}

bool CloseInterruptedQueue() {
    const std::vector<std::shared_ptr<TDLInfo>> cut = TasksWithWorkers();
    StopAll();
    CloseTransfers();
    QElapsedTimer stopping;
    stopping.start();
    while (ActiveJobCount.load() > 0 && stopping.elapsed() < kStopWaitMs) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    KeepCutUnfinished(cut);
    const bool saved = CloseQueue();
    ReportInterrupted(saved);
    return saved;
}

} // namespace sonaris::cli
