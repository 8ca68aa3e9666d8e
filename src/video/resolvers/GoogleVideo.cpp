/*
 * Resolves a Google Video docid. The video feed supplies both the address and the title; if
 * reading it throws, the player page supplies the address and the name falls back to the docid.
 */
#include "core/Errors.h"
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "core/WebEncoders.h"
#include "net/HttpClient.h"
#include "video/resolvers/Resolvers.h"

namespace sonaris {

// The feed names the file and the title; when it cannot be had the player
// page still names the file, written with escaped characters.
FullLinkRes ResolveGoogleVideo(const QString& link) {
    const QString docId = LinkParameter(link, QStringLiteral("docid="));
    const QString root = ServiceHosts().Root(hkGoogleVideo);
    auto client = CreateHttpClient(true);
    FullLinkRes res;
    // Only ESonarisError triggers the fallback; any other exception propagates.
    try {
        const QString feed = GetVideoText(*client, root + QStringLiteral("/videofeed?fgvns=1&fai=1&docid=") +
                                                       docId + QStringLiteral("&hl=ru"));
        res.URL =
            UrlDecode(MarkedValue(feed, QStringLiteral("videoUrl="), QStringLiteral("&amp;thumbnailUrl")));
        res.FileName =
            ExtractBetweenDecoded(feed, QStringLiteral("<media:title>"), QStringLiteral("</media:title>")) +
            QStringLiteral(".flv");
        return res;
    } catch (const ESonarisError&) {
    }
    const QString page = GetVideoText(*client, root + QStringLiteral("/videoplay?docid=") + docId);
    // In the player page the separators appear as the literal escapes \x3d and \x26, so the
    // markers contain backslashes.
    res.URL =
        UrlDecode(MarkedValue(page, QStringLiteral("videoUrl\\x3d"), QStringLiteral("\\x26thumbnailUrl")));
    // The fallback page gives no title, so the name is "GV " plus the docid.
    res.FileName = QStringLiteral("GV ") + docId + QStringLiteral(".flv");
    return res;
}

} // namespace sonaris
