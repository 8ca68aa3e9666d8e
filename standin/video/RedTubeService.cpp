// RedTube's search page, twenty videos a page from page 1, and the
// thumbnail host's previews.
#include "core/ServiceHosts.h"
#include "standin/video/VideoSites.h"
#include "standin/vk/VkPages.h"

namespace sonaris::standin {
namespace {

constexpr int kPageSize = 20;

// The same host also has RedTubePages (ServicePages.cpp), which answers the numbered video pages
// passed on here.
void AnswerSearch(TStandIn&, const TRecordedRequest& q, TReply& reply) {
    if (q.Path != QStringLiteral("/") || !q.Params.contains(QStringLiteral("search"))) {
        reply.Pass = true; // video pages are another service's
        return;
    }
    // The query is taken as raw UTF-8 bytes from the target rather than through Param.
    const auto found = FindVideos(QString::fromUtf8(RawParam(q, QStringLiteral("search"))));
    const int page = std::max(1, PageParam(q, QStringLiteral("page"), 1));
    // Pages count from 1, and 0 or a negative number is treated as 1, so from is never negative;
    // page 3 starts at item 40.
    const qint64 from = qint64(page - 1) * kPageSize;
    // The upper bound is clipped to the result count: 45 results on page 3 read "Videos 41-45 of
    // 45".
    QString html = QStringLiteral("<html><head><title>RedTube</title></head><body>\n<div class=\"summary\">"
                                  "Videos %1-%2 of %3 videos</div>\n<ul class=\"videos\">\n")
                       .arg(from + 1)
                       .arg(std::min<qint64>(from + kPageSize, qint64(found.size())))
                       .arg(found.size());
    for (const TDemoVideo* v : Slice(found, from, kPageSize)) {
        html += QStringLiteral("<li><a href=\"/%1\" title=\"%2\" class=\"s\" target=\"_blank\">%2</a></li>\n")
                    .arg(RedTubeNumber(*v))
                    .arg(HtmlEscape(v->Title));
    }
    reply.SetText(html + QStringLiteral("</ul></body></html>\n"));
}

// The backreference requires the file name to repeat the second seven-digit folder, and those
// digits key the picture.
void AnswerThumbs(TStandIn&, const TRecordedRequest& q, TReply& reply) {
    AnswerPreview(QStringLiteral("/_thumbs/\\d{7}/(\\d{7})/\\1_012\\.jpg"), q, reply);
}

} // namespace

SONARIS_STANDIN_SERVICE(RedTubeSearch, HostOf(hkRedTube), AnswerSearch);
SONARIS_STANDIN_SERVICE(RedTubeThumbs, HostOf(hkRedTubeThumbs), AnswerThumbs);

} // namespace sonaris::standin
