/*
 * Builds the demo's music-information data once from the catalogue songs and answers lookups into
 * it. Artists are grouped by name in the order they first appear. Their picture names and album
 * MBIDs come from MD5 digests of the names, so they stay the same from run to run. Each artist
 * gets five or fewer similar artists, found by fixed index steps, and three albums. The finders
 * scan the vectors in order and return pointers into the single instance, which is not changed
 * after it is built.
 */
#include "standin/info/MusicInfo.h"

#include "core/ServiceHosts.h"
#include "standin/demo/DemoCatalogue.h"

#include <QCryptographicHash>
#include <QHash>
#include <QUrl>
#include <algorithm>

namespace sonaris::standin {
namespace {

// Gives 32 lowercase hex characters.
QByteArray Digest(const QString& text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex();
}

// Splits the 32 hex characters into the 8-4-4-4-12 groups of the usual UUID text form.
QString MbidOf(const QString& text) {
    const QString h = QString::fromLatin1(Digest(text));
    return h.left(8) + '-' + h.mid(8, 4) + '-' + h.mid(12, 4) + '-' + h.mid(16, 4) + '-' + h.mid(20, 12);
}

// Only the first letter decides, so "7Б" counts as Cyrillic. A name with no letters counts as not
// Cyrillic.
bool IsCyrillic(const QString& name) {
    for (QChar c : name)
        if (c.isLetter())
            return c.script() == QChar::Script_Cyrillic;
    return false;
}

// The entities are written literally, and the XML writer escapes their ampersands, so clients
// receive them as text. The "\n\n" ends the first line, which becomes the summary.
QString BioOf(const TInfoArtist& a, bool russianName) {
    return QStringLiteral("&quot;%1&quot; &ndash; %2 из демонстрационного каталога. В списке %3 песен, "
                          "самая известная &laquo;%4&raquo;.\n\n<a href=\"http://www.last.fm/music/%5\">"
                          "Подробнее об исполнителе</a> на сайте.")
        .arg(a.Name, russianName ? QStringLiteral("отечественный исполнитель")
                                 : QStringLiteral("зарубежный исполнитель"))
        .arg(a.Songs.size())
        .arg(a.Songs.value(0), QString::fromLatin1(QUrl::toPercentEncoding(a.Name)));
}

} // namespace

// Both parts are percent-encoded. An empty album leaves a trailing "/".
QString AlbumPageUrl(const QString& artist, const QString& album) {
    return QStringLiteral("http://www.last.fm/music/") +
           QString::fromLatin1(QUrl::toPercentEncoding(artist)) + '/' +
           QString::fromLatin1(QUrl::toPercentEncoding(album));
}

QString PictureUrl(const QString& size, const QString& file) {
    return ServiceHosts().Root(hkLastFmImg) + QStringLiteral("/serve/") + size + '/' + file;
}

// byName maps an artist name to its index in FArtists. Listeners is 1000 + Popularity × 997, so a
// popularity of 3 gives 3991.
TMusicInfo::TMusicInfo() {
    const TDemoCatalogue& catalogue = TDemoCatalogue::Instance();
    QHash<QString, int> byName;
    for (const TDemoSong& song : catalogue.Songs()) {
        auto it = byName.find(song.Artist);
        if (it == byName.end()) {
            it = byName.insert(song.Artist, static_cast<int>(FArtists.size()));
            FArtists.push_back({});
            FArtists.back().Name = song.Artist;
        }
        TInfoArtist& artist = FArtists[*it];
        artist.Songs << song.Title;
        artist.Listeners.push_back(1000 + song.Popularity * 997);
    }
    const int count = static_cast<int>(FArtists.size());
    for (int i = 0; i < count; ++i) {
        TInfoArtist& a = FArtists[i];
        const bool russian = IsCyrillic(a.Name);
        a.Picture = QString::fromLatin1(Digest(QStringLiteral("artist:") + a.Name).left(12)) + ".png";
        // With 10 artists, artist 2 gets 9, 6, 3, 0 and 7. With fewer than six artists, only
        // count-1 steps are taken.
        for (int step = 1; step <= 5 && step < count; ++step)
            a.Similar.push_back((i + step * 7) % count);
        a.Bio = BioOf(a, russian);
        std::vector<int> durations;
        // Collected in the same song order as Songs, so each duration stays aligned with its
        // title.
        for (const TDemoSong& song : catalogue.Songs())
            if (song.Artist == a.Name)
                durations.push_back(song.Duration);
        const QStringList names = russian ? QStringList{QStringLiteral("Лучшее"), QStringLiteral("Концерт"),
                                                        QStringLiteral("Синглы")}
                                          : QStringList{QStringLiteral("Greatest Hits"),
                                                        QStringLiteral("Live"), QStringLiteral("Singles")};
        for (int k = 0; k < names.size(); ++k) {
            TInfoAlbum album;
            album.Name = names[k];
            // For example, artist 4's concert album gets 100041. Ids stay unique while there are
            // fewer than ten albums per artist.
            album.Id = 100000 + i * 10 + k;
            // The best-of is known to the newer service; the concert only to
            // the older one; the singles have no picture.
            if (k == 0)
                album.Mbid = MbidOf(a.Name + '/' + album.Name);
            album.HasPicture = k != 2;
            album.Picture =
                QString::fromLatin1(Digest(QStringLiteral("album:") + a.Name + '/' + album.Name).left(12)) +
                ".png";
            album.Titles = a.Songs;
            album.Durations = durations;
            // The concert lists the songs in reverse, and titles and durations are reversed
            // together so each pair still matches.
            if (k == 1) {
                std::reverse(album.Titles.begin(), album.Titles.end());
                std::reverse(album.Durations.begin(), album.Durations.end());
            }
            a.Albums.push_back(album);
        }
    }
}

// A function-local static is built on the first call, and C++ makes that first build thread-safe.
const TMusicInfo& TMusicInfo::Instance() {
    static const TMusicInfo info;
    return info;
}

// The request name is trimmed and compared without regard to letter case. The first match wins.
const TInfoArtist* TMusicInfo::FindArtist(const QString& name) const {
    for (const TInfoArtist& a : FArtists)
        if (a.Name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

// Albums with no Mbid are skipped, so an empty request matches nothing. *artist is written only on
// success and must point to writable storage.
const TInfoAlbum* TMusicInfo::FindAlbumByMbid(const QString& mbid, const TInfoArtist** artist) const {
    for (const TInfoArtist& a : FArtists)
        for (const TInfoAlbum& album : a.Albums)
            if (!album.Mbid.isEmpty() && album.Mbid == mbid) {
                *artist = &a;
                return &album;
            }
    return nullptr;
}

const TInfoAlbum* TMusicInfo::FindAlbumById(int id, const TInfoArtist** artist) const {
    for (const TInfoArtist& a : FArtists)
        for (const TInfoAlbum& album : a.Albums)
            if (album.Id == id) {
                *artist = &a;
                return &album;
            }
    return nullptr;
}

// The album name is compared without regard to case but is not trimmed.
const TInfoAlbum* TMusicInfo::FindAlbum(const QString& artist, const QString& album) const {
    const TInfoArtist* a = FindArtist(artist);
    if (!a)
        return nullptr;
    for (const TInfoAlbum& al : a->Albums)
        if (al.Name.compare(album, Qt::CaseInsensitive) == 0)
            return &al;
    return nullptr;
}

} // namespace sonaris::standin
