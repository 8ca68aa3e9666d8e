#pragma once

#include "info/FMGetAuthor.h"
#include "info/FMRecords.h"

#include <QListWidget>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QStatusBar;
class QTextEdit;

namespace sonaris {

class TCategoryPanel;
class TInfoFrm;
class TInfoTrackList;

// The artist window: biography and picture, similar artists, albums and top
// tracks in four folding panels, filled by the artist lookup worker.
class TForm5 : public QWidget {
public:
    explicit TForm5(TInfoFrm* hub, QWidget* parent = nullptr);
    ~TForm5() override;

    // Starts the lookup for name (the caption until the service's spelling arrives).
    void StartLookup(const QString& name, const TFMSettings& settings);
    const QString& ArtistName() const { return FArtistName; }
    TFMArtist* Artist() const { return FArtist; }

    void FillTopTracks(const TFMArtistView& view);
    void FillArtistWindow(const TFMArtistView& view, const QString& picture);
    void SearchButtonClick();
    // The panel group's resize rule.
    void PanelGroupResized(int height);

    TCategoryPanel* CategoryPanel1 = nullptr;
    TCategoryPanel* CategoryPanel2 = nullptr;
    TCategoryPanel* CategoryPanel3 = nullptr;
    TCategoryPanel* CategoryPanel4 = nullptr;
    QWidget* CategoryPanelGroup1 = nullptr;
    QLabel* Image1 = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QPushButton* SearchButton = nullptr;
    QListWidget* ArtistsList = nullptr;
    QListWidget* AlbumsList = nullptr;
    TInfoTrackList* VirtualButtonTree1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TInfoFrm* FHub;
    QString FArtistName;
    TFMArtist* FArtist = nullptr;
    std::vector<TFMAlbumPtr> FAlbums; // parallel to AlbumsList
    QPointer<TFMGetAuthor> FLookup;
};

} // namespace sonaris
