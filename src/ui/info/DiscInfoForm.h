#pragma once

#include "info/FMRecords.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace sonaris {

class TInfoFrm;
class TInfoTrackList;

// The album window: cover, artist, title, the track list and the buttons
// that look the album up. Built from an album whose tracks are in.
class TDiscInfo : public QWidget {
public:
    // picture: the cached cover file, or empty.
    TDiscInfo(TInfoFrm* hub, const TFMAlbumPtr& album, const QString& picture, QWidget* parent = nullptr);

    static QString CaptionOf(const TFMAlbum& album) { return album.Artist + " [" + album.Name + "]"; }
    const TFMAlbumPtr& Album() const { return FAlbum; }

    void AdvGlowButton1Click();
    void SearchButtonClick();

    QLabel* Image1 = nullptr;
    QLabel* ArtistLabel = nullptr;
    QLabel* DiscLabel = nullptr;
    QPushButton* AdvGlowButton1 = nullptr;
    QPushButton* SearchButton = nullptr;
    TInfoTrackList* VirtualButtonTree1 = nullptr;

private:
    TInfoFrm* FHub;
    TFMAlbumPtr FAlbum;
    QString FArtist;
};

} // namespace sonaris
