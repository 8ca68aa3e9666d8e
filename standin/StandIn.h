#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sonaris::standin {

using THeaderList = QList<QPair<QByteArray, QByteArray>>;

// A request as the stand-in received it; tests read these to see exactly
// what went over the wire.
struct TRecordedRequest {
    QString Method;  // "GET", "HEAD", "POST"
    QString Host;    // the Host header without its port
    QString Target;  // path and query, as sent
    QString Path;    // path only, percent-decoded
    QString Version; // "HTTP/1.1"
    THeaderList Headers;
    QByteArray Body;

    QByteArray Header(const QByteArray& name) const; // first of that name, any case
    bool HasHeader(const QByteArray& name) const;
    // Query parameters, and for a form post also the body's fields (decoded).
    QString Param(const QString& name) const;
    QMap<QString, QString> Params;
    // Cookies of the Cookie header.
    QMap<QString, QString> Cookies;
};

// What a service handler answers. Either Body, or a generated body of
// GeneratedLength bytes (large files without holding them in memory).
struct TReply {
    int Status = 200;
    THeaderList Headers; // Content-Length, Content-Range, Content-Encoding are added by the server
    QByteArray ContentType = "text/html; charset=windows-1251";
    QByteArray Body;
    std::int64_t GeneratedLength = -1;
    std::function<void(std::int64_t offset, char* out, std::int64_t length)> Generator;
    // Answer a "Range: bytes=a-b" with 206 and Content-Range (files).
    bool AcceptRanges = false;
    // Set by a service that does not serve the path asked for: the next
    // service claiming the same host answers instead (404 when none is left).
    bool Pass = false;

    void SetHeader(const QByteArray& name, const QByteArray& value);
    void SetText(const QString& text, const QByteArray& contentType = "text/html; charset=utf-8");
    // A deterministic body of `length` bytes, the same on every request (see FileByte).
    void SetGenerated(std::int64_t length, std::uint32_t seed = 0);
    std::int64_t Length() const { return GeneratedLength >= 0 ? GeneratedLength : Body.size(); }
};

// Byte `offset` of the deterministic content with `seed`, and a whole range of it.
char FileByte(std::int64_t offset, std::uint32_t seed = 0);
QByteArray FileBytes(std::int64_t offset, std::int64_t length, std::uint32_t seed = 0);

enum class TBodyEncoding { None, Gzip, Deflate };

// One fault, applied to the requests it matches (host and path prefix, empty
// meaning any) for Times requests (-1: every one). Several faults may match a
// request; their effects combine, the one added first winning a conflict.
struct TFault {
    QString Host;
    QString PathPrefix;
    int Times = -1;

    int DelayMs = 0;                 // before the answer's status line
    std::int64_t BytesPerSecond = 0; // bandwidth limit of the body (0: none)
    int ChunkDelayMs = 0;            // pause between body chunks
    std::int64_t CutAfterBytes = -1; // close the connection after this many body bytes
    int Status = 0;                  // answer this status instead of the service's
    bool IgnoreRange = false;        // answer 200 with the whole body to a Range request
    bool NoContentLength = false;    // send the body without a length; the end is the connection's close
    TBodyEncoding Encoding = TBodyEncoding::None; // compress the body, with Content-Encoding
    QString RedirectTo;                           // answer RedirectStatus with this Location
    int RedirectStatus = 302;
    QStringList SetCookies; // add these Set-Cookie headers
    QString RequireCookie;  // "name" or "name=value"; without it the answer is 403
    // The file changed: every body byte is XORed with this (1 to 255), and its
    // ETag and Last-Modified name another version.
    int ChangeBody = 0;
    bool IgnoreIfRange = false; // answer a Range whatever its If-Range names
    // A 206 whose Content-Range lies about the bytes it carries: "zero" (says
    // they start at 0), "beyond" (far past the end), "garbage" (unreadable),
    // "total" (another total length).
    QString LieRange;
    // Announce this Content-Length (when longer than the body) and close the
    // connection after the real body.
    std::int64_t ClaimLength = 0;
};

// A service: answers every request whose host it claims.
using THostMatcher = std::function<bool(const QString& host)>;
class TStandIn;
using THandler = std::function<void(TStandIn& server, const TRecordedRequest& request, TReply& reply)>;

// The host of the control endpoint (see ControlApi in the server) and of the
// generic file host.
inline const QString kControlHost = QStringLiteral("control.standin.invalid");
inline const QString kFilesHost = QStringLiteral("files.standin.invalid");

// The stand-in web services: one HTTP server on 127.0.0.1 that hands each
// request to the service claiming its Host header, after the faults that
// match it. Services registered with SONARIS_STANDIN_SERVICE are all present.
class TStandIn {
public:
    TStandIn();
    ~TStandIn();
    TStandIn(const TStandIn&) = delete;
    TStandIn& operator=(const TStandIn&) = delete;

    // Listens on 127.0.0.1 (port 0: any free port) and serves on background
    // threads. Throws ESonarisError when the port cannot be had.
    void Start(int port = 0);
    // Stops listening and ends every answer in progress (delays too).
    void Stop();
    bool Running() const;
    int Port() const;
    QString BaseUrl() const; // "http://127.0.0.1:PORT"
    // The connect-to rule sending every host to this server ("::127.0.0.1:PORT").
    QString ConnectToAll() const;

    // Faults.
    void AddFault(const TFault& fault);
    void ClearFaults();

    // The record of requests received (control requests excluded).
    std::vector<TRecordedRequest> Requests() const;
    std::vector<TRecordedRequest> RequestsTo(const QString& host) const;
    void ClearRequests();
    // Waits (at most timeoutMs) until `count` requests are recorded.
    bool WaitForRequests(int count, int timeoutMs = 5000) const;

    // Files of the generic file host: a published body is served at its path;
    // any other path "/gen/N[/name]" serves N bytes of FileBytes content.
    void PutFile(const QString& path, const QByteArray& body,
                 const QByteArray& contentType = "application/octet-stream");
    void RemoveFile(const QString& path);

    // Services of this server only, besides the registered ones (checked first).
    void AddService(const QString& name, THostMatcher matcher, THandler handler);

    // Per-server state for services that need it (a login session, a counter),
    // keyed by name; lives as long as the server.
    std::shared_ptr<void> State(const QString& key, const std::function<std::shared_ptr<void>()>& make);

    struct TImpl;

private:
    std::unique_ptr<TImpl> FImpl;
};

// Registers a service for every stand-in; `hosts` matches Host headers.
bool RegisterService(const QString& name, THostMatcher hosts, THandler handler);
// A matcher for the current host name of a ServiceHosts() key.
THostMatcher HostOf(const QString& serviceHostKey);
// A matcher for fixed host names.
THostMatcher HostIn(const QStringList& hosts);

// In a handler file under standin/<area>/:
//   SONARIS_STANDIN_SERVICE(VkSite, HostOf(hkVKSite), [](TStandIn& s, const TRecordedRequest& q, TReply& r)
//   {...});
#define SONARIS_STANDIN_SERVICE(name, matcher, handler)                                                      \
    static const bool sonarisStandInService_##name =                                                         \
        ::sonaris::standin::RegisterService(QStringLiteral(#name), matcher, handler)

} // namespace sonaris::standin
