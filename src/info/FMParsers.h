#pragma once

#include "info/FMRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace sonaris {

// The readers of the music-information answers. Each takes the answer's bytes
// and throws EFMError when they are not XML; an element it looks for that is
// missing reads as empty.

// One artist element: its name and pictures.
struct TFMArtistNode {
    QString Name;
    QStringList Images;
};
struct TFMArtistInfo {
    TFMArtistNode Artist;
    std::vector<TFMArtistNode> Similar; // every element under "similar", in order
    QString BioContent;                 // entities decoded, tags removed
};
// None when the answer holds no artist (an error answer).
std::optional<TFMArtistInfo> ParseArtistInfo(const QByteArray& xml);

// The listed albums of artist (only those with a picture), in order.
QList<TFMAlbum> ParseTopAlbums(const QByteArray& xml, const QString& artist);
// Throws EFMError for a listener count that is not a number.
QList<TFMTrack> ParseTopTracks(const QByteArray& xml, const QString& artist);
// One line "artist=title" per similar track.
QStringList ParseSimilarTracks(const QByteArray& xml);

struct TFMAlbumInfo {
    int AlbumId = 0;
    QStringList Images;
};
// The newer service's album answer; throws EFMError for an id that is not a number.
TFMAlbumInfo ParseAlbumInfo(const QByteArray& xml);
// An album's playlist: the tracks with their artist and length.
QList<TFMTrack> ParseAlbumPlaylist(const QByteArray& xml);

struct TFMOldAlbumInfo {
    QStringList Images; // always three: small, medium, large
    QStringList Titles;
};
// The older service's album answer.
TFMOldAlbumInfo ParseOldAlbumInfo(const QByteArray& xml);

} // namespace sonaris
