// RedTube's result page: a link per video and the count of all videos found.
#include "core/Regex.h"
#include "core/ServiceHosts.h"
#include "video/VideoParsers.h"

namespace sonaris {
namespace {

const TRegex& LinkPattern() {
    static const TRegex re(
        QStringLiteral(R"re(<a href="/([^"]*)" title="([^"]*)" class="s" target="_blank">)re"));
    return re;
}

const TRegex& CountPattern() {
    static const TRegex re(QStringLiteral(R"re( of (\d*?) videos)re"));
    return re;
}

QString Padded(qint64 n) {
    // Pads to seven digits with zeros: 42 gives "0000042".
    return QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'));
}

} // namespace

// Example: video 1234567 gives ".../_thumbs/0001234/1234567/1234567_012.jpg", the folder being the
// number divided by 1000.
QString RedTubeThumbnailAddress(qint64 number) {
    const QString d = Padded(number);
    return ServiceHosts().Root(hkRedTubeThumbs) + QStringLiteral("/_thumbs/") + Padded(number / 1000) +
           QLatin1Char('/') + d + QLatin1Char('/') + d + QStringLiteral("_012.jpg");
}

TVideoPage ParseRedTubePage(const QByteArray& body, const QString& downloadFolder) {
    TVideoPage page;
    const TRegexSubject text(QString::fromUtf8(body));
    LinkPattern().ForEachMatch(text, [&](const TRegexMatch& m) {
        auto video = std::make_unique<TVideoFile>();
        video->Source = vsRedTube;
        video->Title = m.Group(2);
        video->ID = m.Group(1);
        bool number = false;
        const qint64 n = video->ID.toLongLong(&number);
        // Only an ID that reads as a non-negative number gets a thumbnail address; any other ID
        // keeps none.
        if (number && n >= 0)
            video->ThumbnailURL = RedTubeThumbnailAddress(n);
        video->Queued = VideoFileExists(downloadFolder, video->Title);
        page.Videos.push_back(std::move(video));
        return true;
    });
    const TRegexMatch count = CountPattern().Match(text);
    bool ok = false;
    const qint64 found = count.Valid() ? count.Group(1).toLongLong(&ok) : 0;
    // Example: 95 videos gives (95 + 10) / 20 = 5.25, which goes to RoundPages. A missing or
    // unreadable count leaves 0 pages.
    page.PagesTotal = ok ? RoundPages((double(found) + 10) / 20) : 0;
    return page;
}

} // namespace sonaris
