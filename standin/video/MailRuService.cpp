// Mail.Ru's video search, twenty videos a page from page 1 with a next-page
// link while more follow, asked in code page 1251; the same host serves the
// video pages and their previews ("p-" before the number).
#include "core/Encoding.h"
#include "core/ServiceHosts.h"
#include "standin/video/VideoSites.h"
#include "standin/vk/VkPages.h"

#include <QRegularExpression>

namespace sonaris::standin {
namespace {

constexpr int kPageSize = 20;

// Titles travel escaped twice, as the service writes them.
QString TwiceEscaped(QString title) {
    title.replace(QLatin1Char('<'), QStringLiteral("‹"));
    title.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    title.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    title.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    return title;
}

void AnswerSearch(const TRecordedRequest& q, TReply& reply) {
    const QString query = FromCp1251(RawParam(q, QStringLiteral("q")));
    const auto found = FindVideos(query);
    const int page = std::max(1, PageParam(q, QStringLiteral("page"), 1));
    const qint64 from = qint64(page - 1) * kPageSize;
    const QString root = ServiceHosts().Root(hkMailRuVideo) + QLatin1Char('/');
    QString html =
        QStringLiteral("<html><head><title>Видео@Mail.Ru</title></head><body>\n<div class=\"list\">\n");
    for (const TDemoVideo* v : Slice(found, from, kPageSize)) {
        const QString path = MailRuPath(*v);
        html += QStringLiteral(
                    "<div class=\"item\"><img src=\"%1%2\"><a class=\"videoname\" href=\"%1%3.html\">%4"
                    "</a></div>\n")
                    .arg(root,
                         path.section(QLatin1Char('/'), 0, 2) + QStringLiteral("/p-") +
                             path.section(QLatin1Char('/'), 3) + QStringLiteral(".jpg"),
                         path, TwiceEscaped(v->Title));
    }
    html += QStringLiteral("</div>\n");
    if (from + kPageSize < qint64(found.size()))
        html += QStringLiteral("<a id=\"next_page\" href=\"/search?page=%1\">Дальше</a>\n").arg(page + 1);
    reply.SetText(html + QStringLiteral("</body></html>\n"));
}

void AnswerMailRu(TStandIn&, const TRecordedRequest& q, TReply& reply) {
    static const QRegularExpression picture(QStringLiteral("^/mail/[^/]+/\\d+/p-(\\d+)\\.jpg$"));
    static const QRegularExpression page(QStringLiteral("^/mail/[^/]+/\\d+/(\\d+)\\.html$"));
    if (q.Path == QStringLiteral("/search")) {
        AnswerSearch(q, reply);
    } else if (const auto m = picture.match(q.Path); m.hasMatch()) {
        SetThumbnail(reply, m.captured(1));
    } else if (const auto p = page.match(q.Path); p.hasMatch()) {
        reply.SetText(QStringLiteral("<html><head><title>Видео %1</title></head><body></body></html>\n")
                          .arg(p.captured(1)));
    } else {
        reply.Pass = true; // the player's key and files are another service's
    }
}

} // namespace

SONARIS_STANDIN_SERVICE(MailRuVideo, HostOf(hkMailRuVideo), AnswerMailRu);

} // namespace sonaris::standin
