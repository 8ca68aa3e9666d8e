#pragma once

#include "net/CookieJar.h"
#include "net/HttpErrors.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace sonaris {

// The headers every request carries.
inline constexpr const char* kHttpAccept =
    "text/html, application/xml;q=0.9, application/xhtml+xml, image/png, image/jpeg, image/gif, "
    "image/x-xbitmap, */*;q=0.1";
inline constexpr const char* kHttpAcceptEncoding = "gzip, deflate, identity";
inline constexpr const char* kHttpAcceptLanguage = "ru";
inline constexpr const char* kHttpUserAgent = "Opera/9.60 (Windows NT 6.0; U; en)";

inline constexpr int kMaxRedirects = 15;
// Bodies read into memory, and decompressed bodies, larger than this fail.
inline constexpr std::int64_t kDefaultMaxBodySize = 64LL << 20;
inline constexpr std::int64_t kDefaultMaxDecodedFileSize = 2LL << 30;

using THttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// The final answer of a request.
struct THttpResponse {
    int Status = -1;
    QString StatusLine; // "HTTP/1.1 200 OK"
    QString ReasonText; // "OK"
    THttpHeaders Headers;
    QByteArray Body;
    QString EffectiveUrl; // after redirects

    // First header of that name (any case); empty when absent.
    QByteArray Header(const QByteArray& name) const;
    bool HasHeader(const QByteArray& name) const;
};

// How the settings ask for a proxy: UseProxy false means a direct connection,
// whatever ProxyHost holds and whatever the environment says.
struct TProxyRule {
    bool UseProxy = false;
    QString Host;
    QString Port;
};
// The program points this at its settings once at start-up; clients read it
// when they are made. Without a source every client connects directly.
void SetProxyRuleSource(std::function<TProxyRule()> source);
TProxyRule CurrentProxyRule();
// The source the programs use: the settings' UseProxy, ProxyHost and
// ProxyPort, read on the user-interface thread (which keeps a copy) and taken
// from that copy on other threads, so no worker reads the settings while the
// options window writes them. Call it on the user-interface thread once the
// settings are loaded; needs the UI bridge.
void UseSettingsProxyRule();

// Receives the final answer's body as it arrives instead of memory (downloads,
// files). Begin runs once the final answer's headers are in and its status is
// a success; Write may throw to abort the request.
class THttpBodySink {
public:
    virtual ~THttpBodySink() = default;
    virtual void Begin(const THttpResponse& head) = 0;
    virtual void Write(const char* data, std::int64_t length) = 0;
};

// An address as a Referer may carry it: without a user name, password or
// fragment (they are the user's own and never go to another server).
QString RefererOf(const QString& address);

// An HTTP client on one libcurl easy handle, used by one thread at a time
// (only Close() may come from another). It sends the shared headers, keeps the
// cookies servers set in its jar, follows at most 15 redirects unless told
// not to, and raises the errors of net/HttpErrors.h.
class THttpClient {
public:
    THttpClient();
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    void SetFollowRedirects(bool on) { FFollowRedirects = on; }
    bool FollowRedirects() const { return FFollowRedirects; }
    void SetConnectTimeout(int ms) { FConnectTimeoutMs = ms; }
    void SetReadTimeout(int ms) { FReadTimeoutMs = ms; }
    int ConnectTimeout() const { return FConnectTimeoutMs; }
    int ReadTimeout() const { return FReadTimeoutMs; }
    // gzip/deflate bodies are decoded only when on; either way the request
    // announces "gzip, deflate, identity".
    void SetDecodeBodies(bool on) { FDecodeBodies = on; }
    bool DecodeBodies() const { return FDecodeBodies; }
    // Form values percent-encoded by the client (the part after the first "=").
    void SetEncodeFormValues(bool on) { FEncodeFormValues = on; }

    // Every client has a jar; a new client has an empty one of its own.
    void SetCookieJar(std::shared_ptr<TCookieJar> jar);
    const std::shared_ptr<TCookieJar>& CookieJar() const { return FCookieJar; }
    // Adds a cookie as if `host` had set it (see TCookieJar::AddCookie).
    bool AddSiteCookie(const QString& setCookie, const QString& host);

    // Empty host: a direct connection, never a proxy from the environment.
    void SetProxy(const QString& host, int port);
    // Throws ESonarisError when UseProxy is set and the port is not a number.
    void ApplyProxyRule(const TProxyRule& rule);
    QString ProxyHost() const { return FProxyHost; }
    int ProxyPort() const { return FProxyPort; }

    // Extra request headers (such as "X-Requested-With") sent until cleared.
    void AddCustomHeader(const QString& name, const QString& value);
    void ClearCustomHeaders() { FCustomHeaders.clear(); }
    const THttpHeaders& CustomHeaders() const { return FCustomHeaders; }
    // Sent as RefererOf(referer), on redirected requests too.
    void SetReferer(const QString& referer) { FReferer = RefererOf(referer); }

    void SetMaxBodySize(std::int64_t bytes) { FMaxBodySize = bytes; }
    std::int64_t MaxBodySize() const { return FMaxBodySize; }
    // Certificate authorities for https besides the system's (a file of PEM certificates).
    void SetCaFile(const QString& path) { FCaFile = path; }

    // GET and HEAD go out as HTTP/1.1. Throw on failure; a success is a 2xx answer.
    THttpResponse Get(const QString& url);
    THttpResponse Head(const QString& url);
    // A form post, HTTP/1.0, "application/x-www-form-urlencoded": the lines
    // ("key=value") joined with "&", a single line sent alone, trimmed.
    THttpResponse PostForm(const QString& url, const QStringList& lines);
    // The body of a form post as the client sends it.
    QByteArray FormBody(const QStringList& lines) const;

    enum class TMethod { Get, Head, Post };
    // The general request: extra headers for this request only; with a sink
    // the body goes there and the returned Body stays empty.
    THttpResponse Perform(TMethod method, const QString& url, const QByteArray& postBody = {},
                          const THttpHeaders& extraHeaders = {}, THttpBodySink* sink = nullptr);

    // Status code of the last status line received, -1 when none arrived.
    int LastStatus() const { return FLastStatus.load(); }

    // Ends a running request at once with EHttpError; from any thread. The
    // client then refuses further requests.
    void Close();
    bool Closed() const { return FClosed.load(); }

private:
    struct TRun;
    friend struct TRun;

    // Made by the first request.
    void* FEasy = nullptr;              // CURL*
    std::atomic<void*> FMulti{nullptr}; // CURLM*, also read by Close()
    std::shared_ptr<TCookieJar> FCookieJar;
    bool FFollowRedirects = true;
    bool FDecodeBodies = false;
    bool FEncodeFormValues = true;
    int FConnectTimeoutMs = 10000;
    int FReadTimeoutMs = 10000;
    QString FProxyHost;
    int FProxyPort = 0;
    THttpHeaders FCustomHeaders;
    QString FReferer;
    QString FCaFile;
    std::int64_t FMaxBodySize = kDefaultMaxBodySize;
    std::atomic<int> FLastStatus{-1};
    std::atomic<bool> FClosed{false};
};

// A one-off client: the shared headers, redirects followed, 10 000 ms connect
// and read time-outs, the proxy rule of the settings. With the flag the
// caller also wants decoded gzip/deflate bodies (the client's own empty jar
// is there either way). The caller owns it.
std::unique_ptr<THttpClient> CreateHttpClient(bool decode);

// The long-lived client of the site: its own jar for the run, bodies always
// decoded, 25 000 ms time-outs, form values sent exactly as given.
std::unique_ptr<THttpClient> CreateSiteHttpClient();

// GET url with a new decoding client, up to 3 attempts without pause. The
// body is read as lines (a byte-order mark picks the encoding, else code
// page 1251), each followed by CR LF. False when every attempt failed; text is
// then empty. Never throws for network errors.
bool FetchPageText(const QString& url, QString& text);

// GET url with client into path, replacing the file only when the whole body
// arrived (a temporary file beside it is renamed); returns the answer without
// its body. Throws on any failure, leaving path as it was.
THttpResponse GetToFile(THttpClient& client, const QString& url, const QString& path);

// GET url (every space sent as "%20") with a new decoding client into path,
// replacing the file. The body goes to a temporary file beside it that is
// renamed only on success, so a failure never leaves a partial file at path.
// Throws on any failure.
void FetchUrlToFile(const QString& url, const QString& path);

} // namespace sonaris
