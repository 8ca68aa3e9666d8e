/*
 * Runs an artist lookup on a worker thread: fetches the artist, its albums and top tracks into the
 * shared cache, then downloads the large picture and the thumbnails, handing each result to the
 * window through the event handlers. Every handler goes through Tell, which runs it on the window
 * thread and drops it once the worker is terminated. What reaches the window are snapshots
 * (ViewOfArtist, CopyOfAlbum), never the records that other workers keep changing.
 */
#include "info/FMGetAuthor.h"

#include "core/Errors.h"
#include "core/UiBridge.h"
#include "info/ImageCache.h"
#include "info/LastFmClient.h"

#include <QFileInfo>

namespace sonaris {

TFMGetAuthor::TFMGetAuthor(const QString& name, const TFMSettings& settings, TFMAuthorEvents events)
    : FName(name), FSettings(settings), FEvents(std::move(events)) {}

void TFMGetAuthor::Tell(const std::function<void()>& fn) {
    // The handlers capture the caller's locals by reference, which holds because the worker waits
    // while the window thread runs them.
    UiBridge().RunOnUi([this, &fn] {
        if (!Terminated())
            fn();
    });
}

void TFMGetAuthor::Status(const QString& text) {
    Tell([&] { FEvents.OnStatus(text); });
}

void TFMGetAuthor::Execute() {
    TFMArtist* found = nullptr;
    try {
        // A throw after the artist was found leaves found set, so OnNotFound is told only when the
        // artist record itself could not be had.
        Lookup(found);
    } catch (const ESonarisError&) {
        // The failed step's status text stays.
    }
    if (!found)
        Tell([&] { FEvents.OnNotFound(); });
}

void TFMGetAuthor::Lookup(TFMArtist*& found) {
    Status(QStringLiteral("Загрузка информации о артисте"));
    TFMArtist* artist = FetchArtistInfo(FSettings, FName);
    // On termination found stays null, but Tell then drops the OnNotFound call.
    if (!artist || Terminated())
        return;
    found = artist;
    Tell([&] { FEvents.OnFound(artist); });
    Status(QStringLiteral("Загрузка информации о альбомах"));
    FetchTopAlbums(FSettings, *artist);
    Status(QStringLiteral("Загрузка информации о песнях"));
    FetchTopTracks(FSettings, *artist);
    const TFMArtistView view = ViewOfArtist(*artist);
    Tell([&] { FEvents.OnTopTracks(view); });

    const QString picture = view.Images.value(1);
    QString picturePath;
    if (!picture.isEmpty() && !Terminated())
        picturePath = CachedImagePath(picture, kLargePicture, FSettings.AudioPath);
    Tell([&] { FEvents.OnArtist(view, picturePath); });

    // Index i is the position in view.Similar, the same order the window got in OnArtist, so it
    // can match the thumbnail to its list.
    for (int i = 0; i < static_cast<int>(view.Similar.size()) && !Terminated(); ++i) {
        const TFMSimilarView& similar = view.Similar[i];
        if (similar.Picture.isEmpty())
            continue;
        Status(QStringLiteral("Загрузка изображения артиста ") + similar.Name);
        const QString path = CachedImagePath(similar.Picture, kThumbnail, FSettings.AudioPath);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            Tell([&] { FEvents.OnSimilarPicture(i, path); });
    }
    for (int i = 0; i < static_cast<int>(view.Albums.size()) && !Terminated(); ++i) {
        const TFMAlbum album = CopyOfAlbum(*view.Albums[i]);
        const QString address = album.Images.value(1);
        if (address.isEmpty() || !IsServiceImageAddress(address))
            continue;
        Status(QStringLiteral("Загрузка изображения диска ") + album.Name);
        const QString path = CachedImagePath(address, kThumbnail, FSettings.AudioPath);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            Tell([&] { FEvents.OnAlbumPicture(i, path); });
    }
    Status(QStringLiteral("Готово"));
}

} // namespace sonaris
