// The media hosts of the video sites: every path ending in ".flv" is a video.
#include "core/ServiceHosts.h"
#include "standin/video/VideoPages.h"

#include <QCryptographicHash>

namespace sonaris::standin {

THostMatcher HostOrWww(const QString& serviceHostKey) {
    return [serviceHostKey](const QString& host) {
        const QString own = ServiceHosts().Host(serviceHostKey);
        return host.compare(own, Qt::CaseInsensitive) == 0 ||
               host.compare(QStringLiteral("www.") + own, Qt::CaseInsensitive) == 0;
    };
}

std::uint32_t StableNumber(const QString& text) {
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5);
    // The first four digest bytes are read little-endian.
    return std::uint32_t(quint8(digest[0])) | std::uint32_t(quint8(digest[1])) << 8 |
           std::uint32_t(quint8(digest[2])) << 16 | std::uint32_t(quint8(digest[3])) << 24;
}

bool IsVideoFilePath(const QString& path) {
    return path.endsWith(QLatin1String(".flv"));
}

void NotFound(TReply& reply) {
    reply.Status = 404;
    reply.SetText(QStringLiteral("Not found"));
}

void AnswerVideoFile(const TRecordedRequest& request, TReply& reply) {
    static const QByteArray kFlv("FLV\x01\x05\x00\x00\x00\x09\x00\x00\x00\x00", 13);
    static const QByteArray kAvi("RIFF\x00\x00\x03\x00"
                                 "AVI LIST",
                                 16);
    // A path with no suffix, such as YouTube's "/get_video", gets the FLV header.
    const QByteArray header = request.Path.endsWith(QLatin1String(".avi")) ? kAvi : kFlv;
    // The seed depends on the path alone, so repeated or ranged requests for one path see the same
    // length and the same bytes.
    const std::uint32_t seed = StableNumber(request.Path);
    reply.ContentType = request.Path.endsWith(QLatin1String(".avi")) ? "video/x-msvideo" : "video/x-flv";
    // With seed % 4096, the length falls between 196,608 and 200,703 bytes.
    reply.GeneratedLength = 192 * 1024 + qint64(seed % 4096);
    // Header and seed are copied into the generator, which works from any offset: offsets inside
    // the header come from it and the rest from FileByte, so a range starting at 10 begins
    // mid-header.
    reply.Generator = [seed, header](std::int64_t offset, char* out, std::int64_t length) {
        for (std::int64_t i = 0; i < length; ++i)
            out[i] = offset + i < header.size() ? header[qsizetype(offset + i)] : FileByte(offset + i, seed);
    };
    reply.AcceptRanges = true;
}

namespace {

void AnswerMediaFile(TStandIn&, const TRecordedRequest& request, TReply& reply) {
    if (IsVideoFilePath(request.Path))
        AnswerVideoFile(request, reply);
    else
        NotFound(reply);
}

// RuTube's media host also describes each video ("/ID.xml").
void AnswerRuTubeMedia(TStandIn&, const TRecordedRequest& request, TReply& reply) {
    if (IsVideoFilePath(request.Path)) {
        AnswerVideoFile(request, reply);
    } else if (request.Path.endsWith(QLatin1String(".xml"))) {
        // Drops the leading '/' and the ".xml" suffix: "/abc.xml" gives "abc", and "/a/b.xml"
        // gives "a/b".
        const QString id = request.Path.mid(1).chopped(4);
        reply.SetText(QStringLiteral(
                          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<response><movie><![CDATA[%1/%2.flv]]>"
                          "</movie></response>\n")
                          .arg(ServiceHosts().Root(hkRuTubeMedia), id),
                      "text/xml; charset=utf-8");
    } else {
        NotFound(reply);
    }
}

void AnswerGamesTvMedia(TStandIn&, const TRecordedRequest& request, TReply& reply) {
    // Any path with something after "/video/" is served as a file, whatever its suffix; "/video/"
    // alone gets a 404.
    if (request.Path.startsWith(QLatin1String("/video/")) && request.Path.size() > 7)
        AnswerVideoFile(request, reply);
    else
        NotFound(reply);
}

// The file's address only for a request that names the site.
void AnswerIntvMedia(TStandIn&, const TRecordedRequest& request, TReply& reply) {
    if (IsVideoFilePath(request.Path)) {
        AnswerVideoFile(request, reply);
    } else if (request.Path == QLatin1String("/watch/reg.php")) {
        // The header must equal this site's root plus a trailing slash, byte for byte; an absent
        // or different value gets 403.
        if (request.Header("reherer") != ServiceHosts().Root(hkIntv).toUtf8() + '/') {
            reply.Status = 403;
            reply.SetText(QStringLiteral("Forbidden"));
            return;
        }
        // The address ends in ".flv" on the media host under /files/, so the first branch serves
        // it.
        reply.SetText(
            QStringLiteral("<?xml version=\"1.0\"?><video><file><![CDATA[%1/files/%2.flv]]></file></video>")
                .arg(ServiceHosts().Root(hkIntvMedia), request.Param(QStringLiteral("id"))),
            "text/xml; charset=utf-8");
    } else {
        NotFound(reply);
    }
}

// Media hosts match only their exact host, and A1TvFiles and RedTubeMedia share one handler.
SONARIS_STANDIN_SERVICE(RuTubeMedia, HostOf(hkRuTubeMedia), AnswerRuTubeMedia);
SONARIS_STANDIN_SERVICE(IntvMedia, HostOf(hkIntvMedia), AnswerIntvMedia);
SONARIS_STANDIN_SERVICE(A1TvFiles, HostOf(hkA1TvFiles), AnswerMediaFile);
SONARIS_STANDIN_SERVICE(GamesTvMedia, HostOf(hkGamesTvMedia), AnswerGamesTvMedia);
SONARIS_STANDIN_SERVICE(RedTubeMedia, HostOf(hkRedTubeMedia), AnswerMediaFile);

} // namespace
} // namespace sonaris::standin
