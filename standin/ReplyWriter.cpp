#include "standin/ReplyWriter.h"

#include "standin/Internal.h"

#include <cstring>

namespace sonaris::standin {
namespace {

// "bytes=a-b", "bytes=a-", "bytes=-n" against a body of `total` bytes.
bool ParseRange(const QByteArray& header, std::int64_t total, std::int64_t& first, std::int64_t& last) {
    QByteArray v = header.trimmed();
    if (!v.startsWith("bytes=") || v.contains(','))
        return false;
    v = v.mid(6);
    const qsizetype dash = v.indexOf('-');
    if (dash < 0)
        return false;
    bool okA = false, okB = false;
    const QByteArray a = v.left(dash).trimmed(), b = v.mid(dash + 1).trimmed();
    if (a.isEmpty()) {
        const qint64 n = b.toLongLong(&okB);
        if (!okB || n <= 0)
            return false;
        first = qMax<std::int64_t>(0, total - n);
        last = total - 1;
    } else {
        first = a.toLongLong(&okA);
        last = b.isEmpty() ? total - 1 : qMin<std::int64_t>(b.toLongLong(&okB), total - 1);
        if (!okA || (!b.isEmpty() && !okB))
            return false;
    }
    return first <= last && first < total;
}

// Bytes [offset, offset + n) of the reply's body; a changed file has each
// byte XORed with the plan's value.
void Fill(const TReply& reply, int change, std::int64_t offset, char* out, std::int64_t n) {
    if (reply.GeneratedLength >= 0 && reply.Generator)
        reply.Generator(offset, out, n);
    else
        std::memcpy(out, reply.Body.constData() + offset, size_t(n));
    for (std::int64_t i = 0; change != 0 && i < n; ++i)
        out[i] = char(out[i] ^ change);
}

// The version a reply names: its ETag and Last-Modified, when it has them.
QByteArray HeaderOf(const TReply& reply, const QByteArray& name) {
    for (const auto& h : reply.Headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

// A changed file names another version.
void MarkChanged(TReply& reply, int change) {
    QByteArray etag = HeaderOf(reply, "ETag");
    if (!etag.isEmpty()) {
        etag.insert(etag.endsWith('"') ? etag.size() - 1 : etag.size(),
                    "-changed" + QByteArray::number(change));
        reply.SetHeader("ETag", etag);
    }
    if (!HeaderOf(reply, "Last-Modified").isEmpty())
        reply.SetHeader("Last-Modified",
                        "Sun, 13 Dec 2026 10:0" + QByteArray::number(change % 10) + ":00 GMT");
}

// A Range is answered only while the If-Range sent with it (if any) names
// the version served; otherwise the whole file goes out.
bool IfRangeHolds(const TRecordedRequest& record, const TReply& reply) {
    const QByteArray ifRange = record.Header("If-Range").trimmed();
    return ifRange.isEmpty() || ifRange == HeaderOf(reply, "ETag") ||
           ifRange == HeaderOf(reply, "Last-Modified");
}

// The Content-Range of bytes a..b of total, or the lie the plan tells.
QByteArray ContentRange(const QString& lie, std::int64_t a, std::int64_t b, std::int64_t total) {
    if (lie == QLatin1String("zero"))
        return QStringLiteral("bytes 0-%1/%2").arg(b - a).arg(total).toLatin1();
    if (lie == QLatin1String("beyond"))
        return QStringLiteral("bytes %1-%2/%3")
            .arg(a + 1000000)
            .arg(b + 1000000)
            .arg(total + 1000000)
            .toLatin1();
    if (lie == QLatin1String("garbage"))
        return "bytes x7-y/z";
    if (lie == QLatin1String("total"))
        return QStringLiteral("bytes %1-%2/%3").arg(a).arg(b).arg(total + 1000).toLatin1();
    return QStringLiteral("bytes %1-%2/%3").arg(a).arg(b).arg(total).toLatin1();
}

} // namespace

void TReplyWriter::Write(const TRecordedRequest& record, const TPlan& plan, TReply& reply,
                         httplib::Response& res) const {
    // The server closes an HTTP/1.0 connection after its answer, and a body
    // without a length ends with the connection: say so, or the client
    // sends its next request on a connection about to close.
    const bool http10 = record.Version == QLatin1String("HTTP/1.0") &&
                        record.Header("Connection").compare("keep-alive", Qt::CaseInsensitive) != 0;
    if (http10 || plan.NoContentLength)
        reply.SetHeader("Connection", "close");
    if (plan.ChangeBody != 0)
        MarkChanged(reply, plan.ChangeBody);
    std::int64_t total = reply.Length();
    std::int64_t first = 0, length = total;
    const QByteArray range = record.Header("Range");
    if (reply.AcceptRanges && reply.Status == 200) {
        reply.SetHeader("Accept-Ranges", "bytes");
        std::int64_t a = 0, b = 0;
        if (!range.isEmpty() && !plan.IgnoreRange && (plan.IgnoreIfRange || IfRangeHolds(record, reply))) {
            if (ParseRange(range, total, a, b)) {
                reply.Status = 206;
                first = a;
                length = b - a + 1;
                reply.SetHeader("Content-Range", ContentRange(plan.LieRange, a, b, total));
            } else {
                reply.Status = 416;
                reply.SetHeader("Content-Range", QStringLiteral("bytes */%1").arg(total).toLatin1());
                length = 0;
            }
        }
    }
    // The body as a function of (offset, out, n) over [0, length).
    std::function<void(std::int64_t, char*, std::int64_t)> body;
    if (plan.Encoding != TBodyEncoding::None && length > 0) {
        QByteArray plain(qsizetype(length), Qt::Uninitialized);
        Fill(reply, plan.ChangeBody, first, plain.data(), length);
        auto packed = std::make_shared<QByteArray>(Compress(plain, plan.Encoding));
        reply.SetHeader("Content-Encoding", plan.Encoding == TBodyEncoding::Gzip ? "gzip" : "deflate");
        length = packed->size();
        first = 0;
        body = [packed](std::int64_t off, char* out, std::int64_t n) {
            std::memcpy(out, packed->constData() + off, size_t(n));
        };
    } else {
        auto shared = std::make_shared<TReply>(std::move(reply));
        body = [shared, first, change = plan.ChangeBody](std::int64_t off, char* out, std::int64_t n) {
            Fill(*shared, change, first + off, out, n);
        };
        reply.Status = shared->Status;
        reply.Headers = shared->Headers;
        reply.ContentType = shared->ContentType;
    }

    res.status = reply.Status;
    for (const auto& h : reply.Headers)
        res.headers.emplace(h.first.toStdString(), h.second.toStdString());
    const std::string type = reply.ContentType.toStdString();
    auto provider = [this, body, plan, length](size_t offset, httplib::DataSink& sink) {
        return Provide(body, plan, length, std::int64_t(offset), sink);
    };
    if (plan.NoContentLength) {
        res.set_content_provider(type, provider);
    } else if (length > 0) {
        res.set_content_provider(
            size_t(std::max(length, plan.ClaimLength)), type,
            [provider](size_t offset, size_t, httplib::DataSink& sink) { return provider(offset, sink); });
    } else {
        res.set_content(std::string(), type);
    }
}

bool TReplyWriter::Provide(const std::function<void(std::int64_t, char*, std::int64_t)>& body,
                           const TPlan& plan, std::int64_t length, std::int64_t offset,
                           httplib::DataSink& sink) const {
    if (offset >= length) {
        // Without a length only the closed connection tells the body is over;
        // a body shorter than it claimed ends the same way.
        if (plan.NoContentLength || plan.ClaimLength > length)
            return false;
        sink.done();
        return true;
    }
    if (FStopping.load())
        return false;
    const bool cut = plan.CutAfterBytes >= 0 && offset >= plan.CutAfterBytes;
    if (cut)
        return false; // the connection closes mid-body
    std::int64_t n = qMin<std::int64_t>(16384, length - offset);
    if (plan.CutAfterBytes >= 0)
        n = qMin(n, plan.CutAfterBytes - offset);
    if (plan.BytesPerSecond > 0)
        n = qMin(n, qMax<std::int64_t>(1, plan.BytesPerSecond / 10));
    std::string chunk(size_t(n), '\0');
    body(offset, chunk.data(), n);
    if (!sink.write(chunk.data(), chunk.size()))
        return false;
    if (offset + n >= length && !plan.NoContentLength)
        return true;
    int waitMs = plan.ChunkDelayMs;
    if (plan.BytesPerSecond > 0)
        waitMs += int(n * 1000 / plan.BytesPerSecond);
    if (waitMs > 0 && !FPause(std::chrono::milliseconds(waitMs)))
        return false;
    return true;
}

} // namespace sonaris::standin
