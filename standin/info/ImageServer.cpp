// The picture server: "/serve/SIZE/NAME.png" answers a PNG of that size
// ("64s" is 64 pixels), the same picture for the same name every time.
#include "core/ServiceHosts.h"
#include "standin/StandIn.h"
#include "standin/info/PngPicture.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace sonaris::standin {
namespace {

void AnswerPicture(TStandIn&, const TRecordedRequest& q, TReply& reply) {
    static const QRegularExpression path(QStringLiteral("^/serve/(\\d{2,3})s?/([A-Za-z0-9_-]+)\\.png$"));
    const auto m = path.match(q.Path);
    const int size = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (size < 16 || size > 300) {
        reply.Status = 404;
        reply.SetText(QStringLiteral("Not found"), "text/plain; charset=utf-8");
        return;
    }
    const QByteArray digest = QCryptographicHash::hash(m.captured(2).toUtf8(), QCryptographicHash::Md5);
    const quint32 seed = static_cast<quint8>(digest[0]) | static_cast<quint8>(digest[1]) << 8 |
                         static_cast<quint32>(static_cast<quint8>(digest[2])) << 16;
    reply.ContentType = "image/png";
    reply.Body = MakePngPicture(size, seed);
}

SONARIS_STANDIN_SERVICE(LastFmImages, HostOf(hkLastFmImg), AnswerPicture);

} // namespace
} // namespace sonaris::standin
