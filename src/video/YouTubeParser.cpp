// The YouTube data API feed: an Atom document of ten entries a page.
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "video/VideoParsers.h"

namespace sonaris {
namespace {

// "nn:ss": minutes of the hour and seconds, whole hours dropped; empty when
// the feed's seconds are not a number.
QString MinutesSeconds(const QString& seconds) {
    bool ok = false;
    const qint64 s = seconds.trimmed().toLongLong(&ok);
    if (!ok || s < 0)
        return QString();
    // Example: 3725 seconds gives "02:05", because the hour is dropped.
    return QStringLiteral("%1:%2")
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TVideoPage ParseYouTubeFeed(const QByteArray& body) {
    TVideoPage page;
    QString text = QString::fromUtf8(body);
    bool ok = false;
    const qint64 total = ExtractBetweenDecoded(text, QStringLiteral("<openSearch:totalResults>"),
                                               QStringLiteral("</openSearch:totalResults>"))
                             .toLongLong(&ok);
    // Ten entries a page: 25 results give 2.5, which rounds to 2 pages; an unreadable total gives
    // 0.
    page.PagesTotal = ok ? RoundPages(double(total) / 10) : 0;

    const QString entry = QStringLiteral("<entry>");
    qsizetype at = text.indexOf(entry);
    // A feed with no entry gives only the page count.
    if (at < 0)
        return page;
    // Each entry's id element holds the feed's video address; the text after that prefix is the
    // video's ID.
    const QString idStart =
        QStringLiteral("<id>") + ServiceHosts().Root(hkYouTubeApi) + QStringLiteral("/feeds/api/videos/");
    while (at >= 0) {
        // Drops the text up to and including this entry's start tag, so each search below begins
        // inside this entry.
        text.remove(0, at + entry.size());
        auto video = std::make_unique<TVideoFile>();
        video->Source = vsYouTube;
        video->ID = ConsumeBetweenDecoded(text, idStart, QStringLiteral("</id>"));
        video->FileURL = ServiceHosts().Root(hkYouTube) + QStringLiteral("/watch?v=") + video->ID;
        // The preview picture address is built from the same ID.
        video->ThumbnailURL = ServiceHosts().Root(hkYouTubeImg) + QStringLiteral("/vi/") + video->ID +
                              QStringLiteral("/default.jpg");
        video->Title =
            ConsumeBetweenDecoded(text, QStringLiteral("<title type='text'>"), QStringLiteral("</title>"));
        video->Description = ConsumeBetweenDecoded(text, QStringLiteral("<content type='text'>"),
                                                   QStringLiteral("</content>"));
        // The value of the duration attribute is the length in seconds.
        video->Duration = MinutesSeconds(
            ConsumeBetweenDecoded(text, QStringLiteral("duration seconds='"), QStringLiteral("'")));
        page.Videos.push_back(std::move(video));
        // Looks for the next entry in what the field reads above left of the text.
        at = text.indexOf(entry);
    }
    return page;
}

} // namespace sonaris
