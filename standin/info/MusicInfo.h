#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace sonaris::standin {

// The music-information world of the demo catalogue: every artist with a
// Russian biography, albums, top tracks and similar artists, made from the
// catalogue's songs. Immutable once made.
struct TInfoAlbum {
    QString Name;
    QString Mbid; // empty: known to the older service only
    int Id = 0;
    bool HasPicture = true;
    QString Picture; // file name on the image server
    QStringList Titles;
    std::vector<int> Durations; // seconds
};

struct TInfoArtist {
    QString Name;
    QString Bio;              // with entities and a link, as the service sends it
    QString Picture;          // file name on the image server
    std::vector<int> Similar; // indexes into Artists()
    std::vector<TInfoAlbum> Albums;
    QStringList Songs; // most popular first
    std::vector<int> Listeners;
};

class TMusicInfo {
public:
    static const TMusicInfo& Instance();

    const std::vector<TInfoArtist>& Artists() const { return FArtists; }
    // By name in any letter case, as the service finds artists.
    const TInfoArtist* FindArtist(const QString& name) const;
    const TInfoAlbum* FindAlbumByMbid(const QString& mbid, const TInfoArtist** artist) const;
    const TInfoAlbum* FindAlbumById(int id, const TInfoArtist** artist) const;
    const TInfoAlbum* FindAlbum(const QString& artist, const QString& album) const;

private:
    TMusicInfo();
    std::vector<TInfoArtist> FArtists;
};

// The album's page address on the service's site.
QString AlbumPageUrl(const QString& artist, const QString& album);
// A picture address on the image server in a size ("34", "64", "126", "252").
QString PictureUrl(const QString& size, const QString& file);

} // namespace sonaris::standin
