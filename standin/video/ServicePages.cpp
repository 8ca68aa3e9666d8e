// Video pages and answers of the video services whose links the program
// resolves: Smotri, Google Video, Mail.Ru, YouTube and RedTube. On the hosts
// the video search also uses, paths of no page here are left to it.
#include "core/ServiceHosts.h"
#include "standin/video/VideoPages.h"

#include <QCryptographicHash>
#include <QUrl>

namespace sonaris::standin {
namespace {

QString Escaped(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// "/video/view/url/?...&ticket=ID": the video's facts as one form-encoded line.
void AnswerSmotri(TStandIn&, const TRecordedRequest& request, TReply& reply) {
    const QString root = ServiceHosts().Root(hkSmotri);
    if (IsVideoFilePath(request.Path)) {
        AnswerVideoFile(request, reply);
    } else if (request.Path == QLatin1String("/video/view/url/") &&
               request.Param(QStringLiteral("getvideoinfo")) == QLatin1String("1")) {
        const QString ticket = request.Param(QStringLiteral("ticket"));
        reply.SetText(QStringLiteral("vidURL=%1&title=%2&duration=95&")
                          .arg(Escaped(root + QStringLiteral("/media/") + ticket + QStringLiteral(".flv")),
                               Escaped(QStringLiteral("Смешные коты"))),
                      "text/plain; charset=utf-8");
    } else {
        reply.SetText(QStringLiteral("<html><body>Smotri</body></html>"));
    }
}

// The feed names file and title; the player page names the file in escaped form.
void AnswerGoogleVideo(TStandIn&, const TRecordedRequest& request, TReply& reply) {
    const QString root = ServiceHosts().Root(hkGoogleVideo);
    const QString docId = request.Param(QStringLiteral("docid"));
    const QString file = Escaped(root + QStringLiteral("/media/") + docId + QStringLiteral(".flv"));
    if (IsVideoFilePath(request.Path)) {
        AnswerVideoFile(request, reply);
    } else if (request.Path == QLatin1String("/videofeed")) {
        reply.SetText(
            QStringLiteral("<?xml version=\"1.0\"?><rss><item><media:title>Лекция о звёздах</media:title>"
                           "<media:content url=\"%1/videoplay?videoUrl=%2&amp;thumbnailUrl=x\"/>"
                           "</item></rss>")
                .arg(root, file),
            "text/xml; charset=utf-8");
    } else if (request.Path == QLatin1String("/videoplay")) {
        reply.SetText(
            QStringLiteral("<script>var flashvars = \"videoUrl\\x3d%1\\x26thumbnailUrl\\x3dx\";</script>")
                .arg(file));
    } else {
        NotFound(reply);
    }
}

QString MailRuKey(const QString& value) {
    const QByteArray digest =
        QCryptographicHash::hash((kMailRuSalt + value).toUtf8(), QCryptographicHash::Md5).toHex();
    return (QString::fromLatin1(digest.left(11)) + kMailRuSalt).toLower();
}

// "…/N.html" pages, "…/N.lite?key" answers the value of the player key, and
// "…/v-N.flv" the file (refused when it carries a wrong key).
void AnswerMailRu(TStandIn&, const TRecordedRequest& request, TReply& reply) {
    const QString value =
        QStringLiteral("a%1").arg(StableNumber(request.Path.section(QLatin1Char('/'), 0, -2)) % 100000);
    if (request.Path.endsWith(QLatin1String(".lite"))) {
        reply.SetText(value + QStringLiteral(":1:0"), "text/plain; charset=utf-8");
    } else if (IsVideoFilePath(request.Path) &&
               request.Path.section(QLatin1Char('/'), -1).startsWith(QLatin1String("v-"))) {
        const QString key = request.Param(QStringLiteral("k"));
        if (!key.isEmpty() && key != MailRuKey(value)) {
            reply.Status = 403;
            reply.SetText(QStringLiteral("Forbidden"));
            return;
        }
        AnswerVideoFile(request, reply);
    } else if (request.Path.endsWith(QLatin1String(".html")) &&
               request.Path.startsWith(QLatin1String("/mail/"))) {
        reply.SetText(QStringLiteral("<html><head><title>Видео@Mail.Ru</title></head><body></body></html>"));
    } else {
        reply.Pass = true;
    }
}

// "/get_video_info" answers the token and title; "/get_video" the file for that token.
void AnswerYouTube(TStandIn&, const TRecordedRequest& request, TReply& reply) {
    if (request.Path == QLatin1String("/get_video_info")) {
        const QString id = request.Param(QStringLiteral("video_id"));
        reply.SetText(QStringLiteral("status=ok&video_id=%1&token=%2&title=%3&length_seconds=60&")
                          .arg(id, kYouTubeToken, Escaped(QStringLiteral("Демо видео ") + id)),
                      "text/plain; charset=utf-8");
    } else if (request.Path == QLatin1String("/get_video")) {
        if (request.Param(QStringLiteral("t")) != kYouTubeToken) {
            reply.Status = 403;
            reply.SetText(QStringLiteral("Forbidden"));
            return;
        }
        AnswerVideoFile(request, reply);
    } else {
        reply.Pass = true;
    }
}

// "/N": a video page naming the tail of the file's address.
void AnswerRedTube(TStandIn&, const TRecordedRequest& request, TReply& reply) {
    bool number = false;
    request.Path.mid(1).toLongLong(&number);
    if (!number) {
        reply.Pass = true;
        return;
    }
    reply.SetText(QStringLiteral("<html><body><embed flashvars=\"id=%1&hash_flv=?s=7a1f&amp;e=2&secured=1\">"
                                 "</body></html>")
                      .arg(request.Path.mid(1)));
}

SONARIS_STANDIN_SERVICE(SmotriPages, HostOrWww(hkSmotri), AnswerSmotri);
SONARIS_STANDIN_SERVICE(GoogleVideoPages, HostOrWww(hkGoogleVideo), AnswerGoogleVideo);
SONARIS_STANDIN_SERVICE(MailRuVideoPages, HostOf(hkMailRuVideo), AnswerMailRu);
SONARIS_STANDIN_SERVICE(YouTubePages, HostOrWww(hkYouTube), AnswerYouTube);
SONARIS_STANDIN_SERVICE(RedTubePages, HostOrWww(hkRedTube), AnswerRedTube);

} // namespace
} // namespace sonaris::standin
