/*
 * Resolves a Channel One video through up to three requests on one client. First the video page,
 * then the player page it embeds when it names no xmlfile, then the XML description whose DESC and
 * FLV_URL give the name and the address.
 */
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "core/WebEncoders.h"
#include "net/HttpClient.h"
#include "video/resolvers/Resolvers.h"

namespace sonaris {

// A video page names the player's description file; a page without one embeds
// the player page that does.
FullLinkRes ResolveChannelOne(const QString& link) {
    auto client = CreateHttpClient(true);
    QString page = GetVideoText(*client, link);
    QString address = link;
    if (!page.contains(QLatin1String("xmlfile="))) {
        // Keeps the text after the video_play element's src=" so that the address runs up to the
        // next quote.
        CutAtDelimiter(page, QStringLiteral("name=\"video_play"), true, true);
        CutAtDelimiter(page, QStringLiteral("src=\""), true, true);
        address =
            page.left(page.indexOf(QLatin1Char('"')) < 0 ? page.size() : page.indexOf(QLatin1Char('"')));
        address.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // A relative player address gets the channel's root prepended; "&amp;" was unescaped just
        // before.
        if (!address.contains(ServiceHosts().Host(hkChannelOne)))
            address.prepend(ServiceHosts().Root(hkChannelOne));
    }
    const QString player = GetVideoText(*client, address);
    FullLinkRes res;
    // A player page without xmlfile= yields an empty result.
    if (!player.contains(QLatin1String("xmlfile=")))
        return res;
    const QString description = GetVideoText(
        *client, UrlDecode(ExtractBetweenDecoded(player, QStringLiteral("xmlfile="), QStringLiteral("\""))));
    res.FileName = ExtractBetweenDecoded(description, QStringLiteral("<DESC>"), QStringLiteral("</DESC>")) +
                   QStringLiteral(".flv");
    res.URL = MarkedValue(description, QStringLiteral("<FLV_URL>"), QStringLiteral("</FLV_URL>"));
    return res;
}

} // namespace sonaris
