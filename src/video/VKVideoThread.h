#pragma once

#include "core/WorkerThread.h"
#include "video/VideoFile.h"

#include <QString>
#include <atomic>
#include <functional>

namespace sonaris {

// What a video-site search tells its owner; each runs on the user-interface
// thread while the search waits.
struct TVideoSearchEvents {
    std::function<void()> OnBeforeSearch;  // the search starts
    std::function<void()> OnShowNewVideos; // VideoResults has records without a row
    std::function<void(int maximum, int position, const QString& status)> OnProgress;
    // The search ended, however; status is its closing text.
    std::function<void(const QString& status)> OnAfterSearch;
};

// One search of an outside video service: fetches its result pages one by
// one, parses them into VideoResults and tells its owner after each page.
// Made with `new`, started with start(); deletes itself when it ends. The
// owner's Terminate() takes effect after the page being fetched.
class TVKVideoThread final : public TWorkerThread {
public:
    // downloadFolder is the settings' DefaultPath when the search starts.
    TVKVideoThread(const QString& query, TVideoSource source, const QString& downloadFolder,
                   TVideoSearchEvents events);

    const QString& Query() const { return FQuery; }
    TVideoSource Source() const { return FSource; }
    int PagesTotal() const { return FPagesTotal.load(); }
    int PagesFetched() const { return FPagesFetched.load(); }

protected:
    void Execute() override;

private:
    QByteArray FetchPage(int page) const;
    void OnUi(const std::function<void()>& fn) const;

    QString FQuery;
    TVideoSource FSource;
    QString FDownloadFolder;
    TVideoSearchEvents FEvents;
    std::atomic<int> FPagesTotal{0};
    std::atomic<int> FPagesFetched{0};
};

} // namespace sonaris
