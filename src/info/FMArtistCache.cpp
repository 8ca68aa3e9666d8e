/*
 * Keeps the shared artist records and takes snapshots of them under the cache's lock for the
 * window threads.
 */
#include "info/FMRecords.h"

namespace sonaris {

// A linear scan by exact name; the caller holds the lock.
TFMArtist* TFMArtistCache::Find(const QString& name) const {
    for (const auto& artist : FArtists)
        if (artist->Name == name)
            return artist.get();
    return nullptr;
}

TFMArtist* TFMArtistCache::FindOrAdd(const QString& name) {
    if (TFMArtist* found = Find(name))
        return found;
    // Records are held by unique_ptr, so pointers already handed out stay valid when the vector
    // grows.
    FArtists.push_back(std::make_unique<TFMArtist>());
    FArtists.back()->Name = name;
    return FArtists.back().get();
}

void TFMArtistCache::Clear() {
    std::lock_guard lock(FLock);
    FArtists.clear();
}

TFMArtistCache& ArtistCache() {
    static TFMArtistCache cache;
    return cache;
}

TFMArtistView ViewOfArtist(const TFMArtist& artist) {
    std::lock_guard lock(ArtistCache().Lock());
    TFMArtistView view;
    view.Name = artist.Name;
    view.BioContent = artist.BioContent;
    view.Images = artist.Images;
    // A similar artist with fewer than two pictures gets an empty Picture.
    for (const TFMArtist* similar : artist.Similar.Items())
        view.Similar.push_back({similar->Name, similar->Images.value(1)});
    // Album pointers are shared, not copied; reading an album's contents still needs the lock, as
    // in CopyOfAlbum.
    view.Albums = artist.Albums.Items();
    view.TopTracks = artist.TopTracks;
    return view;
}

TFMAlbum CopyOfAlbum(const TFMAlbum& album) {
    std::lock_guard lock(ArtistCache().Lock());
    return album;
}

} // namespace sonaris
