/*
 * Fetches preview pictures on at most one worker at a time. The worker shares a mutex-guarded
 * TQueue with the owner through a shared_ptr, so the queue lives as long as either side. Add
 * starts a TThumbnailWorker only when Running is false. The worker pops jobs until the queue is
 * empty or Closed and clears Running under the same lock. Decoded pictures are posted to the UI
 * thread and reach OnPicture only while the owner exists.
 */
#include "ui/video/VideoThumbnails.h"

#include "core/UiBridge.h"
#include "core/WorkerThread.h"
#include "ui/video/VideoPicture.h"
#include "video/VideoFile.h"
#include "video/VideoThumbnail.h"

#include <QPointer>

namespace sonaris {
namespace {

// Takes jobs until none is left, then ends.
class TThumbnailWorker final : public TWorkerThread {
public:
    TThumbnailWorker(std::shared_ptr<TVideoThumbnails::TQueue> queue, QPointer<TVideoThumbnails> owner,
                     std::function<void(TVideoThumbnails*, const QString&, const QImage&)> deliver)
        : FQueue(std::move(queue)), FOwner(owner), FDeliver(std::move(deliver)) {}

protected:
    void Execute() override {
        for (;;) {
            TVideoThumbnails::TJob job;
            {
                std::lock_guard lock(FQueue->Lock);
                // Running is cleared in the same locked step that finds the queue empty. Otherwise
                // Add could see Running still true and leave a new job with no worker.
                if (FQueue->Jobs.empty() || FQueue->Closed) {
                    FQueue->Running = false;
                    return;
                }
                job = std::move(FQueue->Jobs.front());
                FQueue->Jobs.pop_front();
            }
            // Every job is fetched, including prefetches and jobs whose Decode was cleared; only
            // the decode is skipped for them.
            const bool there = FetchThumbnail(job.URL, job.Path);
            if (!job.Decode)
                continue;
            // A failed fetch still delivers a null picture, so OnPicture learns that the picture
            // could not be had.
            const QImage picture = there ? DecodeThumbnail(job.Path) : QImage();
            // The owner pointer is checked when the post runs on the UI thread; if the owner is
            // gone by then, the picture is dropped.
            UiBridge().PostToUi([owner = FOwner, deliver = FDeliver, id = job.ID, picture] {
                if (owner)
                    deliver(owner.data(), id, picture);
            });
        }
    }

private:
    std::shared_ptr<TVideoThumbnails::TQueue> FQueue;
    QPointer<TVideoThumbnails> FOwner;
    std::function<void(TVideoThumbnails*, const QString&, const QImage&)> FDeliver;
};

} // namespace

TVideoThumbnails::TVideoThumbnails(QObject* parent) : QObject(parent), FQueue(std::make_shared<TQueue>()) {}

TVideoThumbnails::~TVideoThumbnails() {
    // Closing makes a running worker stop at its next pop, but a fetch already under way still
    // finishes.
    std::lock_guard lock(FQueue->Lock);
    FQueue->Jobs.clear();
    FQueue->Closed = true;
}

void TVideoThumbnails::Prefetch(const TVideoFile& video, const QString& downloadFolder) {
    // Prefetch skips results with no address; Show makes no such check.
    if (video.ThumbnailURL.isEmpty())
        return;
    Add({video.ID, video.ThumbnailURL, ThumbnailPath(ThumbnailFolder(downloadFolder), video.ID), false},
        false);
}

void TVideoThumbnails::Show(const TVideoFile& video, const QString& downloadFolder) {
    Add({video.ID, video.ThumbnailURL, ThumbnailPath(ThumbnailFolder(downloadFolder), video.ID), true}, true);
}

void TVideoThumbnails::Clear() {
    std::lock_guard lock(FQueue->Lock);
    // Only waiting jobs are dropped: the fetch in progress continues and Running is left as it is.
    FQueue->Jobs.clear();
}

void TVideoThumbnails::Add(TJob job, bool first) {
    bool start = false;
    {
        std::lock_guard lock(FQueue->Lock);
        // After two quick Show calls, only the second is decoded and delivered. The first is still
        // fetched, like a prefetch.
        if (first) {
            // Only the latest picture asked for is still wanted on screen.
            for (TJob& waiting : FQueue->Jobs)
                waiting.Decode = false;
            FQueue->Jobs.push_front(std::move(job));
        } else {
            FQueue->Jobs.push_back(std::move(job));
        }
        // A new worker starts only when none is running.
        start = !FQueue->Running;
        FQueue->Running = true;
    }
    if (start)
        (new TThumbnailWorker(FQueue, this,
                              [](TVideoThumbnails* owner, const QString& id, const QImage& picture) {
                                  owner->Deliver(id, picture);
                              }))
            ->start();
}

void TVideoThumbnails::Deliver(const QString& id, const QImage& picture) {
    if (OnPicture)
        OnPicture(id, picture);
}

} // namespace sonaris
