/*
 * Resolves a bigmir page. The name is the page title before the site suffix, plus ".flv"; the
 * address is the URL-decoded movie_url value from the page's script.
 */
#include "core/TextCutting.h"
#include "core/WebEncoders.h"
#include "net/HttpClient.h"
#include "video/resolvers/Resolvers.h"

namespace sonaris {

FullLinkRes ResolveBigmir(const QString& link) {
    const QString page = FetchVideoPage(*CreateHttpClient(true), link);
    FullLinkRes res;
    res.FileName = ExtractBetweenDecoded(page, QStringLiteral("<title>"), QStringLiteral(" - bigmir)net")) +
                   QStringLiteral(".flv");
    res.URL = UrlDecode(MarkedValue(page, QStringLiteral("movie_url\",\""), QStringLiteral("\"")));
    return res;
}

} // namespace sonaris
