// The video searches, the video list and pasted video addresses of the main window.
#include "core/Dialogs.h"
#include "core/Options.h"
#include "core/Shell.h"
#include "ui/controls/Pictures.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/main/MainForm.h"
#include "ui/video/VideoPicture.h"
#include "ui/video/VideoQueue.h"
#include "ui/video/VideoThumbnails.h"
#include "ui/video/VideoTreeModel.h"
#include "video/VKVideoThread.h"
#include "video/VideoResults.h"
#include "vk/VKApi.h"

#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>

namespace sonaris {

// Wires the video list, the thumbnail loader and the video search modes to this window. It is
// needed before any video search runs, because it registers the searchers that StartPlainSearch
// calls.
void TForm1::ConnectVideo() {
    FThumbnails = new TVideoThumbnails(this);
    // A picture is shown only when its video is still the focused row; a null picture shows the
    // default thumbnail.
    FThumbnails->OnPicture = [this](const QString& id, const QImage& picture) {
        const TVideoFile* focused = FVideoModel->VideoAt(VideoTree->currentIndex());
        if (focused && focused->ID == id)
            Image321->setPixmap(QPixmap::fromImage(picture.isNull() ? DefaultThumbnail() : picture));
    };

    TVKApi& client = *FVClient;
    // Each video the client finds is added to the list right away and its thumbnail fetched ahead,
    // using the default download folder.
    client.OnVideoAddNode = [this](TVideoFile* video) {
        FVideoModel->AddVideos({video});
        FThumbnails->Prefetch(*video, AppOptions().DefaultPath);
    };

    connect(VideoTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { VideoTreeFocusChanged(); });
    connect(VideoTree, &QTreeView::clicked, this, [this] { VideoTreeFocusChanged(); });
    connect(VideoTree, &QTreeView::doubleClicked, this, [this] { SpeedButton3Click(); });
    // Only the rows that VideoTreeButtonInfo marks get a button, drawn from the shared button
    // images.
    VideoTree->OnGetButtonInfo = [this](TVirtualButtonTree*, const QModelIndex& node, int column, QRect& rect,
                                        bool& hasButton, QString&, int& imageIndex,
                                        const TImageList*& imageList) {
        VideoTreeButtonInfo(node, column, rect, hasButton, imageIndex);
        if (hasButton)
            imageList = &ButtonImages();
    };
    VideoTree->OnButtonClick = [this](TVirtualButtonTree*, const QModelIndex& node, int column) {
        // Only the download column acts on a click; the clicked row is made current so
        // SpeedButton3Click can use it when nothing is selected.
        if (column != TVideoTreeModel::colDownload)
            return;
        VideoTree->setCurrentIndex(node);
        SpeedButton3Click();
    };
    connect(btnAddVideoToDownload, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(btnOpenInBrowser, &QPushButton::clicked, this, [this] { SpeedButton13Click(); });

    ConnectSearchMode(smVideoVk, [this](const QString& q) { FVClient->StartVideoSearch(q); });
    // The other video sites share one searcher, which gets the mode to pick the site.
    for (int mode : {smYouTube, smRuTube, smRedTube, smMailRu})
        ConnectSearchMode(mode, [this, mode](const QString& q) { StartVideoSiteSearch(mode, q); });
    OnPastedSiteVideo = [this](const QString& address, TPastedLink& link) { OnPastedVideo(address, link); };
}

TVKVideoThread* TForm1::RunningVideoSearch() const {
    // The cast holds because only StartVideoSiteSearch sets FRunningVideoSearch, and always to a
    // TVKVideoThread; once the search ends it returns null.
    return static_cast<TVKVideoThread*>(FRunningVideoSearch.data());
}

void TForm1::StartVideoSiteSearch(int mode, const QString& q) {
    // The status line names the query of whichever search runs.
    FVClient->FQuery = q;
    // The search may outlive the window, or end while it closes.
    QPointer<TForm1> self(this);
    // Every event is dropped once the window or its client is gone.
    auto open = [self] { return self && self->FVClient; };
    TVideoSearchEvents events;
    events.OnBeforeSearch = [self, open] {
        if (open())
            self->VClientBeforeSearch();
    };
    events.OnShowNewVideos = [self, open] {
        if (open())
            self->ShowNewVideos();
    };
    events.OnProgress = [self, open](int maximum, int position, const QString& status) {
        if (!open())
            return;
        self->pbSearch->setMaximum(maximum);
        self->pbSearch->setValue(position);
        self->SetStatusText(status);
    };
    // The running search is forgotten first, and the thread's status then replaces the one
    // VClientAfterSearch wrote.
    events.OnAfterSearch = [self, open](const QString& status) {
        if (!open())
            return;
        self->FRunningVideoSearch.clear();
        self->VClientAfterSearch();
        self->SetStatusText(status);
    };
    // The site is the mode's offset from smYouTube, so the site modes must stay in TVideoSource's
    // order.
    const auto source = static_cast<TVideoSource>(mode - smYouTube);
    auto* search = new TVKVideoThread(q, source, AppOptions().DefaultPath, std::move(events));
    FRunningVideoSearch = search;
    search->start();
}

void TForm1::ShowNewVideos() {
    // TakeUnshown hands out each video once, so repeated calls add no duplicates to the list.
    const std::vector<TVideoFile*> fresh = VideoResults().TakeUnshown();
    FVideoModel->AddVideos(fresh);
    const QString folder = AppOptions().DefaultPath;
    for (const TVideoFile* video : fresh)
        FThumbnails->Prefetch(*video, folder);
}

void TForm1::ClearVideoResults() {
    // The list, which holds pointers to the videos, is emptied before the stores those videos come
    // from.
    FThumbnails->Clear();
    FVideoModel->Clear();
    FVClient->ClearVideoResults();
    VideoResults().Clear();
    Image321->clear();
    // With no rows left, no video can be focused, so both buttons are disabled.
    btnOpenInBrowser->setEnabled(false);
    btnAddVideoToDownload->setEnabled(false);
}

void TForm1::OnPastedVideo(const QString& address, TPastedLink& link) {
    // A video list page is listed only after login, but the results are refreshed either way.
    if (address.contains("video.php")) {
        if (FVClient->EnsureLoggedIn())
            FVClient->ListUserVideoPage(address);
        FVClient->UpdateVideoResults();
        return;
    }
    if (!FVClient->EnsureLoggedIn())
        return;
    const FullLinkRes page = FVClient->ResolveVideoPage(address);
    link.URL = page.URL;
    link.FileName = page.FileName;
    // A withdrawn video says so instead of queueing.
    if (page.URL.isEmpty() && !page.FileName.isEmpty())
        Dialogs().MessageBox(page.FileName, windowTitle(), TMsgIcon::Information, mbOK);
}

void TForm1::VideoTreeFocusChanged() {
    const TVideoFile* video = FVideoModel->VideoAt(VideoTree->currentIndex());
    btnOpenInBrowser->setEnabled(video != nullptr);
    btnAddVideoToDownload->setEnabled(video != nullptr);
    if (!video)
        return;
    Image321->clear();
    FThumbnails->Show(*video, AppOptions().DefaultPath);
}

void TForm1::VideoTreeButtonInfo(const QModelIndex& node, int column, QRect& rect, bool& hasButton,
                                 int& imageIndex) {
    const TVideoFile* video = FVideoModel->VideoAt(node);
    if (!video || column != TVideoTreeModel::colDownload || video->Queued)
        return;
    hasButton = true;
    imageIndex = 0;
    // Centres a 16×16 icon in the cell: a 40×20 cell at (100,0) gives (112,2,16,16).
    rect = QRect(rect.left() + (rect.width() - 16) / 2, rect.top() + (rect.height() - 16) / 2, 16, 16);
}

void TForm1::SpeedButton3Click() {
    // Uses the selected rows, or the current row when none is selected.
    QModelIndexList rows = VideoTree->selectionModel()->selectedRows();
    if (rows.isEmpty() && VideoTree->currentIndex().isValid())
        rows << VideoTree->currentIndex();
    // From the last selected to the first.
    std::vector<TVideoFile*> videos;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        if (TVideoFile* video = FVideoModel->VideoAt(*it))
            videos.push_back(video);
    for (TVideoFile* video : videos) {
        // The video is checked again before queueing, since the list can change while earlier
        // videos are queued.
        if (!FVideoModel->IndexOf(video).isValid()) // freed meanwhile
            continue;
        // Runs once the video is resolved; it marks the video queued, which removes its download
        // button.
        const auto resolved = [this, video] {
            if (!FVideoModel->IndexOf(video).isValid()) // cleared meanwhile
                return;
            video->Queued = true;
            FVideoModel->RepaintVideo(video);
        };
        // A true result repaints the row at once.
        if (QueueVideo(*FVClient, *video, this, resolved))
            FVideoModel->RepaintVideo(video);
    }
}

void TForm1::SpeedButton13Click() {
    if (const TVideoFile* video = FVideoModel->VideoAt(VideoTree->currentIndex()))
        Shell().OpenUrl(BrowserAddress(*video));
}

} // namespace sonaris
