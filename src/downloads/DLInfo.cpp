/*
 * Implements the download task: creating it through a shared owner, reading and writing its texts
 * under a lock, and keeping its state and size in atomics. When a listed task's saved data
 * changes, it marks the download queue; when its row must be redrawn, it asks the queue for a
 * repaint. The task reaches its worker only through the shared TDLTaskSlot. Stop, DetachWorker and
 * Destroy all work on that slot, and the destructor runs Destroy.
 */
#include "downloads/DLInfo.h"

#include "core/UiBridge.h"
#include "downloads/ActiveJobs.h"
#include "downloads/DLItemProcess.h"
#include "downloads/DownloadQueue.h"
#include "downloads/TrackDownload.h"
#include "plugins/PluginHost.h"

#include <QFileInfo>
#include <cmath>

namespace sonaris {

// Only the listed enumerators pass. 0, 3, 4 and any other number are rejected, so a plugin can
// never set dsNone.
bool IsValidDLState(int value) {
    switch (value) {
    case dsBitrateWait:
    case dsBitrateBusy:
    case dsQueued:
    case dsStopped:
    case dsActive:
    case dsDone:
    case dsError:
        return true;
    default:
        return false;
    }
}

TDLInfo::TDLInfo(const QString& sourceUrl, const QString& localPath)
    : FLocalPath(localPath), FSourceURL(sourceUrl), FSlot(std::make_shared<TDLTaskSlot>()) {}

std::shared_ptr<TDLInfo> TDLInfo::Create(const QString& sourceUrl, const QString& localPath) {
    // make_shared cannot reach the private constructor, so the task is wrapped here. The slot's
    // weak reference is set at once, so a worker can find the task.
    std::shared_ptr<TDLInfo> task(new TDLInfo(sourceUrl, localPath));
    task->FSlot->Task = task;
    task->FPluginIndex = FindPlugin(sourceUrl);
    return task;
}

TDLInfo::~TDLInfo() {
    Destroy();
}

std::shared_ptr<TDLInfo> TDLInfo::AddDownload(const QString& sourceUrl, const QString& localPath,
                                              TDLState state) {
    // The state is set while Listed is still false, so no change mark or state notice is sent.
    // AddToList then sees dsDone and starts such a task at 100 %.
    auto task = Create(sourceUrl, localPath);
    task->SetState(state);
    task->AddToList();
    return task;
}

QString TDLInfo::LocalPath() const {
    std::lock_guard lock(FLock);
    return FLocalPath;
}

void TDLInfo::SetLocalPath(const QString& path) {
    {
        std::lock_guard lock(FLock);
        // An unchanged path returns early, so no save is requested. The queue is marked only after
        // the lock has been released.
        if (FLocalPath == path)
            return;
        FLocalPath = path;
    }
    if (Listed())
        DownloadQueue().MarkChanged();
}

QString TDLInfo::DownloadURL() const {
    std::lock_guard lock(FLock);
    return FDownloadURL;
}

void TDLInfo::SetDownloadURL(const QString& url) {
    std::lock_guard lock(FLock);
    FDownloadURL = url;
}

QString TDLInfo::SourceURL() const {
    std::lock_guard lock(FLock);
    return FSourceURL;
}

void TDLInfo::SetSourceURL(const QString& url) {
    {
        std::lock_guard lock(FLock);
        FSourceURL = url;
    }
    if (Listed())
        DownloadQueue().MarkChanged();
}

QString TDLInfo::StatusText() const {
    std::lock_guard lock(FLock);
    return FStatusText;
}

void TDLInfo::SetStatusText(const QString& text) {
    std::lock_guard lock(FLock);
    FStatusText = text;
}

TDLAttempts TDLInfo::Attempts() const {
    std::lock_guard lock(FLock);
    return FAttempts;
}

void TDLInfo::SetAttempts(const TDLAttempts& attempts) {
    std::lock_guard lock(FLock);
    FAttempts = attempts;
}

void TDLInfo::SetSize(std::int64_t size) {
    // exchange returns the old size, so only a real change on a listed task marks the queue.
    if (FSize.exchange(size) != size && Listed())
        DownloadQueue().MarkChanged();
}

bool TDLInfo::HasWorker() const {
    std::lock_guard lock(FSlot->Lock);
    return FSlot->Worker != nullptr;
}

int TDLInfo::PercentOf(std::int64_t fileLength, std::int64_t size) {
    // PercentOf(512, 2048) gives 25. A size of 0 or less gives 0 instead of dividing by it.
    if (size <= 0)
        return 0;
    return static_cast<int>(
        std::nearbyint(static_cast<double>(fileLength) / static_cast<double>(size) * 100.0));
}

int TDLInfo::PercentOnDisk(const QString& path, std::int64_t size) {
    const QFileInfo file(path);
    // A file longer than size would give more than 100 %, so it is reported as 0.
    if (!file.exists() || size <= 0 || size < file.size())
        return 0;
    return PercentOf(file.size(), size);
}

void TDLInfo::AddToList() {
    FPercent = State() == dsDone ? 100 : PercentOnDisk(LocalPath(), Size());
    DownloadQueue().Append(shared_from_this());
}

void TDLInfo::SetState(TDLState state) {
    const TDLState old = FState.exchange(state);
    if (!Listed())
        return;
    // The list file keeps the done flag and leaves out waiting and failed tasks.
    if (old != state)
        DownloadQueue().MarkChanged();
    DownloadQueue().NotifyStateChanged(this);
}

void TDLInfo::SetStatus(TDLState state, const QString& text) {
    SetState(state);
    SetStatusText(text);
    Repaint();
}

void TDLInfo::SetActiveStatus(const QString& text) {
    // compare_exchange_weak reloads old each time it fails. A pause set by another thread between
    // the load and the swap is therefore still seen, and dsStopped is left in place.
    TDLState old = FState.load();
    while (old != dsStopped && !FState.compare_exchange_weak(old, dsActive)) {
    }
    // The queue is told only when the state really moved to active from something other than
    // stopped or active.
    if (old != dsStopped && old != dsActive && Listed()) {
        DownloadQueue().MarkChanged();
        DownloadQueue().NotifyStateChanged(this);
    }
    SetStatusText(text);
    Repaint();
}

void TDLInfo::Repaint() {
    if (Listed())
        DownloadQueue().RequestRepaint(this);
}

void TDLInfo::Stop() {
    std::lock_guard lock(FSlot->Lock);
    if (FSlot->Worker)
        FSlot->Worker->Terminate();
}

void TDLInfo::RemoveFromList() {
    DownloadQueue().Remove(this);
}

bool TDLInfo::PluginRefuses() {
    if (FPluginIndex < 0 || !PluginHost())
        return false;
    QString message;
    if (!PluginHost()->IsBusy(FPluginIndex, message))
        return false;
    SetStatusText(message);
    Repaint();
    return true;
}

int TDLInfo::IconIndex() const {
    if (FPluginIndex >= 0)
        return PluginHost() ? PluginHost()->ImageIndex(FPluginIndex) : -1;
    const QString name = QFileInfo(LocalPath()).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // mid keeps the dot and the comparison is exact, so "a.MP3" and "a.mp3.part" both give -1.
    if (dot < 0)
        return -1;
    const QString ext = name.mid(dot);
    if (ext == QLatin1String(".mp3"))
        return 0;
    if (ext == QLatin1String(".flv"))
        return 1;
    return -1;
}

void TDLInfo::Destroy() {
    UnlinkTask(this);
    // Outside the slot's lock: StopAllDownloads takes the two the other way round.
    if (DetachWorker())
        ActiveDownloads.Remove(this);
}

bool TDLInfo::DetachWorker() {
    // The worker's reference goes first, then its connection, so it never
    // writes into a task that is gone.
    std::lock_guard lock(FSlot->Lock);
    FSlot->Task.reset();
    if (!FSlot->Worker)
        return false;
    FSlot->Worker->CloseConnection();
    return true;
}

} // namespace sonaris
