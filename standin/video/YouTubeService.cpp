// The YouTube data API's video feed and the picture host's previews.
#include "core/ServiceHosts.h"
#include "standin/video/VideoSites.h"
#include "standin/vk/VkPages.h"

namespace sonaris::standin {
namespace {

// Entries per page: the size of the slice taken from the found videos, and the itemsPerPage the
// feed reports.
constexpr int kMaxResults = 10;

// The feed's counts carry the openSearch prefix the program's reader looks
// for by name; the reader checks no namespace, so the feed declares none for it.
QString Feed(qint64 total, qint64 startIndex, const std::vector<const TDemoVideo*>& entries) {
    // The base of every id: the feed's own id, and each entry's id, which is this base followed by
    // the video's YouTube identifier.
    const QString videos = ServiceHosts().Root(hkYouTubeApi) + QStringLiteral("/feeds/api/videos/");
    // Each later arg fills the lowest marker left, so %2, %3 and %4 take total, startIndex and
    // kMaxResults in turn; totalResults counts every match, not just this page.
    QString feed =
        QStringLiteral(
            "<?xml version='1.0' encoding='UTF-8'?><feed xmlns='http://www.w3.org/2005/Atom' "
            "xmlns:media='http://search.yahoo.com/mrss/' xmlns:yt='http://gdata.youtube.com/schemas/2007'>"
            "<id>%1</id><title type='text'>YouTube Videos</title>\n"
            "<openSearch:totalResults>%2</openSearch:totalResults><openSearch:startIndex>%3"
            "</openSearch:startIndex><openSearch:itemsPerPage>%4</openSearch:itemsPerPage>\n")
            .arg(videos)
            .arg(total)
            .arg(startIndex)
            .arg(kMaxResults);
    for (const TDemoVideo* v : entries) {
        // The five-string arg fills %1 to %5 at once, putting %2 into both the id and the
        // thumbnail address; the last arg then puts the duration into %6.
        feed += QStringLiteral("<entry><id>%1%2</id><published>2009-12-10T12:00:00.000Z</published>"
                               "<title type='text'>%3</title><content type='text'>%4</content>"
                               "<media:group><media:thumbnail url='%5/vi/%2/default.jpg'/>"
                               "<yt:duration seconds='%6'/></media:group></entry>\n")
                    .arg(videos, YouTubeId(*v), HtmlEscape(v->Title), HtmlEscape(v->Description),
                         ServiceHosts().Root(hkYouTubeImg))
                    .arg(v->Duration);
    }
    return feed + QStringLiteral("</feed>\n");
}

void AnswerFeed(TStandIn&, const TRecordedRequest& q, TReply& reply) {
    // Both spellings of the feed path are answered; any other path gets a 404.
    if (q.Path != QStringLiteral("/feeds/api/videos/") && q.Path != QStringLiteral("/feeds/api/videos")) {
        SetNotFound(reply);
        return;
    }
    const auto found = FindVideos(QString::fromUtf8(RawParam(q, QStringLiteral("vq"))));
    // start-index counts from 1 and is clamped there: 11 gives Slice(found, 10, 10), the second
    // page, while 0 or a negative value reads as 1.
    const qint64 start = std::max(1, PageParam(q, QStringLiteral("start-index"), 1));
    reply.SetText(Feed(qint64(found.size()), start, Slice(found, start - 1, kMaxResults)),
                  "application/atom+xml; charset=UTF-8");
}

void AnswerPicture(TStandIn&, const TRecordedRequest& q, TReply& reply) {
    AnswerPreview(QStringLiteral("/vi/([A-Za-z0-9_-]+)/default\\.jpg"), q, reply);
}

} // namespace

SONARIS_STANDIN_SERVICE(YouTubeApi, HostOf(hkYouTubeApi), AnswerFeed);
SONARIS_STANDIN_SERVICE(YouTubePictures, HostOf(hkYouTubeImg), AnswerPicture);

} // namespace sonaris::standin
