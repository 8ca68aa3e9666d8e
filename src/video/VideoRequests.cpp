/*
 * Builds the address of one result page for each outside service, each with its own paging and
 * query encoding; VKontakte has no search address here, so it gets an empty string.
 */
#include "video/VideoRequests.h"

#include "core/Encoding.h"
#include "core/ServiceHosts.h"
#include "core/WebEncoders.h"

namespace sonaris {

QString VideoSearchAddress(TVideoSource source, const QString& query, int page) {
    // Widened to 64 bits so that p * 10 + 1 cannot overflow for large page numbers.
    const qint64 p = page;
    switch (source) {
    case vsYouTube:
        // YouTube pages by entry index, ten entries a page: page 2 starts at index 21.
        return ServiceHosts().Root(hkYouTubeApi) + QStringLiteral("/feeds/api/videos/?format=5&vq=") +
               UrlEncode(query.toUtf8()) + QStringLiteral("&max-results=10&start-index=") +
               QString::number(p * 10 + 1);
    case vsRuTube:
        // The site reads its queries as KOI8-R.
        return ServiceHosts().Root(hkRuTube) +
               QStringLiteral("/cgi-bin/jsapi.cgi?rt_mode=search&rt_search=") +
               UrlEncode(ToCp1251(CyrToKoi8Chars(query))) + QStringLiteral("&rt_page=") + QString::number(p);
    // RedTube and Mail.Ru number their pages from 1, so page 0 is sent as 1; RuTube takes the page
    // number as it is.
    case vsRedTube:
        return ServiceHosts().Root(hkRedTube) + QStringLiteral("/?search=") + UrlEncode(query.toUtf8()) +
               QStringLiteral("&page=") + QString::number(p + 1);
    case vsMailRu:
        return ServiceHosts().Root(hkMailRuVideo) + QStringLiteral("/search?q=") +
               UrlEncode(ToCp1251(query)) + QStringLiteral("&page=") + QString::number(p + 1);
    case vsVKontakte:
        break;
    }
    return QString();
}

} // namespace sonaris
