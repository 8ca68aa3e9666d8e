#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <vector>

namespace sonaris {

// One track as the music-information service lists it.
struct TFMTrack {
    QString Artist;
    QString Title;
    int Duration = 0;  // whole seconds; 0 when the service gives none
    int Listeners = 0; // 0 when the service gives none
};

// One album. An album whose TrackTitles is empty has not had its track list
// fetched yet. Images: the thumbnail is the second entry, the cover the third.
struct TFMAlbum {
    QString Artist;
    QString Name;
    QString Mbid;
    QString Url;
    int AlbumId = 0;
    QStringList Images;
    QStringList TrackTitles;
    QList<TFMTrack> Tracks;
};
using TFMAlbumPtr = std::shared_ptr<TFMAlbum>;

struct TFMArtist;

// A list of records by name in insertion order, at most one per name (exact,
// case-sensitive comparison).
template <class T, class TPtr> class TFMNamedList {
public:
    TPtr Find(const QString& name) const {
        for (const TPtr& item : FItems)
            if (item->Name == name)
                return item;
        return TPtr{};
    }
    // False (and nothing added) when the name is already there.
    bool Add(const TPtr& item) {
        if (Find(item->Name))
            return false;
        FItems.push_back(item);
        return true;
    }
    const std::vector<TPtr>& Items() const { return FItems; }
    bool IsEmpty() const { return FItems.empty(); }
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<TPtr> FItems;
};

// One artist. The artist cache owns every artist record, so Similar points
// at records without owning them. Lists only ever grow.
struct TFMArtist {
    QString Name;
    QString BioContent;
    QStringList Images;
    TFMNamedList<TFMAlbum, TFMAlbumPtr> Albums;
    TFMNamedList<TFMArtist, TFMArtist*> Similar;
    QList<TFMTrack> TopTracks;
};

// Every artist record ever built, by exact name, in insertion order; records
// live until the cache ends. Workers of several artist windows use it at
// once: every record reachable from it, albums included, is read and written
// only while holding Lock().
class TFMArtistCache {
public:
    std::mutex& Lock() { return FLock; }
    // Under Lock(): the record of that name, or none.
    TFMArtist* Find(const QString& name) const;
    // Under Lock(): the record of that name, made and added when missing.
    TFMArtist* FindOrAdd(const QString& name);
    // Under Lock().
    int Count() const { return static_cast<int>(FArtists.size()); }
    // Forgets every record; only when no window or worker holds one (tests).
    void Clear();

private:
    std::mutex FLock;
    std::vector<std::unique_ptr<TFMArtist>> FArtists;
};

TFMArtistCache& ArtistCache();

// What a window shows of an artist: a copy taken under the cache's lock, so
// the window thread reads it while workers go on changing the records.
struct TFMSimilarView {
    QString Name;
    QString Picture; // the second picture address, or empty
};
struct TFMArtistView {
    QString Name;
    QString BioContent;
    QStringList Images;
    std::vector<TFMSimilarView> Similar;
    std::vector<TFMAlbumPtr> Albums; // the albums themselves: windows open them
    QList<TFMTrack> TopTracks;
};
// Takes the lock itself.
TFMArtistView ViewOfArtist(const TFMArtist& artist);
// A copy of an album, taken under the cache's lock.
TFMAlbum CopyOfAlbum(const TFMAlbum& album);

} // namespace sonaris
