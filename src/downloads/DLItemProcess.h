#pragma once

#include "core/Errors.h"
#include "core/WorkerThread.h"
#include "downloads/DLInfo.h"

#include <QFile>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>

namespace sonaris {

class TTransfer;

// A local file that cannot be prepared; its message is shown as it is.
class EFileError : public ESonarisError {
public:
    using ESonarisError::ESonarisError;
};

// The download worker: fetches one task into its local file, resuming a
// partial file, and frees itself when its attempt ends. It reaches its task
// only through the task's slot (see TDLTaskSlot) and touches nothing once the
// task is gone.
class TDLItemProcess : public TWorkerThread {
public:
    // Create: on the user-interface thread. Counts itself in ActiveJobCount,
    // adds the task to ActiveDownloads, sets it active and records itself in
    // the task's slot. The caller starts the thread.
    explicit TDLItemProcess(const std::shared_ptr<TDLInfo>& task);
    ~TDLItemProcess() override;

    // Ends a running transfer at once (from any thread).
    void CloseConnection();

    // The connect and read time-outs of new workers (90 000 ms each); tests
    // shorten them.
    static void SetTimeouts(int connectMs, int readMs);

    // The status text of a progress event (speed in bytes per second,
    // received bytes of this answer, remaining seconds), exactly as shown.
    static QString ProgressText(std::int64_t speed, std::int64_t received, std::int64_t remaining);
    // The failure table: true with the status text when the task fails,
    // false when the state is left to FinishTransfer.
    static bool FailureText(const std::exception& error, int responseCode, QString& text);
    // The smoothed rate after a sample of `bytes` over `seconds`.
    static std::int64_t SmoothSpeed(std::int64_t speed, std::int64_t bytes, std::int64_t seconds);

protected:
    void Execute() override;

private:
    // Runs fn on the task while holding the slot's lock; false when the task
    // is gone. fn must not wait for the user-interface thread.
    template <class F> bool WithTask(F&& fn);
    bool HandOffToPlugin(int pluginIndex);
    void PrepareFile(const QString& localPath);
    void HandleWorkBegin(std::int64_t announced, std::int64_t rangeStart);
    void HandleWork(std::int64_t count);
    void HandleFailure(const std::exception& error);
    void FinishTransfer();
    // Tags a complete audio file with what its task was queued with (worker thread).
    void TagFinishedFile();
    // Notes an attempt that left the file `length` bytes long and sets when
    // the next may start; true when too many in a row brought nothing.
    static bool GaveUp(TDLInfo& task, std::int64_t length);
    // The end of the attempt: the task forgets this worker, the job count drops.
    void Detach();

    std::shared_ptr<TDLTaskSlot> TaskSlot;
    std::unique_ptr<TTransfer> Client;
    QFile FFile;
    QString FRangeHeader;
    QByteArray FValidator;       // of the file on disk, from an earlier answer
    std::int64_t FKnownSize = 0; // the task's Size when the attempt began
    std::chrono::steady_clock::time_point LastTime;
    std::chrono::steady_clock::time_point FLastText;
    std::int64_t LastCount = 0;
    std::int64_t ResumeOffset = 0;
    std::int64_t Speed = 0;
    int FPluginIndex = -1;
    QString FDefaultPath;  // a copy: settings are read on the user-interface thread
    bool FTagFiles = true; // a copy of TagAudioFiles
    bool FCompleted = false;
    bool FDetached = false;
};

} // namespace sonaris
