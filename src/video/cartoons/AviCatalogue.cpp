// The archive of Soviet cartoons as AVI files: one list page of every file
// with its size, resolution and length.
#include "core/FileHelpers.h"
#include "core/Regex.h"
#include "net/HttpClient.h"
#include "video/cartoons/CartoonNode.h"
#include "video/cartoons/CatalogueOpening.h"

namespace sonaris {

TCatalogueOpening OpenAviCatalogue(const TCatalogueRequest& request) {
    TCatalogueOpening opening;
    if (request.Address.contains(QLatin1String("avi"))) {
        opening.FileURL = request.Address;
        opening.FileName = LastUrlSegment(request.Address);
        return opening;
    }
    QString root = CatalogueRoot(ckAvi);
    root.chop(1);
    // The one list page, whichever row was opened.
    QString page;
    FetchPageText(root + QStringLiteral("/multiki/"), page);
    static const TRegex row(
        QStringLiteral("<td class=l>(.*?)</td>.*?<td class=r>(.*?)</td>.*?<td>(.*?)</td>.*?<td>(.*?)</td>.*?"
                       "<td><a href=\"(.*?)\">http"),
        TRegex::rfDotAll);
    row.ForEachMatch(page, [&](const TRegexMatch& m) {
        opening.Rows.push_back({CleanScraped(m.Group(1)),
                                {},
                                root + CleanScraped(m.Group(5)),
                                QStringLiteral("Размер: ") + m.Group(2) + QStringLiteral("\nРазрешение: ") +
                                    m.Group(3) + QStringLiteral("\nВремя: ") + m.Group(4) +
                                    QLatin1Char('\n')});
        return true;
    });
    opening.SortRows = true;
    return opening;
}

} // namespace sonaris
