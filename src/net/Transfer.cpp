/*
 * Sends one GET with an optional Range and If-Range and streams the final answer's body into a
 * caller's device through TStreamSink. Get resets the per-answer state (range start, validator)
 * and builds the extra headers. The client then calls the sink's Begin once, with the final
 * answer's headers. Begin records the validator and either checks a 206 against what was asked and
 * known, or empties the device, then seeks to the write offset. Each Write appends a chunk and
 * reports the running count.
 */
#include "net/Transfer.h"

#include "core/WriteErrors.h"

#include <QBuffer>
#include <QFileDevice>
#include <cerrno>

namespace sonaris {

// Example: "bytes 100-199/1000" gives First 100, Last 199, Total 1000. dash <= 0 rejects a value
// with no first number, and range fields may already be overwritten when this returns false.
bool ParseContentRange(const QByteArray& value, TContentRange& range) {
    QByteArray v = value.trimmed();
    if (!v.toLower().startsWith("bytes "))
        return false;
    v = v.mid(6).trimmed();
    const qsizetype dash = v.indexOf('-');
    const qsizetype slash = v.indexOf('/');
    if (dash <= 0 || slash < dash)
        return false;
    bool okFirst = false, okLast = false, okTotal = true;
    range.First = v.left(dash).toLongLong(&okFirst);
    range.Last = v.mid(dash + 1, slash - dash - 1).toLongLong(&okLast);
    const QByteArray total = v.mid(slash + 1);
    range.Total = total == "*" ? -1 : total.toLongLong(&okTotal);
    return okFirst && okLast && okTotal && range.First >= 0 && range.Last >= range.First &&
           (range.Total < 0 || range.Last < range.Total);
}

namespace {

// The start a "bytes=N-" Range asks for (0 without one).
std::int64_t AskedStart(const QString& range) {
    // "bytes=500-" gives 500. The prefix test is case-sensitive, and an unreadable number gives 0.
    const QString v = range.trimmed();
    if (!v.startsWith(QLatin1String("bytes=")))
        return 0;
    return v.mid(6).section(QLatin1Char('-'), 0, 0).toLongLong();
}

// Prefers a strong ETag; a weak one falls through to Last-Modified, which may be empty.
QByteArray ValidatorOf(const THttpResponse& head) {
    const QByteArray etag = head.Header("ETag").trimmed();
    // A weak tag may not be used in If-Range.
    if (!etag.isEmpty() && !etag.startsWith("W/"))
        return etag;
    return head.Header("Last-Modified").trimmed();
}

// Cuts the stream to nothing before a whole-file answer, so no old tail stays.
bool Truncate(QIODevice& stream) {
    // Files are resized and buffers cleared; any other device is only rewound.
    if (auto* file = qobject_cast<QFileDevice*>(&stream))
        return file->resize(0) && file->seek(0);
    if (auto* buffer = qobject_cast<QBuffer*>(&stream)) {
        buffer->buffer().clear();
        return buffer->seek(0);
    }
    return stream.seek(0);
}

} // namespace

class TStreamSink final : public THttpBodySink {
public:
    TStreamSink(TTransfer& transfer, QIODevice& stream) : FTransfer(transfer), FStream(stream) {}

    void Begin(const THttpResponse& head) override {
        bool ok = false;
        // announced stays 0 when Content-Length is absent or not a number, and that 0 is what
        // OnWorkBegin receives.
        const qint64 announced = head.Header("Content-Length").trimmed().toLongLong(&ok);
        // Stored before the 206 check so CheckedRangeStart compares this answer's version with
        // FIfRange.
        FTransfer.FValidator = ValidatorOf(head);
        if (head.Status == 206)
            FTransfer.FRangeStart = CheckedRangeStart(head);
        else if (!Truncate(FStream))
            Refuse(QStringLiteral("Не удалось очистить файл"));
        // A resumed answer lands at its place; a whole one starts over at 0.
        if (!FStream.seek(FTransfer.FRangeStart))
            Refuse(QStringLiteral("Не удалось перейти к позиции %1 файла").arg(FTransfer.FRangeStart));
        if (FTransfer.OnWorkBegin)
            FTransfer.OnWorkBegin(ok && announced > 0 ? announced : 0, FTransfer.FRangeStart);
    }

    void Write(const char* data, std::int64_t length) override {
        // Cleared so Refuse sees only this write's errno, or falls back to the device's
        // errorString when it stays 0.
        errno = 0;
        if (FStream.write(data, length) != length)
            Refuse(QStringLiteral("Не удалось записать файл"));
        // Counts this answer's bytes only; the range start is not included.
        FCount += length;
        if (FTransfer.OnWork)
            FTransfer.OnWork(FCount);
    }

private:
    // Example: Range "bytes=500-", Content-Range "bytes 500-999/1000", known total 1000 gives 500.
    // With a known total of 0, or a "*" total, the length check is skipped.
    std::int64_t CheckedRangeStart(const THttpResponse& head) const {
        const QByteArray value = head.Header("Content-Range");
        TContentRange range;
        if (!ParseContentRange(value, range) || range.First != AskedStart(FTransfer.FRange))
            throw EResumeMismatch(QStringLiteral("Сервер прислал не ту часть файла (Content-Range: %1)")
                                      .arg(QString::fromLatin1(value)));
        const bool otherTotal =
            FTransfer.FKnownTotal > 0 && range.Total >= 0 && range.Total != FTransfer.FKnownTotal;
        const bool otherVersion = !FTransfer.FIfRange.isEmpty() && !FTransfer.FValidator.isEmpty() &&
                                  FTransfer.FValidator != FTransfer.FIfRange;
        if (otherTotal || otherVersion)
            throw EResumeMismatch(QStringLiteral("Файл на сервере изменился"));
        return range.First;
    }

    [[noreturn]] void Refuse(const QString& what) const {
        const int code = errno;
        throw EWriteError(code, QStringLiteral("%1: %2").arg(what, code != 0 ? WriteFailureReason(code)
                                                                             : FStream.errorString()));
    }

    TTransfer& FTransfer;
    QIODevice& FStream;
    std::int64_t FCount = 0;
};

TTransfer::TTransfer(std::unique_ptr<THttpClient> client) : FClient(std::move(client)) {}

TTransfer::~TTransfer() = default;

void TTransfer::Get(const QString& url, QIODevice& stream) {
    // Reset so a non-206 answer seeks to 0 and Validator() reflects only this answer.
    FRangeStart = 0;
    FValidator.clear();
    THttpHeaders extra;
    if (!FRange.isEmpty()) {
        extra.append({"Range", FRange.toLatin1()});
        // If-Range only goes out alongside a Range.
        if (!FIfRange.isEmpty())
            extra.append({"If-Range", FIfRange});
    }
    TStreamSink sink(*this, stream);
    // The returned response is dropped because its body went to the sink.
    FClient->Perform(THttpClient::TMethod::Get, url, {}, extra, &sink);
}

} // namespace sonaris
