#pragma once

#include <QString>
#include <QStringList>
#include <mutex>

namespace sonaris {

// Every outside host the program talks to, in one place. Code builds its
// addresses from Host(key) instead of writing host names itself, so tests and
// the demo mode can list, replace and reroute them.
//
// Connect-to rules (libcurl's CURLOPT_CONNECT_TO form "HOST:PORT:ADDR:PORT",
// an empty HOST or PORT matching any) send a host to another address while
// the URL, and so the Host header and cookies, keep their real shape. Every
// HTTP request of the program applies the rules current when it starts.
// Thread-safe: workers read while the user-interface thread may change it.
class TServiceHosts {
public:
    TServiceHosts();

    // Host name for a key below; empty for an unknown key.
    QString Host(const QString& key) const;
    void SetHost(const QString& key, const QString& host);
    // Back to the public defaults, no connect-to rules.
    void Reset();
    // Every key, in a fixed order.
    static const QStringList& Keys();
    // The current host names of every key (the storage hosts as their domain).
    QStringList AllHosts() const;

    // "http://" + Host(key); addresses stay plain HTTP as the site expects.
    QString Root(const QString& key) const;
    // The numbered storage host "cs" + number + "." + the site's domain.
    QString StorageHost(int number) const;
    // True for a storage host name of the site's domain ("cs" + digits + ".").
    bool IsStorageHost(const QString& host) const;

    // Throws ESonarisError for a rule not of the form HOST:PORT:ADDR:PORT.
    void AddConnectTo(const QString& rule);
    void ClearConnectTo();
    QStringList ConnectTo() const;
    // Checks a rule's shape without adding it.
    static bool IsValidConnectTo(const QString& rule);

private:
    mutable std::mutex FLock;
    QStringList FHosts; // parallel to Keys()
    QStringList FConnectTo;
};

TServiceHosts& ServiceHosts();

// Keys of ServiceHosts().
inline const QString hkVKSite = QStringLiteral("VKSite");           // the site and its pages
inline const QString hkVKLogin = QStringLiteral("VKLogin");         // the login endpoint
inline const QString hkVKDomain = QStringLiteral("VKDomain");       // domain of the storage hosts
inline const QString hkYouTubeApi = QStringLiteral("YouTubeApi");   // data API feed
inline const QString hkYouTubeImg = QStringLiteral("YouTubeImg");   // picture host
inline const QString hkYouTube = QStringLiteral("YouTube");         // site and watch pages
inline const QString hkRuTube = QStringLiteral("RuTube");           // site
inline const QString hkRuTubeVideo = QStringLiteral("RuTubeVideo"); // video host
inline const QString hkRuTubeMedia = QStringLiteral("RuTubeMedia"); // media (xml) host
inline const QString hkRedTube = QStringLiteral("RedTube");
inline const QString hkRedTubeThumbs = QStringLiteral("RedTubeThumbs");
inline const QString hkRedTubeMedia = QStringLiteral("RedTubeMedia");
inline const QString hkMailRuVideo = QStringLiteral("MailRuVideo");
inline const QString hkTnt = QStringLiteral("Tnt");
inline const QString hkIntv = QStringLiteral("Intv");
inline const QString hkIntvMedia = QStringLiteral("IntvMedia");
inline const QString hkEurosport = QStringLiteral("Eurosport");
inline const QString hkCorbina = QStringLiteral("Corbina");
inline const QString hkA1Tv = QStringLiteral("A1Tv");
inline const QString hkA1TvFiles = QStringLiteral("A1TvFiles");
inline const QString hkBigmir = QStringLiteral("Bigmir");
inline const QString hkGamesTv = QStringLiteral("GamesTv");
inline const QString hkGamesTvMedia = QStringLiteral("GamesTvMedia");
inline const QString hkChannelOne = QStringLiteral("ChannelOne");
inline const QString hkSmotri = QStringLiteral("Smotri");
inline const QString hkGoogleVideo = QStringLiteral("GoogleVideo");
// The three cartoon catalogues: foreign series, Soviet cartoons as FLV, the AVI archive.
inline const QString hkCartoons1 = QStringLiteral("Cartoons1");
inline const QString hkCartoons2 = QStringLiteral("Cartoons2");
inline const QString hkCartoons3 = QStringLiteral("Cartoons3");
inline const QString hkLastFm = QStringLiteral("LastFm");       // web service 2.0
inline const QString hkLastFm1 = QStringLiteral("LastFm1");     // web service 1.0
inline const QString hkLastFmImg = QStringLiteral("LastFmImg"); // user image server
inline const QString hkLyrics = QStringLiteral("Lyrics");
inline const QString hkYandex = QStringLiteral("Yandex");
inline const QString hkUpdate = QStringLiteral("Update"); // the maker's version file and installer
inline const QString hkHome = QStringLiteral("Home");     // the maker's home page

} // namespace sonaris
