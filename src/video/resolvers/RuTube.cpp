#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "net/HttpClient.h"
#include "video/resolvers/Resolvers.h"

namespace sonaris {

// The media host describes each video in a small XML file.
FullLinkRes ResolveRuTube(const QString& link) {
    const QString id = LinkParameter(link, QStringLiteral("v="));
    QString text;
    FetchPageText(ServiceHosts().Root(hkRuTubeMedia) + QLatin1Char('/') + id + QStringLiteral(".xml"), text);
    FullLinkRes res;
    res.URL = ExtractBetween(text, QStringLiteral("[CDATA["), QStringLiteral("]"));
    res.FileName = QStringLiteral("RT ") + id + QStringLiteral(".flv");
    return res;
}

} // namespace sonaris
