/*
 * Resolves a Smotri video by its id. A single info request returns form-encoded fields, from which
 * the address (vidURL) and the title are cut.
 */
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "core/WebEncoders.h"
#include "net/HttpClient.h"
#include "video/resolvers/Resolvers.h"

namespace sonaris {

// The site answers a video's facts as one form-encoded line.
FullLinkRes ResolveSmotri(const QString& link) {
    const QString id = LinkParameter(link, QStringLiteral("id="));
    auto client = CreateHttpClient(true);
    // The whole answer is URL-decoded before any field is cut, so the markers are plain field
    // names.
    const QString info = UrlDecode(GetVideoText(
        *client, ServiceHosts().Root(hkSmotri) +
                     QStringLiteral("/video/view/url/?getvideoinfo=1&video%5Furl=1&ticket=") + id));
    FullLinkRes res;
    // A missing vidURL leaves the address empty, but the name is still built from the title.
    res.URL = MarkedValue(info, QStringLiteral("vidURL="), QStringLiteral("&"));
    res.FileName =
        ExtractBetweenDecoded(info, QStringLiteral("title="), QStringLiteral("&")) + QStringLiteral(".flv");
    return res;
}

} // namespace sonaris
