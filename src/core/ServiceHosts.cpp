/*
 * Keeps the host name of each service by key and a list of connect-to rules, both shared between
 * threads under one mutex. The fixed default table gives both the key order and the starting
 * hosts: a key's index in Keys() is its index in FHosts. Reset brings back the defaults, SetHost
 * overrides one host, and the other methods build addresses or check names from the current hosts.
 */
#include "core/ServiceHosts.h"

#include "core/Errors.h"

#include <QRegularExpression>

namespace sonaris {
namespace {

struct TDefaultHost {
    // Key is held by reference, so the key strings must already be built when Defaults() first
    // runs; the function-local static waits until that first call.
    const QString& Key;
    const char* Host;
};

const std::vector<TDefaultHost>& Defaults() {
    static const std::vector<TDefaultHost> defaults = {
        {hkVKSite, "vkontakte.ru"},
        {hkVKLogin, "login.vk.com"},
        {hkVKDomain, "vkontakte.ru"},
        {hkYouTubeApi, "gdata.youtube.com"},
        {hkYouTubeImg, "i.ytimg.com"},
        {hkYouTube, "youtube.com"},
        {hkRuTube, "rutube.ru"},
        {hkRuTubeVideo, "video.rutube.ru"},
        {hkRuTubeMedia, "bl.rutube.ru"},
        {hkRedTube, "redtube.com"},
        {hkRedTubeThumbs, "thumbs.redtube.com"},
        {hkRedTubeMedia, "videos.redtube.com"},
        {hkMailRuVideo, "video.mail.ru"},
        {hkTnt, "tnt-online.ru"},
        {hkIntv, "intv.ru"},
        {hkIntvMedia, "media.intv.ru"},
        {hkEurosport, "eurosport.ru"},
        {hkCorbina, "corbina.tv"},
        {hkA1Tv, "a1tv.ru"},
        {hkA1TvFiles, "files.a1tv.ru"},
        {hkBigmir, "video.bigmir.net"},
        {hkGamesTv, "games-tv.ru"},
        {hkGamesTvMedia, "media.games-tv.ru"},
        {hkChannelOne, "1tv.ru"},
        {hkSmotri, "smotri.com"},
        {hkGoogleVideo, "video.google.com"},
        {hkCartoons1, "adultmults.ru"},
        {hkCartoons2, "multonline.ru"},
        {hkCartoons3, "multiki.tv"},
        {hkLastFm, "ws.audioscrobbler.com"},
        {hkLastFm1, "ws1.audioscrobbler.com"},
        {hkLastFmImg, "userserve-ak.last.fm"},
        {hkLyrics, "lyrics.wikia.com"},
        {hkYandex, "yandex.ru"},
        {hkUpdate, "update.brenox.ru"},
        {hkHome, "brenox.ru"},
    };
    return defaults;
}

} // namespace

TServiceHosts::TServiceHosts() {
    Reset();
}

// Built once and never changed, so it is read without the lock.
const QStringList& TServiceHosts::Keys() {
    static const QStringList keys = [] {
        QStringList k;
        for (const auto& d : Defaults())
            k << d.Key;
        return k;
    }();
    return keys;
}

void TServiceHosts::Reset() {
    // Runs from the constructor as well; it also drops every connect-to rule.
    std::lock_guard lock(FLock);
    FHosts.clear();
    for (const auto& d : Defaults())
        FHosts << QString::fromLatin1(d.Host);
    FConnectTo.clear();
}

QString TServiceHosts::Host(const QString& key) const {
    const qsizetype i = Keys().indexOf(key);
    // An unknown key gives empty text, where SetHost throws instead.
    if (i < 0)
        return {};
    std::lock_guard lock(FLock);
    return FHosts[i];
}

void TServiceHosts::SetHost(const QString& key, const QString& host) {
    const qsizetype i = Keys().indexOf(key);
    if (i < 0)
        throw ESonarisError(QStringLiteral("Неизвестный сервис: %1").arg(key));
    std::lock_guard lock(FLock);
    // Kept trimmed and lower-cased; an empty host is accepted.
    FHosts[i] = host.trimmed().toLower();
}

QStringList TServiceHosts::AllHosts() const {
    std::lock_guard lock(FLock);
    return FHosts;
}

QString TServiceHosts::Root(const QString& key) const {
    return QStringLiteral("http://") + Host(key);
}

QString TServiceHosts::StorageHost(int number) const {
    // Number 12 with domain "example.org" gives "cs12.example.org".
    return QStringLiteral("cs%1.%2").arg(number).arg(Host(hkVKDomain));
}

bool TServiceHosts::IsStorageHost(const QString& host) const {
    const QString domain = Host(hkVKDomain);
    const QString h = host.toLower();
    if (!h.startsWith(QLatin1String("cs")) || !h.endsWith(QLatin1Char('.') + domain))
        return false;
    // The 3 covers "cs" and the dot: "cs12.example.org" has 16 characters and the domain 11, so
    // mid(2, 2) gives "12".
    const QStringView digits = QStringView(h).mid(2, h.size() - 3 - domain.size());
    // "cs.example.org" has no digits and is refused.
    if (digits.isEmpty())
        return false;
    for (QChar c : digits)
        if (!c.isDigit())
            return false;
    return true;
}

bool TServiceHosts::IsValidConnectTo(const QString& rule) {
    // HOST:PORT:ADDR:PORT; the address may be an IPv6 literal in brackets.
    static const QRegularExpression shape(
        QStringLiteral(R"(^([A-Za-z0-9.\-]*):(\d{0,5}):(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9.\-]*):(\d{0,5})$)"));
    const auto m = shape.match(rule);
    if (!m.hasMatch())
        return false;
    // Five digits still allow 99999, so numbers above 65535 are refused here; an empty port
    // passes.
    for (int g : {2, 4})
        if (!m.captured(g).isEmpty() && m.captured(g).toInt() > 65535)
            return false;
    return true;
}

void TServiceHosts::AddConnectTo(const QString& rule) {
    if (!IsValidConnectTo(rule))
        throw ESonarisError(
            QStringLiteral("Неверное правило подключения \"%1\": нужно ХОСТ:ПОРТ:АДРЕС:ПОРТ").arg(rule));
    std::lock_guard lock(FLock);
    // Rules keep their order, and duplicates are kept.
    FConnectTo << rule;
}

void TServiceHosts::ClearConnectTo() {
    std::lock_guard lock(FLock);
    FConnectTo.clear();
}

QStringList TServiceHosts::ConnectTo() const {
    std::lock_guard lock(FLock);
    return FConnectTo;
}

TServiceHosts& ServiceHosts() {
    // The one shared instance, built on the first call, with the defaults in place.
    static TServiceHosts hosts;
    return hosts;
}

} // namespace sonaris
