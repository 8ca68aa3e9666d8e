#pragma once

#include "core/Errors.h"

#include <QString>

namespace sonaris {

// Any failed request that none of the kinds below describes: a connection cut
// while the body flowed, a closed client, an answer over its size limit, a
// body that does not decompress.
class EHttpError : public ESonarisError {
public:
    using ESonarisError::ESonarisError;
};

// The server answered with a status the client treats as an error: 4xx, 5xx,
// any 3xx that is not followed (redirects switched off, too many hops, no
// Location). The message is the status line, e.g. "HTTP/1.1 404 Not Found".
class EHttpProtocolError : public EHttpError {
public:
    EHttpProtocolError(int status, const QString& reasonText, const QString& location, const QString& message)
        : EHttpError(message), FStatus(status), FReasonText(reasonText), FLocation(location) {}
    int Status() const { return FStatus; }
    const QString& ReasonText() const { return FReasonText; }
    const QString& Location() const { return FLocation; }

private:
    int FStatus;
    QString FReasonText;
    QString FLocation;
};

// No connection within the connect time-out.
class EConnectTimeout : public EHttpError {
public:
    using EHttpError::EHttpError;
};

// Connected, but no data for longer than the read time-out.
class EReadTimeout : public EHttpError {
public:
    using EHttpError::EHttpError;
};

// The system refused or broke the connection (refused, reset, unreachable,
// unknown host). SystemCode is the errno value, 0 when the system gave none.
class ESocketError : public EHttpError {
public:
    ESocketError(int systemCode, const QString& message) : EHttpError(message), FSystemCode(systemCode) {}
    int SystemCode() const { return FSystemCode; }

private:
    int FSystemCode;
};

} // namespace sonaris
