// The numbered storage hosts ("cs" + number + the site's domain): the demo
// catalogue's MP3 files at "/u<owner>/audio/<name>.mp3", with HEAD and Range.
#include "core/ServiceHosts.h"
#include "standin/StandIn.h"
#include "standin/demo/DemoCatalogue.h"
#include "standin/storage/Mp3Frames.h"

#include <QRegularExpression>

namespace sonaris::standin {
namespace {

const TDemoUpload* UploadAt(const TRecordedRequest& request) {
    static const QRegularExpression path(QStringLiteral("^/u(\\d+)/audio/([^/]+)\\.mp3$"));
    const auto match = path.match(request.Path);
    if (!match.hasMatch())
        return nullptr;
    const QString host = request.Host.section(QLatin1Char('.'), 0, 0); // "cs123"
    bool ok = false;
    const int number = host.mid(2).toInt(&ok);
    if (!ok)
        return nullptr;
    return TDemoCatalogue::Instance().FindUploadFile(number, match.captured(1).toInt(), match.captured(2));
}

void AnswerStorage(TStandIn&, const TRecordedRequest& request, TReply& reply) {
    const TDemoUpload* upload = UploadAt(request);
    if (!upload || (request.Method != QLatin1String("GET") && request.Method != QLatin1String("HEAD"))) {
        reply.Status = 404;
        reply.SetText(QStringLiteral("<html><body>404 Not Found</body></html>"));
        return;
    }
    const TMp3Frames frames(upload->Bitrate, upload->Size);
    reply.ContentType = "audio/mpeg";
    reply.GeneratedLength = upload->Size;
    reply.Generator = [frames](std::int64_t offset, char* out, std::int64_t length) {
        frames.Read(offset, out, length);
    };
    reply.AcceptRanges = true;
}

SONARIS_STANDIN_SERVICE(
    Storage, [](const QString& host) { return ServiceHosts().IsStorageHost(host); }, AnswerStorage);

} // namespace
} // namespace sonaris::standin
