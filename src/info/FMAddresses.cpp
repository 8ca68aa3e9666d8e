/*
 * Builds the request addresses for the music-information service, its older album service, the
 * lyrics service and the web search. The newer service's requests share one endpoint under the
 * configured root, with the API key appended last; the older album, lyrics and search addresses
 * are built on their own hosts without a key. The key and music folder are read once into
 * TFMSettings, so the builders that take it read nothing from the options themselves.
 */
#include "info/FMAddresses.h"

#include "core/Encoding.h"
#include "core/Options.h"
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "core/WebEncoders.h"

namespace sonaris {
namespace {

// The partner number the web search expects from this program.
const QString kSearchPartner = QStringLiteral("472915");

QString Encoded(const QString& value) {
    return UrlEncode(value.toUtf8());
}

QString Endpoint() {
    return ServiceHosts().Root(hkLastFm) + QStringLiteral("/2.0/");
}

// Every query starts with "?method=", so the result is root + "/2.0/?method=..." + "&api_key=" +
// key.
QString WithKey(const TFMSettings& s, const QString& query) {
    return Endpoint() + query + QStringLiteral("&api_key=") + s.ApiKey;
}

// Example: "A.B., Jr" becomes "AB Jr".
QString WithoutDotsAndCommas(QString value) {
    value.remove(QLatin1Char('.'));
    value.remove(QLatin1Char(','));
    return value;
}

// Spaces become "_" only after CapitalizeWords has run, so the words are capitalised first and
// then joined by "_".
QString LyricsForm(const QString& value) {
    return CapitalizeWords(value).replace(QLatin1Char(' '), QLatin1Char('_'));
}

} // namespace

TFMSettings TFMSettings::FromOptions() {
    const TOptions& o = AppOptions();
    // An empty key in the options falls back to kDefaultLastFmApiKey.
    return {o.LastFmApiKey.isEmpty() ? kDefaultLastFmApiKey : o.LastFmApiKey, o.AudioPath};
}

QString ArtistInfoUrl(const TFMSettings& s, const QString& artist) {
    return WithKey(s, QStringLiteral("?method=artist.getinfo&lang=ru&artist=") + Encoded(artist));
}

QString TopAlbumsUrl(const TFMSettings& s, const QString& artist) {
    return WithKey(s, QStringLiteral("?method=artist.gettopalbums&artist=") + Encoded(artist));
}

QString TopTracksUrl(const TFMSettings& s, const QString& artist) {
    return WithKey(s, QStringLiteral("?method=artist.gettoptracks&artist=") + Encoded(artist));
}

QString SimilarTracksUrl(const TFMSettings& s, const QString& artist, const QString& title) {
    return WithKey(s, QStringLiteral("?method=track.getSimilar&artist=") +
                          Encoded(WithoutDotsAndCommas(artist)) + QStringLiteral("&track=") +
                          Encoded(WithoutDotsAndCommas(title)));
}

QString AlbumInfoUrl(const TFMSettings& s, const QString& mbid) {
    return WithKey(s, QStringLiteral("?method=album.getinfo&mbid=") + Encoded(mbid));
}

QString AlbumPlaylistUrl(const TFMSettings& s, int albumId) {
    return WithKey(s, QStringLiteral("?method=playlist.fetch&playlistURL=lastfm://playlist/album/") +
                          QString::number(albumId));
}

QString OldAlbumInfoUrl(const QString& albumUrl) {
    const QString marker = QStringLiteral("music/");
    const qsizetype at = albumUrl.indexOf(marker);
    // Without the marker the whole address is used; with it, ".../music/Artist/Album" gives root +
    // "/1.0/album/Artist/Album/info.xml".
    const QString rest = at < 0 ? albumUrl : albumUrl.mid(at + marker.size());
    return ServiceHosts().Root(hkLastFm1) + QStringLiteral("/1.0/album/") + rest +
           QStringLiteral("/info.xml");
}

QString LyricsUrl(const QString& artist, const QString& title) {
    return ServiceHosts().Root(hkLyrics) + QStringLiteral("/api.php?func=getSong&artist=") +
           Encoded(LyricsForm(artist)) + QStringLiteral("&song=") + Encoded(LyricsForm(title)) +
           QStringLiteral("&fmt=text");
}

QString WebSearchUrl(const QString& text) {
    // Unlike the other builders, the text is converted with ToCp1251 before UrlEncode instead of
    // going out as UTF-8.
    return ServiceHosts().Root(hkYandex) + QStringLiteral("/yandsearch?text=") + UrlEncode(ToCp1251(text)) +
           QStringLiteral("&clid=") + kSearchPartner;
}

} // namespace sonaris
