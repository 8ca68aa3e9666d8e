#pragma once

#include "info/FMAddresses.h"
#include "info/FMRecords.h"
#include "ui/info/InfoTrackList.h"

#include <QSet>
#include <QWidget>
#include <functional>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;

namespace sonaris {

// Branches of the hub's tree, in order.
enum TInfoBranch : int { ibArtists, ibAlbums, ibSimilar, ibLyrics };

// "Музыкальная информация": every artist, album, similar-tracks and lyrics
// window opened in a run, in a tree on the left, one of them shown on the
// right. A window already open for the same subject is shown again instead of
// fetching anew. Fetches run on workers; the status line says what is loading.
class TInfoFrm : public QWidget {
public:
    explicit TInfoFrm(QWidget* parent = nullptr);

    void ShowArtist(const QString& artist);
    void ShowAlbum(const TFMAlbumPtr& album);
    void ShowSimilarTracks(const QString& artist, const QString& title);
    void ShowLyrics(const QString& artist, const QString& title);

    // The prompts of the tool bar (and of the main window's menu).
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

    // What the main window does for the information windows.
    std::function<void(const QString& artist, const QString& title)> OnListen;
    std::function<void(const QString& query)> OnSearch;
    std::function<void(const QString& caption, const QStringList& lines)> OnAlbumSearch;
    bool CanListen() const { return bool(OnListen); }

    // The five cell actions of a track row.
    void RunTrackAction(TInfoAction action, const QString& artist, const QString& title);
    void BindTrackList(TInfoTrackList* list);

    QWidget* CurrentWindow() const { return FCurrent; }
    // The windows of a branch, in tree order.
    QList<QWidget*> Windows(TInfoBranch branch) const;
    // Fetches still running.
    int PendingCount() const { return FPending.size(); }

    QTreeWidget* VirtualStringTree1 = nullptr;
    QWidget* ContainerPanel = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QLabel* StatusLabel = nullptr;

private:
    bool Reuse(TInfoBranch branch, const QString& key);
    void AddWindow(TInfoBranch branch, QWidget* window);
    void MakeCurrent(QWidget* window);
    void Present();
    // Runs a fetch for key unless one runs already; the status line shows text meanwhile.
    bool BeginFetch(const QString& key, const QString& text);
    void EndFetch(const QString& key);

    QWidget* FCurrent = nullptr;
    QSet<QString> FPending;
};

// The one hub of the program, made on first use.
TInfoFrm& InfoHub();

} // namespace sonaris
