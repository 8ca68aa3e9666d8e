#pragma once

#include "net/HttpClient.h"

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace sonaris {

// A 206 answer that does not fit what was asked or what is known of the file:
// its Content-Range starts elsewhere, is unreadable, names another total
// length, or the answer names another version of the file. Nothing of it was
// written; the file is to be fetched again from its start.
class EResumeMismatch : public EHttpError {
public:
    using EHttpError::EHttpError;
};

// A Content-Range value "bytes FIRST-LAST/TOTAL" (TOTAL may be "*": -1).
struct TContentRange {
    std::int64_t First = 0;
    std::int64_t Last = -1;
    std::int64_t Total = -1;
};
// False when the value is not a satisfied byte range.
bool ParseContentRange(const QByteArray& value, TContentRange& range);

// One download: a GET whose body goes into a stream the caller opened,
// written at the offset where the final answer's Content-Range starts (0 when
// it has none), so a resumed answer lands in its place and an answer that
// ignored the Range replaces the whole stream (cut to nothing first). A 206 is
// written only when its range starts where the Range asked, its total is the
// known one and it names the same version of the file (EResumeMismatch
// otherwise). Redirects are followed; the bodies of redirect answers and of
// error answers never reach the stream.
class TTransfer {
public:
    explicit TTransfer(std::unique_ptr<THttpClient> client);
    ~TTransfer();

    THttpClient& Client() { return *FClient; }

    // The body begins: the announced body length (0 when none) and the
    // answer's Content-Range start (0 when none).
    std::function<void(std::int64_t announced, std::int64_t rangeStart)> OnWorkBegin;
    // After every chunk written: body bytes of this answer so far.
    std::function<void(std::int64_t count)> OnWork;

    // Sends "Range: value" with the next Get (empty: none).
    void SetRange(const QString& value) { FRange = value; }
    // With a Range: "If-Range: validator" (empty: none), so that a server
    // whose file changed answers with the whole new file.
    void SetIfRange(const QByteArray& validator) { FIfRange = validator; }
    // The file's whole length as known from an earlier answer (0: unknown).
    void SetKnownTotal(std::int64_t total) { FKnownTotal = total; }

    // Blocks until the body is complete. Failures: EConnectTimeout,
    // EReadTimeout, ESocketError, EHttpProtocolError (error status),
    // EResumeMismatch, EWriteError (the stream refused the bytes) and
    // EHttpError (anything else: a cut body, Close()).
    void Get(const QString& url, QIODevice& stream);

    // Ends a running Get at once with EHttpError, from an event handler or any
    // other thread; a Get started afterwards fails at once too.
    void Close() { FClient->Close(); }

    // Status code of the last status line received, -1 when none arrived.
    int ResponseCode() const { return FClient->LastStatus(); }
    std::int64_t RangeStart() const { return FRangeStart; }
    // The version the last final answer named: its strong ETag, else its
    // Last-Modified (empty when it named none).
    const QByteArray& Validator() const { return FValidator; }

private:
    friend class TStreamSink;

    std::unique_ptr<THttpClient> FClient;
    QString FRange;
    QByteArray FIfRange;
    std::int64_t FKnownTotal = 0;
    std::int64_t FRangeStart = 0;
    QByteArray FValidator;
};

} // namespace sonaris
