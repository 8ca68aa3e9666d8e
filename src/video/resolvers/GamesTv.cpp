/*
 * Resolves a games TV page. Its flashvars id gives the media address, and the page's path gives
 * the file name.
 */
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "net/HttpClient.h"
#include "video/resolvers/Resolvers.h"

namespace sonaris {

// The file is named after the page's path: "GT " + its folders joined by "_".
FullLinkRes ResolveGamesTv(const QString& link) {
    const QString page = FetchVideoPage(*CreateHttpClient(true), link);
    const QString id = MarkedValue(page, QStringLiteral("flashvars.id = \""), QStringLiteral("\""));
    if (id.isEmpty())
        return {};
    const qsizetype at = link.indexOf(QLatin1String(".ru/"));
    QString path = at < 0 ? link : link.mid(at + 4);
    path.replace(QLatin1Char('/'), QLatin1Char('_'));
    FullLinkRes res;
    res.FileName = QStringLiteral("GT ") + path + QStringLiteral(".flv");
    res.URL = ServiceHosts().Root(hkGamesTvMedia) + QStringLiteral("/video/") + id;
    return res;
}

} // namespace sonaris
