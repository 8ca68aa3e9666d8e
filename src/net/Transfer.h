#pragma once

#include "net/HttpClient.h"

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace sonaris {

// One download: a GET whose body goes into a stream the caller opened,
// written at the offset where the final answer's Content-Range starts (0 when
// it has none), so a resumed answer lands in its place and an answer that
// ignored the Range overwrites the file from its start. Redirects are
// followed; the bodies of redirect answers and of error answers never reach
// the stream.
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

    // Blocks until the body is complete. Failures: EConnectTimeout,
    // EReadTimeout, ESocketError, EHttpProtocolError (error status) and
    // EHttpError (anything else: a cut body, Close(), a write error).
    void Get(const QString& url, QIODevice& stream);

    // Ends a running Get at once with EHttpError, from an event handler or any
    // other thread; a Get started afterwards fails at once too.
    void Close() { FClient->Close(); }

    // Status code of the last status line received, -1 when none arrived.
    int ResponseCode() const { return FClient->LastStatus(); }
    std::int64_t RangeStart() const { return FRangeStart; }

private:
    std::unique_ptr<THttpClient> FClient;
    QString FRange;
    std::int64_t FRangeStart = 0;
};

} // namespace sonaris
