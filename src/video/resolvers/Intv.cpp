#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "net/HttpClient.h"
#include "video/resolvers/Resolvers.h"

namespace sonaris {

// The page names a player id; the media host answers the file's address for
// it only when the request names the site (under the header it checks).
FullLinkRes ResolveIntv(const QString& link) {
    auto client = CreateHttpClient(true);
    const QString page = FetchVideoPage(*client, link);
    FullLinkRes res;
    res.FileName =
        RepairUtf8(ExtractBetweenDecoded(page, QStringLiteral("<title>"), QStringLiteral("</title>"))) +
        QStringLiteral(".flv");
    const QString id = MarkedValue(page, QStringLiteral("uplayer.swf?id="), QStringLiteral("\""));
    if (id.isEmpty())
        return {};
    client->AddCustomHeader(QStringLiteral("reherer"), ServiceHosts().Root(hkIntv) + QLatin1Char('/'));
    const QString answer =
        GetVideoText(*client, ServiceHosts().Root(hkIntvMedia) + QStringLiteral("/watch/reg.php?id=") + id);
    res.URL = MarkedValue(answer, QStringLiteral("<![CDATA["), QStringLiteral("]]"));
    return res;
}

} // namespace sonaris
