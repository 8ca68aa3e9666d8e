/*
 * Builds the album window from a shared album record. It reads a snapshot of the record through
 * CopyOfAlbum, then sets the caption, cover, labels and track list. One button passes the album's
 * "artist title" lines to the hub's OnAlbumSearch, and the other opens a web search for the artist
 * and album name. The caption made by CaptionOf is also the key that the hub matches windows by.
 */
#include "ui/info/DiscInfoForm.h"

#include "core/Shell.h"
#include "info/FMAddresses.h"
#include "ui/info/InfoForm.h"
#include "ui/info/InfoPictures.h"
#include "ui/info/InfoTrackList.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace sonaris {

// The cover is taken from picture only when the album has a non-empty image entry at index 2.
TDiscInfo::TDiscInfo(TInfoFrm* hub, const TFMAlbumPtr& album, const QString& picture, QWidget* parent)
    : QWidget(parent), FHub(hub), FAlbum(album) {
    setObjectName(QStringLiteral("DiscInfo"));
    const TFMAlbum copy = CopyOfAlbum(*album);
    FArtist = copy.Artist;
    setWindowTitle(CaptionOf(copy));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(174, 174);
    Image1->setScaledContents(true);
    // setScaledContents and the fixed 174×174 size stretch the loaded cover to the label.
    if (!copy.Images.value(2).isEmpty())
        Image1->setPixmap(LoadInfoPicture(picture, Image1->size()));
    QFont large = font();
    large.setPointSize(large.pointSize() + 6);
    ArtistLabel = new QLabel(copy.Artist, this);
    ArtistLabel->setObjectName(QStringLiteral("ArtistLabel"));
    ArtistLabel->setFont(large);
    ArtistLabel->setStyleSheet(QStringLiteral("color: grey"));
    DiscLabel = new QLabel(copy.Name, this);
    DiscLabel->setObjectName(QStringLiteral("DiscLabel"));
    DiscLabel->setFont(large);
    DiscLabel->setWordWrap(true);
    AdvGlowButton1 = new QPushButton(QStringLiteral("Поиск альбома ВКонтакте"), this);
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    SearchButton = new QPushButton(QStringLiteral("Поиск информации о альбоме в Яндексе"), this);
    SearchButton->setObjectName(QStringLiteral("SearchButton"));
    // The first 30-px column has no field, and the last shows each track's duration. The artist
    // column's click opens that artist.
    VirtualButtonTree1 = new TInfoTrackList({{QString(), 30, ifEmpty, iaNone},
                                             {QStringLiteral("Исполнитель"), 150, ifArtist, iaArtist},
                                             {QStringLiteral("Название"), 150, ifTitle, iaListen},
                                             {QString(), 18, ifEmpty, iaSearch},
                                             {QString(), 18, ifEmpty, iaLyrics},
                                             {QString(), 18, ifEmpty, iaSimilar},
                                             {QString(), 60, ifDuration, iaNone}},
                                            this);
    VirtualButtonTree1->setObjectName(QStringLiteral("VirtualButtonTree1"));
    FHub->BindTrackList(VirtualButtonTree1);
    // The tracks come from the snapshot taken at construction. Later changes to the shared album
    // do not refresh the list.
    VirtualButtonTree1->SetTracks(copy.Tracks);

    auto* layout = new QGridLayout(this);
    // The cover spans the four text and button rows. The track list takes row 4 across both
    // columns and gets all spare height.
    layout->addWidget(Image1, 0, 0, 4, 1);
    layout->addWidget(ArtistLabel, 0, 1);
    layout->addWidget(DiscLabel, 1, 1);
    layout->addWidget(AdvGlowButton1, 2, 1, Qt::AlignLeft);
    layout->addWidget(SearchButton, 3, 1, Qt::AlignLeft);
    layout->addWidget(VirtualButtonTree1, 4, 0, 1, 2);
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(1, 1);

    connect(AdvGlowButton1, &QPushButton::clicked, this, [this] { AdvGlowButton1Click(); });
    connect(SearchButton, &QPushButton::clicked, this, [this] { SearchButtonClick(); });
}

// Re-reads the shared album, so it uses the tracks held at click time. For example, a track by "A"
// titled "B" gives the line "A B".
void TDiscInfo::AdvGlowButton1Click() {
    QStringList lines;
    for (const TFMTrack& track : CopyOfAlbum(*FAlbum).Tracks)
        lines << track.Artist + QLatin1Char(' ') + track.Title;
    // The window title, which is CaptionOf unless changed, goes along as the search's name.
    // Nothing happens when the hub has no handler.
    if (FHub->OnAlbumSearch)
        FHub->OnAlbumSearch(windowTitle(), lines);
}

// The query is the album's artist and name joined by a space.
void TDiscInfo::SearchButtonClick() {
    const TFMAlbum copy = CopyOfAlbum(*FAlbum);
    Shell().OpenUrl(WebSearchUrl(copy.Artist + QLatin1Char(' ') + copy.Name));
}

} // namespace sonaris
