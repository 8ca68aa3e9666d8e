/*
 * Runs HTTP requests through libcurl, reusing one lazily made easy handle per client and driving
 * it through the client's own multi handle. Perform makes a TRun for each request: SetUp hands
 * libcurl the options and the run's callbacks, and Execute loops until the transfer ends, Close()
 * is seen or the read time-out passes. Outcome then turns the run's flags into a response or a
 * typed exception. The header callback keeps only the final answer's status and headers, and the
 * body callback feeds a sink or the response within a size limit. Proxy settings come from a
 * process-wide rule source and cookies from a TCookieJar share.
 */
#include "net/HttpClient.h"

#include "core/Options.h"
#include "core/ServiceHosts.h"
#include "core/UiBridge.h"
#include "core/WebEncoders.h"
#include "net/CurlGlobal.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <curl/curl.h>
#include <limits>
#include <mutex>

namespace sonaris {
namespace {

using TClock = std::chrono::steady_clock;

std::mutex& ProxySourceLock() {
    static std::mutex lock;
    return lock;
}

// The process-wide rule supplier set by SetProxyRuleSource; it is empty until set and is read only
// under ProxySourceLock.
std::function<TProxyRule()>& ProxySource() {
    static std::function<TProxyRule()> source;
    return source;
}

// A libcurl string list freed with its owner.
class TSlist {
public:
    TSlist() = default;
    TSlist(const TSlist&) = delete;
    TSlist& operator=(const TSlist&) = delete;
    ~TSlist() { curl_slist_free_all(FList); }
    // curl_slist_append returns the new head of the list, which replaces FList.
    void Add(const QByteArray& line) { FList = curl_slist_append(FList, line.constData()); }
    curl_slist* get() const { return FList; }

private:
    curl_slist* FList = nullptr;
};

bool IsSuccess(int status) {
    return status >= 200 && status <= 299;
}

// Name-resolution failures keep libcurl's text. Otherwise the OS error picks the message: 0 falls
// back to libcurl's text, and unlisted codes use strerror.
QString SocketErrorText(CURLcode result, int osError, const QString& curlText) {
    if (result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_RESOLVE_PROXY)
        return QStringLiteral("Не удалось найти сервер (%1)").arg(curlText);
    switch (osError) {
    case ECONNREFUSED:
        return QStringLiteral("Соединение отклонено");
    case ECONNRESET:
        return QStringLiteral("Соединение сброшено сервером");
    case ETIMEDOUT:
        return QStringLiteral("Превышено время ожидания соединения");
    case ENETUNREACH:
    case EHOSTUNREACH:
        return QStringLiteral("Сервер недоступен");
    case 0:
        return curlText;
    default:
        return QString::fromLocal8Bit(std::strerror(osError));
    }
}

} // namespace

// Returns the first header whose name matches case-insensitively. An absent header and an empty
// value both give empty, which HasHeader tells apart.
QByteArray THttpResponse::Header(const QByteArray& name) const {
    for (const auto& h : Headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

bool THttpResponse::HasHeader(const QByteArray& name) const {
    for (const auto& h : Headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void SetProxyRuleSource(std::function<TProxyRule()> source) {
    std::lock_guard lock(ProxySourceLock());
    ProxySource() = std::move(source);
}

TProxyRule CurrentProxyRule() {
    std::function<TProxyRule()> source;
    {
        std::lock_guard lock(ProxySourceLock());
        source = ProxySource();
    }
    // The source is copied under the lock and called outside it, so a slow source holds no lock
    // and a concurrent SetProxyRuleSource cannot destroy it mid-call. With no source set, a
    // default rule is returned.
    return source ? source() : TProxyRule{};
}

void UseSettingsProxyRule() {
    auto copy = std::make_shared<std::pair<std::mutex, TProxyRule>>();
    SetProxyRuleSource([copy] {
        std::lock_guard lock(copy->first);
        // Options are read only on the user-interface thread; other threads get the last copy
        // taken there, which is a default rule until the first such call.
        if (UiBridge().IsUiThread()) {
            const TOptions& o = AppOptions();
            copy->second = TProxyRule{o.UseProxy, o.ProxyHost, o.ProxyPort};
        }
        return copy->second;
    });
    CurrentProxyRule(); // the first copy, when called on the user-interface thread
}

// The state of one request while libcurl runs it.
struct THttpClient::TRun {
    THttpClient& Client;
    THttpBodySink* Sink;
    THttpResponse Response;
    bool FinalHeaders = false; // the headers of the answer that ends the request are in
    // Set once Sink->Begin has run, so Begin runs at most once per request.
    bool Began = false;
    // Set by the prerequest callback once a connection is up. The read time-out counts only from
    // then; the connect time-out covers the time before.
    bool Connected = false;
    bool ReadTimedOut = false;
    bool TooLarge = false;
    std::int64_t BodyBytes = 0;
    // The largest number of body bytes accepted, set in SetUp.
    std::int64_t Limit = 0;
    // Up to 64 KiB of a failed answer's body.
    QByteArray ErrorBody;
    // Holds an exception a callback caught, because libcurl's C frames must not be unwound;
    // Outcome rethrows it.
    std::exception_ptr Error;
    // Time of the last header, body or connect event, used for the read time-out.
    TClock::time_point LastActivity = TClock::now();
    // libcurl writes its own error detail here while the handle points at this buffer.
    char ErrorText[CURL_ERROR_SIZE] = {};

    // The handles of the client and the lists libcurl reads while it runs.
    CURL* Easy;
    CURLM* Multi;
    // libcurl reads these lists during the transfer, so they live exactly as long as the run.
    TSlist Headers;
    TSlist ConnectTo;

    TRun(THttpClient& client, THttpBodySink* sink)
        : Client(client), Sink(sink), Easy(static_cast<CURL*>(client.FEasy)),
          Multi(static_cast<CURLM*>(client.FMulti.load())) {}

    void SetUp(TMethod method, const QString& url, const QByteArray& postBody,
               const THttpHeaders& extraHeaders);
    CURLcode Execute();
    THttpResponse Outcome(CURLcode result, const QString& url);

    void Touch() { LastActivity = TClock::now(); }

    // Whether libcurl will go on to another answer after this one.
    bool WillFollow() const {
        // 1xx answers are interim. A redirect other than 304 that carries a Location header is
        // followed only when FFollowRedirects is set: a 302 with Location and following on gives
        // true, so the next answer's headers replace its own.
        const int s = Response.Status;
        if (s >= 100 && s < 200)
            return true;
        return Client.FFollowRedirects && s >= 300 && s < 400 && s != 304 && Response.HasHeader("Location");
    }

    void HeaderLine(const QByteArray& raw) {
        Touch();
        const QByteArray line = raw.trimmed();
        // A status line starts a new answer and drops the earlier headers, so after redirects only
        // the last answer's headers remain.
        if (line.startsWith("HTTP/")) {
            Response.Headers.clear();
            Response.StatusLine = QString::fromLatin1(line);
            const QList<QByteArray> parts = line.split(' ');
            // "HTTP/1.1 404 Not Found" gives 404 and reason "Not Found"; "HTTP/2 200" has no
            // second space and gives an empty reason.
            Response.Status = parts.value(1).toInt();
            const qsizetype reasonAt = line.indexOf(' ', line.indexOf(' ') + 1);
            Response.ReasonText = reasonAt < 0 ? QString() : QString::fromLatin1(line.mid(reasonAt + 1));
            // Stored at once, so other threads can read the status while the request is still
            // running.
            Client.FLastStatus.store(Response.Status);
            FinalHeaders = false;
            return;
        }
        // A blank line ends a header block; the body starts only when libcurl will not go on to
        // another answer.
        if (line.isEmpty()) {
            if (!WillFollow()) {
                FinalHeaders = true;
                BeginBody();
            }
            return;
        }
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or starting with one, are dropped.
        if (colon > 0)
            Response.Headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    void BeginBody() {
        // Failed answers never reach the sink. Began keeps a second call, such as the one Outcome
        // makes for an empty body, from beginning twice.
        if (Began || !IsSuccess(Response.Status))
            return;
        Began = true;
        if (Sink)
            Sink->Begin(Response);
    }

    bool Body(const char* data, size_t size) {
        Touch();
        // Returning false makes libcurl stop the transfer with a write error, and Outcome then
        // reports the close.
        if (Client.FClosed.load())
            return false;
        if (!IsSuccess(Response.Status)) {
            // Kept only to explain the error; never handed on.
            if (ErrorBody.size() < 65536)
                ErrorBody.append(data, qsizetype(qMin<size_t>(size, 65536 - size_t(ErrorBody.size()))));
            return true;
        }
        BodyBytes += std::int64_t(size);
        // Counted before the write, so the chunk that crosses the limit is never delivered.
        if (BodyBytes > Limit) {
            TooLarge = true;
            return false;
        }
        if (Sink)
            Sink->Write(data, std::int64_t(size));
        else
            Response.Body.append(data, qsizetype(size));
        return true;
    }

    // Returning anything short of size*count makes libcurl abort, and the exception waits in Error
    // for Outcome.
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto* run = static_cast<TRun*>(self);
        try {
            run->HeaderLine(QByteArray(data, qsizetype(size * count)));
            return size * count;
        } catch (...) {
            run->Error = std::current_exception();
            return 0;
        }
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto* run = static_cast<TRun*>(self);
        try {
            return run->Body(data, size * count) ? size * count : 0;
        } catch (...) {
            run->Error = std::current_exception();
            return 0;
        }
    }

    // libcurl calls this after the connection is made and before the request goes out.
    static int OnConnected(void* self, char*, char*, int, int) {
        auto* run = static_cast<TRun*>(self);
        run->Connected = true;
        run->Touch();
        return CURL_PREREQFUNC_OK;
    }
};

// Each client starts with its own private jar until SetCookieJar shares one.
THttpClient::THttpClient() : FCookieJar(std::make_shared<TCookieJar>()) {}

THttpClient::~THttpClient() {
    // Both handles are made together in Perform, so a set FEasy means FMulti is set too.
    if (FEasy) {
        curl_multi_cleanup(static_cast<CURLM*>(FMulti.load()));
        curl_easy_cleanup(static_cast<CURL*>(FEasy));
    }
}

void THttpClient::SetCookieJar(std::shared_ptr<TCookieJar> jar) {
    // A null jar gives a fresh private one, so FCookieJar is never null.
    FCookieJar = jar ? std::move(jar) : std::make_shared<TCookieJar>();
}

bool THttpClient::AddSiteCookie(const QString& setCookie, const QString& host) {
    return FCookieJar->AddCookie(setCookie, host);
}

void THttpClient::SetProxy(const QString& host, int port) {
    FProxyHost = host.trimmed();
    // An empty host turns the proxy off and sets port 0.
    FProxyPort = FProxyHost.isEmpty() ? 0 : port;
}

void THttpClient::ApplyProxyRule(const TProxyRule& rule) {
    if (!rule.UseProxy) {
        SetProxy(QString(), 0);
        return;
    }
    bool ok = false;
    // The port text is trimmed: " 8080 " passes, while "80a", -1 or 70000 throw; 0 is accepted.
    const int port = rule.Port.trimmed().toInt(&ok);
    if (!ok || port < 0 || port > 65535)
        throw ESonarisError(QStringLiteral("Неверный порт прокси-сервера: \"%1\"").arg(rule.Port));
    SetProxy(rule.Host, port);
}

void THttpClient::AddCustomHeader(const QString& name, const QString& value) {
    // Names go out as Latin-1 and values as UTF-8; repeated names are kept and all are sent.
    FCustomHeaders.append({name.toLatin1(), value.toUtf8()});
}

void THttpClient::Close() {
    // The flag is never reset, so every later Perform on this client throws at once.
    FClosed.store(true);
    // The wakeup ends Execute's 50 ms poll early, so the flag is seen without waiting.
    if (void* multi = FMulti.load())
        curl_multi_wakeup(static_cast<CURLM*>(multi));
}

QByteArray THttpClient::FormBody(const QStringList& lines) const {
    auto encodeLine = [this](const QString& line) -> QByteArray {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Values are encoded only when FEncodeFormValues is set, and only the part after the first
        // '='; a line without '=' goes out as it is.
        if (!FEncodeFormValues || eq < 0)
            return line.toUtf8();
        return line.left(eq + 1).toUtf8() + UrlEncode(line.mid(eq + 1).toUtf8()).toLatin1();
    };
    // A single line is trimmed and sent alone; several lines are joined with '&' untrimmed. ["a=x
    // y","b=1"] gives "a=" plus the encoded "x y", then "&b=1".
    if (lines.size() == 1)
        return encodeLine(lines.first().trimmed());
    QByteArray body;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            body += '&';
        body += encodeLine(lines[i]);
    }
    return body;
}

THttpResponse THttpClient::Get(const QString& url) {
    return Perform(TMethod::Get, url);
}

THttpResponse THttpClient::Head(const QString& url) {
    return Perform(TMethod::Head, url);
}

THttpResponse THttpClient::PostForm(const QString& url, const QStringList& lines) {
    return Perform(TMethod::Post, url, FormBody(lines),
                   {{"Content-Type", "application/x-www-form-urlencoded"}});
}

// Hands libcurl the request: address, method, headers, proxy, connect-to
// rules, cookies and the callbacks of this run.
void THttpClient::TRun::SetUp(TMethod method, const QString& url, const QByteArray& postBody,
                              const THttpHeaders& extraHeaders) {
    // With a sink and decoding, the decoded-file cap applies; a sink taking raw bytes has no cap;
    // a body kept in memory is capped at FMaxBodySize.
    Limit =
        Sink ? (Client.FDecodeBodies ? kDefaultMaxDecodedFileSize : std::numeric_limits<std::int64_t>::max())
             : Client.FMaxBodySize;

    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(Easy, CURLOPT_URL, urlBytes.constData());
    // Only HTTP and HTTPS are allowed, both for the first address and for every redirect.
    curl_easy_setopt(Easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(Easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // No signals are used, because the handle runs on worker threads.
    curl_easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(Easy, CURLOPT_ERRORBUFFER, ErrorText);
    // As the curl tool reads: fewer, larger chunks for long bodies.
    curl_easy_setopt(Easy, CURLOPT_BUFFERSIZE, 102400L);

    switch (method) {
    case TMethod::Get:
        // HTTPGET also undoes a HEAD or POST made earlier on the reused handle.
        curl_easy_setopt(Easy, CURLOPT_HTTPGET, 1L);
        break;
    case TMethod::Head:
        curl_easy_setopt(Easy, CURLOPT_NOBODY, 1L);
        break;
    case TMethod::Post:
        // A HEAD before on this handle would otherwise turn the post into one.
        curl_easy_setopt(Easy, CURLOPT_NOBODY, 0L);
        // The size is set before COPYPOSTFIELDS so libcurl copies exactly that many bytes, binary
        // ones included; the copy lets postBody die before the transfer.
        curl_easy_setopt(Easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody.size()));
        curl_easy_setopt(Easy, CURLOPT_COPYPOSTFIELDS, postBody.constData());
        break;
    }
    // Posts go out as HTTP/1.0, as the site has always seen them.
    curl_easy_setopt(Easy, CURLOPT_HTTP_VERSION,
                     method == TMethod::Post ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);

    Headers.Add(QByteArray("Accept: ") + kHttpAccept);
    Headers.Add(QByteArray("Accept-Language: ") + kHttpAcceptLanguage);
    if (Client.FDecodeBodies) {
        curl_easy_setopt(Easy, CURLOPT_ACCEPT_ENCODING, kHttpAcceptEncoding);
        curl_easy_setopt(Easy, CURLOPT_HTTP_CONTENT_DECODING, 1L);
    } else {
        // Announced all the same; the bytes then reach the caller as sent.
        curl_easy_setopt(Easy, CURLOPT_ACCEPT_ENCODING, nullptr);
        curl_easy_setopt(Easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
        // A caller that names its own encodings sends only those.
        const auto named = [](const THttpHeaders& headers) {
            for (const auto& h : headers)
                if (h.first.compare("Accept-Encoding", Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        if (!named(Client.FCustomHeaders) && !named(extraHeaders))
            Headers.Add(QByteArray("Accept-Encoding: ") + kHttpAcceptEncoding);
    }
    // An empty Expect header stops libcurl from asking for 100-continue before sending a body.
    Headers.Add("Expect:");
    // Client-wide headers come first, then this call's extras; libcurl sends all of them.
    for (const auto& h : Client.FCustomHeaders)
        Headers.Add(h.first + ": " + h.second);
    for (const auto& h : extraHeaders)
        Headers.Add(h.first + ": " + h.second);
    curl_easy_setopt(Easy, CURLOPT_HTTPHEADER, Headers.get());
    curl_easy_setopt(Easy, CURLOPT_USERAGENT, kHttpUserAgent);
    const QByteArray referer = Client.FReferer.toUtf8();
    // A null referer clears one that an earlier request left on the reused handle.
    curl_easy_setopt(Easy, CURLOPT_REFERER, referer.isEmpty() ? nullptr : referer.constData());

    curl_easy_setopt(Easy, CURLOPT_FOLLOWLOCATION, Client.FFollowRedirects ? 1L : 0L);
    curl_easy_setopt(Easy, CURLOPT_MAXREDIRS, long(kMaxRedirects));
    curl_easy_setopt(Easy, CURLOPT_CONNECTTIMEOUT_MS, long(Client.FConnectTimeoutMs));

    // An empty proxy also keeps libcurl from taking one from the environment.
    const QByteArray proxy = Client.FProxyHost.toUtf8();
    curl_easy_setopt(Easy, CURLOPT_PROXY, proxy.constData());
    // An empty no-proxy list likewise overrides the environment's, so no host bypasses the proxy.
    curl_easy_setopt(Easy, CURLOPT_NOPROXY, "");
    curl_easy_setopt(Easy, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
    curl_easy_setopt(Easy, CURLOPT_PROXYPORT, long(Client.FProxyPort));
    // Keeps a proxy's CONNECT answer headers out of the header callback.
    curl_easy_setopt(Easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

    // Connect-to rules are read anew for every request.
    for (const QString& rule : ServiceHosts().ConnectTo())
        ConnectTo.Add(rule.toUtf8());
    curl_easy_setopt(Easy, CURLOPT_CONNECT_TO, ConnectTo.get());

    curl_easy_setopt(Easy, CURLOPT_SHARE, Client.FCookieJar->Share());
    // An empty cookie file turns the cookie engine on without reading any file, so the shared jar
    // is used.
    curl_easy_setopt(Easy, CURLOPT_COOKIEFILE, "");
    const QByteArray caFile = Client.FCaFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(Easy, CURLOPT_CAINFO, caFile.constData());

    curl_easy_setopt(Easy, CURLOPT_HEADERFUNCTION, &TRun::OnHeader);
    curl_easy_setopt(Easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &TRun::OnBody);
    curl_easy_setopt(Easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(Easy, CURLOPT_PREREQFUNCTION, &TRun::OnConnected);
    curl_easy_setopt(Easy, CURLOPT_PREREQDATA, this);
}

// Runs the request to its end, to Close() or to the read time-out.
CURLcode THttpClient::TRun::Execute() {
    // The multi loop lets Close() from another thread and the read time-out
    // end the request within a poll interval.
    CURLcode result = CURLE_OK;
    // Set when the loop ends early. The transfer's own result is then not read and stays CURLE_OK,
    // so Outcome reports the end through FClosed or ReadTimedOut.
    bool aborted = false;
    curl_multi_add_handle(Multi, Easy);
    const auto readTimeout = std::chrono::milliseconds(Client.FReadTimeoutMs);
    for (;;) {
        int running = 0;
        curl_multi_perform(Multi, &running);
        // No transfer is left running: the request is done, whether it succeeded or failed.
        if (running == 0)
            break;
        if (Client.FClosed.load()) {
            aborted = true;
            break;
        }
        // Before a connection exists, the connect time-out governs; after it, silence longer than
        // FReadTimeoutMs ends the request.
        if (Connected && TClock::now() - LastActivity > readTimeout) {
            ReadTimedOut = true;
            aborted = true;
            break;
        }
        // Waits up to 50 ms for socket activity or a Close() wakeup.
        curl_multi_poll(Multi, nullptr, 0, 50, nullptr);
    }
    if (!aborted) {
        int left = 0;
        // Drains every message and keeps this handle's completion code.
        while (CURLMsg* msg = curl_multi_info_read(Multi, &left))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == Easy)
                result = msg->data.result;
    }
    // The handle is reused by the next Perform, so nothing may point into this run after it
    // returns.
    curl_multi_remove_handle(Multi, Easy);
    // The jar and the lists die with this call; keep no pointers into them.
    curl_easy_setopt(Easy, CURLOPT_SHARE, nullptr);
    curl_easy_setopt(Easy, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(Easy, CURLOPT_CONNECT_TO, nullptr);
    curl_easy_setopt(Easy, CURLOPT_ERRORBUFFER, nullptr);
    return result;
}

// The answer, or the error that describes how the request ended.
THttpResponse THttpClient::TRun::Outcome(CURLcode result, const QString& url) {
    // Checks run from how the loop ended, to callback failures, to libcurl's code. A close is
    // checked before anything else, so a stopped request always reports the close.
    if (Client.FClosed.load())
        throw EHttpError(QStringLiteral("Соединение закрыто"));
    if (ReadTimedOut)
        throw EReadTimeout(QStringLiteral("Превышено время ожидания ответа сервера"));
    if (Error)
        std::rethrow_exception(Error);
    if (TooLarge)
        throw EHttpError(QStringLiteral("Ответ сервера больше допустимого (%1 байт)").arg(Limit));

    char* effective = nullptr;
    if (curl_easy_getinfo(Easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        Response.EffectiveUrl = QString::fromUtf8(effective);

    // Uses libcurl's detailed buffer text when it wrote one, otherwise the generic text for the
    // code.
    const QString curlText = QString::fromUtf8(ErrorText[0] ? ErrorText : curl_easy_strerror(result));
    // A non-2xx final answer is reported as a protocol error with its Location, even if libcurl
    // failed. So is the last redirect when too many came. A 301 with following off ends here,
    // Location included.
    const bool protocolError = Response.Status > 0 && !IsSuccess(Response.Status) &&
                               (FinalHeaders || result == CURLE_TOO_MANY_REDIRECTS);
    if (protocolError)
        throw EHttpProtocolError(Response.Status, Response.ReasonText,
                                 QString::fromUtf8(Response.Header("Location")), Response.StatusLine);

    long osError = 0;
    switch (result) {
    case CURLE_OK:
        break;
    case CURLE_OPERATION_TIMEDOUT:
        throw EConnectTimeout(QStringLiteral("Сервер не отвечает: время ожидания соединения истекло"));
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        // libcurl's saved OS error picks the message; it may be 0.
        curl_easy_getinfo(Easy, CURLINFO_OS_ERRNO, &osError);
        throw ESocketError(int(osError), SocketErrorText(result, int(osError), curlText));
    case CURLE_PARTIAL_FILE:
        throw EHttpError(QStringLiteral("Соединение закрыто до конца ответа"));
    case CURLE_GOT_NOTHING:
        throw EHttpError(QStringLiteral("Сервер закрыл соединение, не ответив"));
    case CURLE_BAD_CONTENT_ENCODING:
        throw EHttpError(QStringLiteral("Не удалось распаковать ответ сервера"));
    case CURLE_PEER_FAILED_VERIFICATION:
        throw EHttpError(QStringLiteral("Сертификат сервера не прошёл проверку: %1").arg(curlText));
    case CURLE_SSL_CONNECT_ERROR:
        throw EHttpError(QStringLiteral("Не удалось установить защищённое соединение: %1").arg(curlText));
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        throw EHttpError(QStringLiteral("Неверный адрес: %1").arg(url));
    default:
        throw EHttpError(curlText);
    }
    // Catches what the earlier check skipped, such as a status of 0 when no status line arrived.
    if (!IsSuccess(Response.Status))
        throw EHttpProtocolError(Response.Status, Response.ReasonText,
                                 QString::fromUtf8(Response.Header("Location")), Response.StatusLine);
    BeginBody(); // an empty body still begins and ends
    return std::move(Response);
}

THttpResponse THttpClient::Perform(TMethod method, const QString& url, const QByteArray& postBody,
                                   const THttpHeaders& extraHeaders, THttpBodySink* sink) {
    // Stays -1 until the first status line of this request arrives.
    FLastStatus.store(-1);
    if (FClosed.load())
        throw EHttpError(QStringLiteral("Соединение закрыто"));
    if (!FEasy) {
        // libcurl set-up and both handles are made on the first request, then reused.
        InitCurl();
        FEasy = curl_easy_init();
        FMulti.store(curl_multi_init());
    }
    TRun run(*this, sink);
    run.SetUp(method, url, postBody, extraHeaders);
    return run.Outcome(run.Execute(), url);
}

std::unique_ptr<THttpClient> CreateHttpClient(bool decode) {
    auto client = std::make_unique<THttpClient>();
    client->SetDecodeBodies(decode);
    // Follows the current proxy rule; a bad port throws ESonarisError from here.
    client->ApplyProxyRule(CurrentProxyRule());
    return client;
}

std::unique_ptr<THttpClient> CreateSiteHttpClient() {
    auto client = std::make_unique<THttpClient>();
    client->SetDecodeBodies(true);
    // Site client: 25-second connect and read time-outs, with form values sent unencoded.
    client->SetConnectTimeout(25000);
    client->SetReadTimeout(25000);
    client->SetEncodeFormValues(false);
    client->ApplyProxyRule(CurrentProxyRule());
    return client;
}

} // namespace sonaris
