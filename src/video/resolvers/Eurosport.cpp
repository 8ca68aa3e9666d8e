/*
 * Resolves a Eurosport page from its videoUrl script variable. The file is named after the
 * address's last segment, and the address is empty when the variable is missing.
 */
#include "core/FileHelpers.h"
#include "core/TextCutting.h"
#include "net/HttpClient.h"
#include "video/resolvers/Resolvers.h"

namespace sonaris {

FullLinkRes ResolveEurosport(const QString& link) {
    const QString page = FetchVideoPage(*CreateHttpClient(true), link);
    FullLinkRes res;
    res.URL = MarkedValue(page, QStringLiteral("var videoUrl='"), QStringLiteral("'"));
    res.FileName = LastUrlSegment(res.URL);
    return res;
}

} // namespace sonaris
