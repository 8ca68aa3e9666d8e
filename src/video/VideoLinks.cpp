#include "video/VideoLinks.h"

#include "core/ServiceHosts.h"
#include "video/resolvers/Resolvers.h"

#include <functional>

namespace sonaris {
namespace {

// A site of the table: the link begins with the site's address (with and
// without "www." when TwoForms) followed by Path, and holds Contains.
struct TVideoSite {
    const QString& HostKey;
    const char* Path;
    bool TwoForms;
    const char* Contains;
    std::function<FullLinkRes(const QString&)> Resolve;
};

// Tried in this order; the first site the link matches resolves it.
const std::vector<TVideoSite>& VideoSites() {
    static const std::vector<TVideoSite> sites = {
        {hkTnt, "/", true, "", &ResolveTnt},
        {hkIntv, "/view/", true, "", &ResolveIntv},
        {hkEurosport, "/", true, "", &ResolveEurosport},
        {hkCorbina, "/flashplayer", true, "", &ResolveCorbina},
        {hkA1Tv, "/?id=", true, "", &ResolveA1Tv},
        {hkBigmir, "/show/", false, "", &ResolveBigmir},
        {hkGamesTv, "/", true, "", &ResolveGamesTv},
        {hkChannelOne, "/", true, "", &ResolveChannelOne},
        {hkSmotri, "/", true, "id=", &ResolveSmotri},
        {hkRuTube, "/", true, "v=", &ResolveRuTube},
        {hkGoogleVideo, "/", true, "docid=", &ResolveGoogleVideo},
        {hkMailRuVideo, "/", false, ".html", &ResolveMailRuLink},
        {hkYouTube, "/", true, "v=", [](const QString& link) { return ResolveYouTube(link, 1); }},
    };
    return sites;
}

bool Matches(const TVideoSite& site, const QString& link) {
    const QString host = ServiceHosts().Host(site.HostKey);
    const QString path = QString::fromLatin1(site.Path);
    const bool begins = link.startsWith(QStringLiteral("http://") + host + path) ||
                        (site.TwoForms && link.startsWith(QStringLiteral("http://www.") + host + path));
    return begins && link.contains(QString::fromLatin1(site.Contains));
}

const TVideoSite* SiteOf(const QString& link) {
    for (const TVideoSite& site : VideoSites())
        if (Matches(site, link))
            return &site;
    return nullptr;
}

} // namespace

bool IsVideoPageLink(const QString& link) {
    return SiteOf(link) != nullptr;
}

bool IsYouTubeLink(const QString& link) {
    const TVideoSite* site = SiteOf(link);
    return site && &site->HostKey == &hkYouTube;
}

bool ResolveVideoLink(const QString& link, FullLinkRes& res) {
    res = {};
    if (const TVideoSite* site = SiteOf(link))
        res = site->Resolve(link);
    // A page whose markup changed leaves pieces of text where the address
    // should be: only a whole web address is a file to download.
    if (!res.URL.startsWith(QLatin1String("http://")) && !res.URL.startsWith(QLatin1String("https://")))
        res = {};
    return !res.URL.isEmpty();
}

} // namespace sonaris
