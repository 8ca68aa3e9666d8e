// The numbered storage hosts ("cs" + number + the site's domain): the demo
// catalogue's MP3 files at "/u<owner>/audio/<name>.mp3", with HEAD and Range, and
// its videos with their previews.
#include "core/ServiceHosts.h"
#include "standin/StandIn.h"
#include "standin/demo/DemoCatalogue.h"
#include "standin/storage/Mp3Frames.h"
#include "standin/storage/VideoFiles.h"

#include <QRegularExpression>

namespace sonaris::standin {
namespace {

// It is declared ahead because UploadAt uses it.
int HostNumber(const TRecordedRequest& request);

const TDemoUpload* UploadAt(const TRecordedRequest& request) {
    // A path such as "/u42/audio/song.mp3" gives owner 42 and name "song"; the number of the
    // storage host also takes part in finding the file.
    static const QRegularExpression path(QStringLiteral("^/u(\\d+)/audio/([^/]+)\\.mp3$"));
    const auto match = path.match(request.Path);
    if (!match.hasMatch())
        return nullptr;
    const int number = HostNumber(request);
    if (number < 0)
        return nullptr;
    return TDemoCatalogue::Instance().FindUploadFile(number, match.captured(1).toInt(), match.captured(2));
}

int HostNumber(const TRecordedRequest& request) {
    bool ok = false;
    // Takes the first host label and drops its first two characters, so "cs123.example" gives 123
    // and anything non-numeric gives -1.
    const int number = request.Host.section(QLatin1Char('.'), 0, 0).mid(2).toInt(&ok); // "cs123"
    return ok ? number : -1;
}

void AnswerStorage(TStandIn&, const TRecordedRequest& request, TReply& reply) {
    // Video paths are tried first; a false answer falls through to the MP3 lookup.
    if ((request.Method == QLatin1String("GET") || request.Method == QLatin1String("HEAD")) &&
        AnswerVideoStorage(HostNumber(request), request, reply))
        return;
    const TDemoUpload* upload = UploadAt(request);
    // Methods other than GET and HEAD get 404 here, not 405.
    if (!upload || (request.Method != QLatin1String("GET") && request.Method != QLatin1String("HEAD"))) {
        reply.Status = 404;
        reply.SetText(QStringLiteral("<html><body>404 Not Found</body></html>"));
        return;
    }
    // The content is built from the upload's bitrate and size. The lambda holds its own copy,
    // which shares the cached loop, so the generator can serve any range after this function
    // returns.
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
