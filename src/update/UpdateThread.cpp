/*
 * Runs the installer download on the worker thread and delivers its progress and outcome on the
 * user-interface thread through UiBridge. Progress is coalesced: FLatest keeps only the newest
 * state, and FPosted, under FLock, lets at most one progress post be pending at a time.
 */
#include "update/UpdateThread.h"

#include "core/UiBridge.h"
#include "update/UpdateErrors.h"

#include <QPointer>

namespace sonaris {

TUpdateThread::TUpdateThread(const TVersionInfo& info, const QString& folder, const QString& key)
    : FDownload(info, folder, key) {
    FDownload.OnProgress = [this](const TUpdateProgress& progress) { PostProgress(progress); };
}

void TUpdateThread::Cancel() {
    // Terminate comes first, so by the time the broken transfer returns, Execute and any pending
    // progress post already see Terminated and send nothing.
    Terminate();
    FDownload.Cancel();
}

void TUpdateThread::PostProgress(const TUpdateProgress& progress) {
    std::lock_guard lock(FLock);
    FLatest = progress;
    // While a post is pending, later reports only replace FLatest, and the pending post shows the
    // newest one.
    if (FPosted || !OnProgress)
        return;
    FPosted = true;
    // The thread object lives until its deletion runs on this same event loop.
    UiBridge().PostToUi([this, self = QPointer<TUpdateThread>(this)] {
        if (!self)
            return;
        TUpdateProgress latest;
        {
            std::lock_guard lock(FLock);
            latest = FLatest;
            // Clearing FPosted under the lock lets the next report post again.
            FPosted = false;
        }
        if (!Terminated())
            OnProgress(latest);
    });
}

void TUpdateThread::Execute() {
    QString path, failure;
    try {
        path = FDownload.Run();
    } catch (const EUpdateCancelled&) {
        return;
    } catch (const ESonarisError& e) {
        failure = e.Message();
    }
    if (Terminated())
        return;
    // The last progress first, then the outcome.
    {
        std::lock_guard lock(FLock);
        // Posted before the outcome, so the window shows the final byte count before it learns the
        // result.
        const TUpdateProgress last = FLatest;
        if (OnProgress)
            UiBridge().PostToUi([handler = OnProgress, last] { handler(last); });
    }
    if (failure.isEmpty()) {
        if (OnDone)
            UiBridge().PostToUi([handler = OnDone, path] { handler(path); });
    } else if (OnFailed) {
        UiBridge().PostToUi([handler = OnFailed, failure] { handler(failure); });
    }
}

} // namespace sonaris
