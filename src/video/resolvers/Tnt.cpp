/*
 * Resolves a TNT page. The title before the channel suffix names the file, and the embedded RuTube
 * player address is turned into a media address.
 */
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "net/HttpClient.h"
#include "video/resolvers/Resolvers.h"

namespace sonaris {

// The channel's pages embed a RuTube player; the file sits on RuTube's media host.
FullLinkRes ResolveTnt(const QString& link) {
    const QString page = FetchVideoPage(*CreateHttpClient(true), link);
    FullLinkRes res;
    res.FileName = ExtractBetweenDecoded(page, QStringLiteral("<title>"), QStringLiteral(" : ТНТ</title>")) +
                   QStringLiteral(".flv");
    // Colons become dashes so the title can serve as a file name.
    res.FileName.replace(QLatin1Char(':'), QLatin1Char('-'));
    const QString player =
        MarkedValue(page, QStringLiteral("<PARAM name=\"movie\" value=\""), QStringLiteral("\""));
    if (player.isEmpty())
        return {};
    // Swaps the RuTube player root for the media root and appends ".flv".
    res.URL =
        ReplaceAllUnicode(player, ServiceHosts().Root(hkRuTubeVideo), ServiceHosts().Root(hkRuTubeMedia)) +
        QStringLiteral(".flv");
    return res;
}

} // namespace sonaris
