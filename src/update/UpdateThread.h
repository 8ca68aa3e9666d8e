#pragma once

#include "core/WorkerThread.h"
#include "update/InstallerDownload.h"

#include <functional>
#include <mutex>

namespace sonaris {

// The installer download worker. Every event runs on the user-interface
// thread; progress is coalesced, so a fast transfer never floods the window.
// Deletes itself when done.
class TUpdateThread final : public TWorkerThread {
public:
    TUpdateThread(const TVersionInfo& info, const QString& folder, const QString& key);

    QString InstallerPath() const { return FDownload.InstallerPath(); }

    std::function<void(const TUpdateProgress&)> OnProgress;
    // The installer arrived and its signature verified.
    std::function<void(const QString& path)> OnDone;
    // The message for the user; the file is gone.
    std::function<void(const QString& message)> OnFailed;

    // Breaks the connection and tells the worker to stop; no event follows.
    void Cancel();

protected:
    void Execute() override;

private:
    void PostProgress(const TUpdateProgress& progress);

    TInstallerDownload FDownload;
    std::mutex FLock; // guards the two below
    TUpdateProgress FLatest;
    bool FPosted = false;
};

} // namespace sonaris
