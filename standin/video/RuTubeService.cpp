// RuTube's search script: answers in KOI8-R, asked in KOI8-R, pages from 0.
// The video host serves the previews.
#include "core/Encoding.h"
#include "core/FileHelpers.h"
#include "core/ServiceHosts.h"
#include "standin/video/VideoSites.h"

namespace sonaris::standin {
namespace {

constexpr int kPageSize = 10;

// Pages count from 0, so page 1 covers items 10 to 19 of the results.
QString Answer(const std::vector<const TDemoVideo*>& found, int page) {
    const QString videoRoot = ServiceHosts().Root(hkRuTubeVideo) + QLatin1Char('/');
    QString text = QStringLiteral("var rt_result = {page: %1, items: [\n").arg(page);
    for (const TDemoVideo* v : Slice(found, qint64(page) * kPageSize, kPageSize)) {
        QString title = v->Title;
        // KOI8-R has neither the apostrophe's place in the script nor a long dash.
        title.replace(QLatin1Char('\''), QStringLiteral("`"));
        title.replace(QStringLiteral("—"), QStringLiteral("-"));
        const QString id = RuTubeId(*v);
        // Size is shown in megabytes with one decimal (3,670,016 bytes gives "3.5 MB"); the link
        // and the thumbnail both use the video host root.
        text += QStringLiteral("{title: '%1', size:  \"%2 MB\", duration: \"%3\", link: '%4%5', "
                               "thumbnailLink: \"%4thumbs/%5.jpg\"},\n")
                    .arg(title, QString::number(double(v->Size) / 1048576.0, 'f', 1),
                         SecondsToTime(v->Duration), videoRoot, id);
    }
    // Ceiling division: 25 results give 3 pages, and no results give 0.
    const qint64 pages = (qint64(found.size()) + kPageSize - 1) / kPageSize;
    return text + QStringLiteral("], numberOfPages: %1, total: %2};\n").arg(pages).arg(found.size());
}

void AnswerSearch(TStandIn&, const TRecordedRequest& q, TReply& reply) {
    // Any other path or mode gets a 404 page instead of being passed on.
    if (q.Path != QStringLiteral("/cgi-bin/jsapi.cgi") ||
        q.Param(QStringLiteral("rt_mode")) != QStringLiteral("search")) {
        SetNotFound(reply);
        return;
    }
    // The query arrives as percent-encoded KOI8-R bytes, so it is decoded from the raw bytes, not
    // through Param.
    const QString query = FromKoi8(RawParam(q, QStringLiteral("rt_search")));
    const int page = std::max(0, PageParam(q, QStringLiteral("rt_page"), 0));
    reply.ContentType = "text/javascript; charset=koi8-r";
    // The body is encoded to KOI8-R bytes directly so that it matches the declared charset.
    reply.Body = ToKoi8(Answer(FindVideos(query), page));
}

void AnswerVideoHost(TStandIn&, const TRecordedRequest& q, TReply& reply) {
    // This matches the thumbnailLink form Answer writes, but only when the id is lower-case hex;
    // the id keys the picture.
    AnswerPreview(QStringLiteral("/thumbs/([0-9a-f]+)\\.jpg"), q, reply);
}

} // namespace

SONARIS_STANDIN_SERVICE(RuTubeSearch, HostOf(hkRuTube), AnswerSearch);
SONARIS_STANDIN_SERVICE(RuTubeVideoHost, HostOf(hkRuTubeVideo), AnswerVideoHost);

} // namespace sonaris::standin
