// RuTube's search answer: a script object per video, titles in KOI8-R read
// as code page 1251, and the number of pages at the end.
#include "core/Encoding.h"
#include "core/FileHelpers.h"
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "video/VideoParsers.h"

namespace sonaris {

TVideoPage ParseRuTubePage(const QByteArray& body) {
    TVideoPage page;
    QString text = StreamToString(body);
    const QString idStart = ServiceHosts().Root(hkRuTubeVideo) + QLatin1Char('/');
    // Counted before the records consume the text.
    bool ok = false;
    page.PagesTotal = ExtractBetweenDecoded(text, QStringLiteral("numberOfPages: "), QStringLiteral(","))
                          .trimmed()
                          .toInt(&ok);
    page.PagesTotalRead = ok && page.PagesTotal >= 0;
    if (!page.PagesTotalRead)
        page.PagesTotal = 0;

    while (!text.isEmpty() && text.contains(QStringLiteral("title: "))) {
        const qsizetype before = text.size();
        auto video = std::make_unique<TVideoFile>();
        video->Source = vsRuTube;
        video->Title =
            Koi8CharsToCyr(ConsumeBetweenDecoded(text, QStringLiteral("title: '"), QStringLiteral("'")));
        video->SizeText = ConsumeBetweenDecoded(text, QStringLiteral("size:  \""), QStringLiteral("\""));
        video->Duration = ConsumeBetweenDecoded(text, QStringLiteral("duration: \""), QStringLiteral("\""));
        video->ID = ConsumeBetweenDecoded(text, idStart, QStringLiteral("'"));
        video->ThumbnailURL =
            ConsumeBetweenDecoded(text, QStringLiteral("thumbnailLink: \""), QStringLiteral("\""));
        page.Videos.push_back(std::move(video));
        if (text.size() >= before) // nothing was consumed: the answer is cut short
            break;
    }
    return page;
}

} // namespace sonaris
