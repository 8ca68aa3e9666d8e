#include "standin/video/VideoSites.h"

#include "core/WebEncoders.h"
#include "standin/video/JpegPicture.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace sonaris::standin {

// Takes the first "name=" pair of the query undecoded, then percent-decodes it to bytes so the
// caller can apply the site's code page; with no query, no pair or a failed decode, the result is
// empty.
QByteArray RawParam(const TRecordedRequest& request, const QString& name) {
    const qsizetype q = request.Target.indexOf(QLatin1Char('?'));
    if (q < 0)
        return QByteArray();
    const QByteArray key = name.toLatin1() + '=';
    for (const QByteArray& pair : request.Target.mid(q + 1).toLatin1().split('&')) {
        if (pair.startsWith(key)) {
            bool ok = false;
            const QByteArray bytes = UrlDecodeBytes(pair.mid(key.size()), &ok);
            return ok ? bytes : QByteArray();
        }
    }
    return QByteArray();
}

// A missing or non-numeric value gives the fallback, and callers clamp the result themselves.
int PageParam(const TRecordedRequest& request, const QString& name, int fallback) {
    bool ok = false;
    const int page = request.Param(name).toInt(&ok);
    return ok ? page : fallback;
}

std::vector<const TDemoVideo*> FindVideos(const QString& query) {
    return TDemoCatalogue::Instance().SearchVideo(query);
}

std::vector<const TDemoVideo*> Slice(const std::vector<const TDemoVideo*>& found, qint64 from, int count) {
    std::vector<const TDemoVideo*> page;
    // The start is clamped at 0, but the end stays at from + count: 45 results from 40 give items
    // 40 to 44.
    for (qint64 i = std::max<qint64>(from, 0); i < qint64(found.size()) && i < from + count; ++i)
        page.push_back(found[size_t(i)]);
    return page;
}

QString YouTubeId(const TDemoVideo& video) {
    return video.VTag + QLatin1Char('Y');
}

QString RuTubeId(const TDemoVideo& video) {
    return video.VKId + video.LTag;
}

qint64 RedTubeNumber(const TDemoVideo& video) {
    // For a non-negative Id, 1,234,567 gives 234,567 + 10,000 = 244,567.
    return qint64(video.Id) % 1000000 + 10000;
}

QString MailRuPath(const TDemoVideo& video) {
    // Id 15 of owner 3 gives "mail/user3/2/15"; MailRuService puts "p-" before the last part for
    // the preview.
    return QStringLiteral("mail/user%1/%2/%3").arg(video.OwnerId).arg(video.Id % 7 + 1).arg(video.Id);
}

void SetThumbnail(TReply& reply, const QString& key, int width, int height) {
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5);
    const quint32 seed = quint32(quint8(digest[0])) | quint32(quint8(digest[1])) << 8 |
                         quint32(quint8(digest[2])) << 16 | quint32(quint8(digest[3])) << 24;
    reply.ContentType = "image/jpeg";
    reply.Body = MakeJpegPicture(width, height, seed);
}

void SetNotFound(TReply& reply) {
    reply.Status = 404;
    reply.SetText(QStringLiteral("<html><body>404 Not Found</body></html>"));
}

void AnswerPreview(const QString& pathPattern, const TRecordedRequest& request, TReply& reply) {
    // The pattern is anchored at both ends and must hold one capture group; it is compiled on each
    // call.
    const QRegularExpression path(QLatin1Char('^') + pathPattern + QLatin1Char('$'));
    const auto m = path.match(request.Path);
    if (m.hasMatch())
        SetThumbnail(reply, m.captured(1));
    else
        SetNotFound(reply);
}

QString BusiestVideoQuery(int* found) {
    const TDemoCatalogue& demo = TDemoCatalogue::Instance();
    QString best;
    int most = 0;
    // Each title's first word is searched, and a tie keeps the earlier word; an empty catalogue
    // gives an empty string and 0.
    for (const TDemoVideo& video : demo.Videos()) {
        const QString word = video.Title.section(QLatin1Char(' '), 0, 0);
        const int n = int(demo.SearchVideo(word).size());
        if (n > most) {
            most = n;
            best = word;
        }
    }
    if (found)
        *found = most;
    return best;
}

} // namespace sonaris::standin
