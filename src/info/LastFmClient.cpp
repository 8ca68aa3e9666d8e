/*
 * Fetches artist, album and similar-track data from the music-information service and merges it
 * into the shared artist cache. Requests and parsing run without the cache's lock. The lock is
 * taken only to read a record's name or an album copy and to write the results, so other workers
 * are not held up by downloads.
 */
#include "info/LastFmClient.h"

#include "info/FMParsers.h"
#include "net/HttpClient.h"

namespace sonaris {
namespace {

QByteArray Fetch(const QString& url) {
    return CreateHttpClient(true)->Get(url).Body;
}

} // namespace

TFMArtist* FetchArtistInfo(const TFMSettings& s, const QString& name) {
    QByteArray answer;
    try {
        // Only a failed request counts as not found; an answer that is not XML throws EFMError to
        // the caller.
        answer = Fetch(ArtistInfoUrl(s, name));
    } catch (const ESonarisError&) {
        return nullptr;
    }
    const std::optional<TFMArtistInfo> info = ParseArtistInfo(answer);
    if (!info)
        return nullptr;
    std::lock_guard lock(ArtistCache().Lock());
    // The record is keyed by the name the service returns, which can differ from the name asked
    // for.
    TFMArtist* artist = ArtistCache().FindOrAdd(info->Artist.Name);
    artist->Name = info->Artist.Name;
    artist->Images = info->Artist.Images;
    for (const TFMArtistNode& node : info->Similar) {
        TFMArtist* similar = ArtistCache().FindOrAdd(node.Name);
        similar->Name = node.Name;
        similar->Images = node.Images;
        // Add refuses a name already listed, so repeated lookups do not duplicate similar artists.
        artist->Similar.Add(similar);
    }
    artist->BioContent = info->BioContent;
    return artist;
}

void FetchTopAlbums(const TFMSettings& s, TFMArtist& artist) {
    const QString name = ViewOfArtist(artist).Name;
    const QList<TFMAlbum> albums = ParseTopAlbums(Fetch(TopAlbumsUrl(s, name)), name);
    std::lock_guard lock(ArtistCache().Lock());
    // An album already listed keeps its record, along with any track list fetched for it.
    for (const TFMAlbum& album : albums)
        if (!artist.Albums.Find(album.Name))
            artist.Albums.Add(std::make_shared<TFMAlbum>(album));
}

void FetchTopTracks(const TFMSettings& s, TFMArtist& artist) {
    const QString name = ViewOfArtist(artist).Name;
    const QList<TFMTrack> tracks = ParseTopTracks(Fetch(TopTracksUrl(s, name)), name);
    std::lock_guard lock(ArtistCache().Lock());
    artist.TopTracks += tracks;
}

bool FetchSimilarTracks(const TFMSettings& s, const QString& artist, const QString& title,
                        QStringList& list) {
    try {
        // The list changes only when both the request and the parse succeed.
        list += ParseSimilarTracks(Fetch(SimilarTracksUrl(s, artist, title)));
        return true;
    } catch (const ESonarisError&) {
        return false;
    }
}

void FetchAlbumInfo(const TFMSettings& s, TFMAlbum& album) {
    const TFMAlbum before = CopyOfAlbum(album);
    if (!before.Mbid.isEmpty()) {
        const TFMAlbumInfo info = ParseAlbumInfo(Fetch(AlbumInfoUrl(s, before.Mbid)));
        {
            std::lock_guard lock(ArtistCache().Lock());
            album.AlbumId = info.AlbumId;
            album.Images = info.Images;
        }
        // The lock is released for the playlist request; a failure there leaves AlbumId and Images
        // set but no tracks.
        const QList<TFMTrack> tracks = ParseAlbumPlaylist(Fetch(AlbumPlaylistUrl(s, info.AlbumId)));
        std::lock_guard lock(ArtistCache().Lock());
        for (const TFMTrack& track : tracks) {
            album.Tracks << track;
            album.TrackTitles << track.Title;
        }
        return;
    }
    // Without an Mbid the older service is asked, by the album's page address; its tracks carry no
    // length or listener count.
    const TFMOldAlbumInfo info = ParseOldAlbumInfo(Fetch(OldAlbumInfoUrl(before.Url)));
    std::lock_guard lock(ArtistCache().Lock());
    album.Images = info.Images;
    for (const QString& title : info.Titles) {
        album.Tracks << TFMTrack{before.Artist, title, 0, 0};
        album.TrackTitles << title;
    }
}

} // namespace sonaris
