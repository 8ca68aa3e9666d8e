#include "cli/QueueRunner.h"

#include "cli/CliCommand.h"
#include "core/Options.h"
#include "downloads/ActiveJobs.h"
#include "downloads/DownloadListFile.h"
#include "downloads/DownloadQueue.h"
#include "downloads/Scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace sonaris::cli {

namespace {

std::atomic<bool> Interrupted{false};

extern "C" void OnInterrupt(int) {
    Interrupted = true;
}

bool Finished(const TDLInfo& task) {
    return !task.Listed() || task.State() == dsDone || task.State() == dsError;
}

bool Running(TDLState state) {
    return state == dsActive || state == dsBitrateWait || state == dsBitrateBusy;
}

QString TaskLine(const TDLInfo& task) {
    return QStringLiteral("%1  %2%  %3")
        .arg(QFileInfo(task.LocalPath()).fileName())
        .arg(task.Percent(), 3)
        .arg(task.StatusText());
}

// The lines of the running tasks: redrawn in place on a terminal; elsewhere
// printed when their percentage moves, at most once a second.
class TProgress {
public:
    TProgress() : FTerminal(isatty(STDOUT_FILENO) == 1) { FPlain.start(); }

    void Finished(const TDLInfo& task) {
        Clear();
        if (task.State() == dsDone)
            CliPrint(QStringLiteral("Готово: %1").arg(task.LocalPath()));
        else if (task.State() == dsError)
            CliPrint(QStringLiteral("Ошибка: %1: %2")
                         .arg(QFileInfo(task.LocalPath()).fileName(), task.StatusText()));
        else
            CliPrint(QStringLiteral("Отменено: %1").arg(QFileInfo(task.LocalPath()).fileName()));
    }

    void Show(const std::vector<std::shared_ptr<TDLInfo>>& tasks) {
        QStringList lines;
        for (const auto& task : tasks)
            if (task->Listed() && Running(task->State()))
                lines << TaskLine(*task);
        if (FTerminal) {
            Clear();
            for (const QString& line : lines)
                std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
            std::fflush(stdout);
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
        std::fprintf(stdout, "\x1b[%dA", FDrawn);
        for (int i = 0; i < FDrawn; ++i)
            std::fputs("\x1b[2K\n", stdout);
        std::fprintf(stdout, "\x1b[%dA", FDrawn);
        std::fflush(stdout);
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
    LoadDownloadList();
    DownloadQueue().SetAutoSavePath(DownloadListPath());
}

bool CloseQueue() {
    EndActiveJobs();
    DownloadQueue().SetAutoSavePath(QString());
    QString error;
    if (SaveDownloadList(QString(), &error))
        return true;
    CliError(error);
    return false;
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

    Interrupted = false;
    const auto previous = std::signal(SIGINT, OnInterrupt);
    AppOptions().DownloadsRunning = true;
    TProgress progress;
    std::vector<bool> reported(watched.size(), false);
    QEventLoop loop;
    QTimer tick;
    // Checked often so a finished run ends at once; the scheduler itself
    // walks the queue every 250 ms as in the desktop program.
    tick.setInterval(25);
    int ticks = 0;
    bool interrupted = false;
    const auto step = [&] {
        if (Interrupted && !interrupted) {
            interrupted = true;
            StopAll();
        }
        if (!interrupted && ticks++ % 10 == 0)
            RunScheduler();
        bool all = true;
        for (size_t i = 0; i < watched.size(); ++i) {
            if (Finished(*watched[i])) {
                if (!reported[i])
                    progress.Finished(*watched[i]);
                reported[i] = true;
            } else {
                all = false;
            }
        }
        if (ticks % 10 == 1)
            progress.Show(watched);
        if ((all || interrupted) && ActiveJobCount.load() == 0)
            loop.quit();
    };
    QObject::connect(&tick, &QTimer::timeout, step);
    tick.start();
    QTimer::singleShot(0, step);
    loop.exec();
    progress.Clear();
    std::signal(SIGINT, previous);
    AppOptions().DownloadsRunning = false;

    for (const auto& task : held)
        if (task->Listed() && task->State() == dsStopped)
            task->SetState(dsQueued);
    if (interrupted) {
        (void)CloseQueue();
        CliError(QStringLiteral("Прервано: закачки приостановлены, очередь сохранена. "
                                "Продолжить: sonaris-cli queue start"));
        return ecFailure;
    }
    const bool ok = std::all_of(watched.begin(), watched.end(),
                                [](const auto& task) { return task->Listed() && task->State() == dsDone; });
    return ok ? ecOk : ecFailure;
}

} // namespace sonaris::cli
