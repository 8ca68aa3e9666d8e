#pragma once

#include <QString>

namespace sonaris {

// What the music-information requests need of the settings, copied on the
// window thread so that workers never read the settings themselves.
struct TFMSettings {
    QString ApiKey;
    QString AudioPath; // the music folder; pictures go under its "Image/"

    static TFMSettings FromOptions();
};

// The addresses of the music-information and lyrics services. "Encoded"
// values are sent as UTF-8 through UrlEncode.
QString ArtistInfoUrl(const TFMSettings& s, const QString& artist);
QString TopAlbumsUrl(const TFMSettings& s, const QString& artist);
QString TopTracksUrl(const TFMSettings& s, const QString& artist);
// Dots and commas are dropped from both values first.
QString SimilarTracksUrl(const TFMSettings& s, const QString& artist, const QString& title);
QString AlbumInfoUrl(const TFMSettings& s, const QString& mbid);
QString AlbumPlaylistUrl(const TFMSettings& s, int albumId);
// The older service's album page: the album's page address after its first
// "music/", used as it is.
QString OldAlbumInfoUrl(const QString& albumUrl);
// The lyrics service's address for a song; artist and title go in with
// capitalised words and "_" for every space.
QString LyricsUrl(const QString& artist, const QString& title);
// The web search for text, sent in the system's 8-bit code page.
QString WebSearchUrl(const QString& text);

} // namespace sonaris
