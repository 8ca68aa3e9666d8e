#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace sonaris {

struct TVideoFile;

// Fetches the preview pictures of video results into the cache folder on a
// worker, one after another: first the result the user looks at, then the
// others in the order they were listed. The window thread only hands out
// addresses and receives decoded pictures.
class TVideoThumbnails : public QObject {
    Q_OBJECT
public:
    explicit TVideoThumbnails(QObject* parent = nullptr);
    ~TVideoThumbnails() override;

    // downloadFolder is DefaultPath; the pictures go under its cache folder.
    void Prefetch(const TVideoFile& video, const QString& downloadFolder);
    // The picture of this result is wanted now: OnPicture gets it decoded
    // (a null image when it could not be had or read).
    void Show(const TVideoFile& video, const QString& downloadFolder);
    // Forgets every picture not fetched yet.
    void Clear();

    // The picture asked for by Show, on the user-interface thread; id names the result.
    std::function<void(const QString& id, const QImage& picture)> OnPicture;

    struct TJob {
        QString ID;
        QString URL;
        QString Path;
        bool Decode = false;
    };
    struct TQueue {
        std::mutex Lock;
        std::deque<TJob> Jobs;
        bool Running = false; // a worker takes jobs
        bool Closed = false;
    };

private:
    void Add(TJob job, bool first);
    void Deliver(const QString& id, const QImage& picture);

    std::shared_ptr<TQueue> FQueue;
};

} // namespace sonaris
