#include "net/HttpClient.h"

namespace sonaris {

QString RefererOf(const QString& address) {
    // Cut by hand so the rest stays exactly as given.
    QString referer = address.section(u'#', 0, 0);
    const qsizetype scheme = referer.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return referer;
    const qsizetype start = scheme + 3;
    qsizetype end = start;
    while (end < referer.size() && referer[end] != u'/' && referer[end] != u'?')
        ++end;
    const qsizetype at = referer.lastIndexOf(u'@', end - 1);
    if (at >= start)
        referer.remove(start, at + 1 - start);
    return referer;
}

} // namespace sonaris
