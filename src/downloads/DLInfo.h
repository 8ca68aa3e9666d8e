#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

namespace sonaris {

class TDLInfo;
class TDLItemProcess;

// State of a download task. The numbers are also what plugins pass to the
// status callback, so they never change (0, 3 and 4 are unused).
enum TDLState : std::uint8_t {
    dsNone = 0,
    dsBitrateWait = 1,
    dsBitrateBusy = 2,
    dsQueued = 5,
    dsStopped = 6,
    dsActive = 7,
    dsDone = 8,
    dsError = 9,
};

// True for the numbers a plugin may pass as a state.
bool IsValidDLState(int value);

// The meeting point of a task and its worker. The task clears Task when it
// dies and the worker clears Worker when it ends, both under Lock, so neither
// side ever follows a dangling reference. The worker touches its task only
// while holding Lock (see TDLItemProcess::WithTask).
struct TDLTaskSlot {
    std::mutex Lock;
    std::weak_ptr<TDLInfo> Task;
    TDLItemProcess* Worker = nullptr;
};

// What the attempts on a task learn about its file during the run (never
// saved): the version the server named (ETag or Last-Modified), the longest
// the file has been, and the attempts in a row that made it no longer, with
// the moment the scheduler may try again.
struct TDLAttempts {
    QByteArray Validator;
    std::int64_t Longest = 0;
    int Fruitless = 0;
    std::chrono::steady_clock::time_point RetryAfter{};
};

// One download task: where a file comes from, where it goes, how far it got.
// Owned by the download queue through std::shared_ptr; created, listed and
// removed on the user-interface thread. A running worker writes State,
// StatusText, Size, Percent, LocalPath and DownloadURL from its own thread, so
// those are atomics or guarded by the task's own small lock.
class TDLInfo : public std::enable_shared_from_this<TDLInfo> {
public:
    // Create: stores both texts, Size 0, State 0, and the
    // index of the plugin whose link pattern matches sourceUrl (or -1).
    static std::shared_ptr<TDLInfo> Create(const QString& sourceUrl, const QString& localPath);
    ~TDLInfo();

    TDLInfo(const TDLInfo&) = delete;
    TDLInfo& operator=(const TDLInfo&) = delete;

    // AddDownload: Create, SetState, AddToList in one step; returns the task.
    static std::shared_ptr<TDLInfo> AddDownload(const QString& sourceUrl, const QString& localPath,
                                                TDLState state);

    QString LocalPath() const;
    void SetLocalPath(const QString& path);
    QString DownloadURL() const;
    void SetDownloadURL(const QString& url);
    QString SourceURL() const;
    void SetSourceURL(const QString& url);
    QString StatusText() const;
    void SetStatusText(const QString& text);
    TDLAttempts Attempts() const;
    void SetAttempts(const TDLAttempts& attempts);

    TDLState State() const { return FState.load(); }
    std::int64_t Size() const { return FSize.load(); }
    void SetSize(std::int64_t size);
    int Percent() const { return FPercent.load(); }
    void SetPercent(int percent) { FPercent.store(percent); }
    int PluginIndex() const { return FPluginIndex; }

    // True while a worker runs for this task.
    bool HasWorker() const;
    // The slot the worker reaches this task through.
    const std::shared_ptr<TDLTaskSlot>& Slot() const { return FSlot; }
    // The user started the task again while its previous worker was still
    // ending; the new worker starts when that one has gone.
    void SetRestartPending(bool on) { FRestartPending = on; }
    bool TakeRestartPending() { return FRestartPending.exchange(false); }
    // The queue's row of this task; false until AddToList and after removal.
    bool Listed() const { return FListed.load(); }

    // AddToList: appends the task to the download queue and sets the
    // initial Percent from the file on disk.
    void AddToList();
    // SetState: stores the state and asks the window to refresh its start
    // action. Any thread.
    void SetState(TDLState state);
    // SetStatus: SetState, StatusText := text, Repaint. Any thread.
    void SetStatus(TDLState state, const QString& text);
    // The worker's SetStatus with dsActive: a pause the user asked for in the
    // meantime is kept (only the text changes). Any thread.
    void SetActiveStatus(const QString& text);
    // Repaint: asks for the row to be drawn again (coalesced). Any thread.
    void Repaint();
    // Stop: asks a running worker to end its transfer at the next chunk.
    void Stop();
    // RemoveFromList: takes the task out of the queue, which frees it.
    void RemoveFromList();
    // PluginRefuses: true when the task's plugin is busy; its message then
    // becomes the status text.
    bool PluginRefuses();
    // IconIndex: 0 for ".mp3", 1 for ".flv" (exact letter case), -1 for
    // none; for a plugin task the plugin's image index.
    int IconIndex() const;
    // Destroy: ends the link to a track waiting for its bitrate and detaches any worker, closing the worker's
    // connection so its transfer ends at once. Called when the task leaves
    // the queue and again (harmlessly) by the destructor.
    void Destroy();
    // Cuts a running worker off from the task (it reaches the task no more)
    // and closes its connection, so it ends at once. True when there was one.
    bool DetachWorker();

    // The percentage of a file of fileLength bytes out of size, as shown for
    // a restored task: round(fileLength / size * 100).
    static int PercentOf(std::int64_t fileLength, std::int64_t size);
    // The percentage of the partial file at path for a task of size bytes:
    // 0 when the file is missing, the size unknown or the file longer.
    static int PercentOnDisk(const QString& path, std::int64_t size);

private:
    TDLInfo(const QString& sourceUrl, const QString& localPath);
    friend class TDownloadQueue;

    mutable std::mutex FLock; // guards the texts and attempts below
    QString FLocalPath;
    QString FDownloadURL;
    QString FSourceURL;
    QString FStatusText;
    TDLAttempts FAttempts;

    std::atomic<TDLState> FState{dsNone};
    std::atomic<std::int64_t> FSize{0};
    std::atomic<int> FPercent{0};
    int FPluginIndex = -1;

    std::shared_ptr<TDLTaskSlot> FSlot;
    std::atomic<bool> FListed{false};
    std::atomic<bool> FRepaintPending{false};
    std::atomic<bool> FRestartPending{false};
    int FRowHint = -1; // user-interface thread only
};

} // namespace sonaris
