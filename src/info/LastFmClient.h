#pragma once

#include "info/FMAddresses.h"
#include "info/FMRecords.h"

#include <QString>
#include <QStringList>

namespace sonaris {

// The requests of the music-information service. They block until the
// answer is in, so they run on workers; records change under the artist
// cache's lock.

// The artist of that name, refreshed in the cache (a record met before keeps
// its lists), or none when the request fails or the service does not know
// the artist. Throws EFMError for an answer that is not XML.
TFMArtist* FetchArtistInfo(const TFMSettings& s, const QString& name);
// Add the artist's albums and top tracks. Throw on any failure.
void FetchTopAlbums(const TFMSettings& s, TFMArtist& artist);
void FetchTopTracks(const TFMSettings& s, TFMArtist& artist);
// Appends "artist=title" lines to list. False on any failure, the lines read
// by then staying; the caller shows kArtistNotFound.
bool FetchSimilarTracks(const TFMSettings& s, const QString& artist, const QString& title, QStringList& list);
// Fills the album's pictures and tracks: from the newer service when it has
// an Mbid, else from the older one. Throws on any failure.
void FetchAlbumInfo(const TFMSettings& s, TFMAlbum& album);

inline const QString kArtistNotFound = QStringLiteral("Исполнитель не найден");

} // namespace sonaris
