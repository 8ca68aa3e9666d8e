#include "standin/StandIn.h"

#include "core/Errors.h"
#include "core/ServiceHosts.h"
#include "standin/Internal.h"

#include <QUrl>
#include <QUrlQuery>
#include <chrono>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace sonaris::standin {
namespace {

std::vector<TService>& Registry() {
    static std::vector<TService> services;
    return services;
}

QMap<QString, QString> ParseQuery(const QString& query) {
    QMap<QString, QString> out;
    for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        auto decode = [](QString s) {
            s.replace(QLatin1Char('+'), QLatin1Char(' '));
            return QUrl::fromPercentEncoding(s.toLatin1());
        };
        out.insert(decode(pair.left(eq < 0 ? pair.size() : eq)),
                   eq < 0 ? QString() : decode(pair.mid(eq + 1)));
    }
    return out;
}

// The effects of every fault that matched one request.
struct TPlan {
    int DelayMs = 0;
    std::int64_t BytesPerSecond = 0;
    int ChunkDelayMs = 0;
    std::int64_t CutAfterBytes = -1;
    int Status = 0;
    bool IgnoreRange = false;
    bool NoContentLength = false;
    TBodyEncoding Encoding = TBodyEncoding::None;
    QString RedirectTo;
    int RedirectStatus = 302;
    QStringList SetCookies;
    QString RequireCookie;
};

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

} // namespace

const std::vector<TService>& RegisteredServices() {
    return Registry();
}

bool RegisterService(const QString& name, THostMatcher hosts, THandler handler) {
    Registry().push_back({name, std::move(hosts), std::move(handler)});
    return true;
}

THostMatcher HostOf(const QString& serviceHostKey) {
    return [serviceHostKey](const QString& host) {
        return host.compare(ServiceHosts().Host(serviceHostKey), Qt::CaseInsensitive) == 0;
    };
}

THostMatcher HostIn(const QStringList& hosts) {
    return [hosts](const QString& host) { return hosts.contains(host, Qt::CaseInsensitive); };
}

QByteArray TRecordedRequest::Header(const QByteArray& name) const {
    for (const auto& h : Headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

bool TRecordedRequest::HasHeader(const QByteArray& name) const {
    for (const auto& h : Headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TRecordedRequest::Param(const QString& name) const {
    return Params.value(name);
}

struct TStandIn::TImpl {
    TStandIn& Owner;
    httplib::Server Server;
    std::thread Listener;
    int Port = 0;
    std::atomic<bool> Stopping{false};
    std::atomic<bool> LoopEnded{false};
    std::mutex WaitLock;
    std::condition_variable WaitCv;

    mutable std::mutex Lock; // guards everything below
    mutable std::condition_variable RecordCv;
    std::vector<TRecordedRequest> Record;
    std::vector<TFault> Faults;
    std::vector<TService> OwnServices;
    QMap<QString, std::shared_ptr<void>> States;

    explicit TImpl(TStandIn& owner) : Owner(owner) {}

    // Sleeps unless the server stops first; false when it stopped.
    bool Pause(std::chrono::milliseconds span) {
        std::unique_lock lock(WaitLock);
        return !WaitCv.wait_for(lock, span, [this] { return Stopping.load(); });
    }

    TRecordedRequest ToRecord(const httplib::Request& req) const {
        TRecordedRequest r;
        r.Method = QString::fromStdString(req.method);
        QString host = QString::fromStdString(req.get_header_value("Host")).toLower();
        if (host.startsWith(QLatin1Char('['))) {
            host = host.left(host.indexOf(QLatin1Char(']')) + 1);
        } else if (host.contains(QLatin1Char(':'))) {
            host = host.left(host.indexOf(QLatin1Char(':')));
        }
        r.Host = host;
        r.Target = QString::fromStdString(req.target);
        r.Path = QString::fromStdString(req.path);
        r.Version = QString::fromStdString(req.version);
        for (const auto& [name, value] : req.headers)
            if (name != "LOCAL_ADDR" && name != "LOCAL_PORT" && name != "REMOTE_ADDR" &&
                name != "REMOTE_PORT")
                r.Headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
        r.Body = QByteArray::fromStdString(req.body);
        const qsizetype q = r.Target.indexOf(QLatin1Char('?'));
        if (q >= 0)
            r.Params = ParseQuery(r.Target.mid(q + 1));
        if (r.Method == QLatin1String("POST") &&
            r.Header("Content-Type").toLower().startsWith("application/x-www-form-urlencoded")) {
            const auto form = ParseQuery(QString::fromLatin1(r.Body));
            for (auto it = form.begin(); it != form.end(); ++it)
                r.Params.insert(it.key(), it.value());
        }
        for (const QByteArray& c : r.Header("Cookie").split(';')) {
            const qsizetype eq = c.indexOf('=');
            if (eq > 0)
                r.Cookies.insert(QString::fromUtf8(c.left(eq).trimmed()),
                                 QString::fromUtf8(c.mid(eq + 1).trimmed()));
        }
        return r;
    }

    TPlan PlanFor(const TRecordedRequest& r) {
        TPlan plan;
        std::lock_guard lock(Lock);
        bool first[14];
        std::fill(std::begin(first), std::end(first), true);
        // The first matching fault that sets an effect wins it.
        auto take = [&](int slot, bool has) {
            if (!has || !first[slot])
                return false;
            first[slot] = false;
            return true;
        };
        for (auto it = Faults.begin(); it != Faults.end();) {
            TFault& f = *it;
            const bool hostOk = f.Host.isEmpty() || f.Host.compare(r.Host, Qt::CaseInsensitive) == 0;
            if (!hostOk || !r.Path.startsWith(f.PathPrefix) || f.Times == 0) {
                ++it;
                continue;
            }
            if (take(0, f.DelayMs > 0))
                plan.DelayMs = f.DelayMs;
            if (take(1, f.BytesPerSecond > 0))
                plan.BytesPerSecond = f.BytesPerSecond;
            if (take(2, f.ChunkDelayMs > 0))
                plan.ChunkDelayMs = f.ChunkDelayMs;
            if (take(3, f.CutAfterBytes >= 0))
                plan.CutAfterBytes = f.CutAfterBytes;
            if (take(4, f.Status > 0))
                plan.Status = f.Status;
            if (take(5, f.IgnoreRange))
                plan.IgnoreRange = true;
            if (take(6, f.NoContentLength))
                plan.NoContentLength = true;
            if (take(7, f.Encoding != TBodyEncoding::None))
                plan.Encoding = f.Encoding;
            if (take(8, !f.RedirectTo.isEmpty())) {
                plan.RedirectTo = f.RedirectTo;
                plan.RedirectStatus = f.RedirectStatus;
            }
            plan.SetCookies += f.SetCookies;
            if (take(9, !f.RequireCookie.isEmpty()))
                plan.RequireCookie = f.RequireCookie;
            if (f.Times > 0 && --f.Times == 0) {
                it = Faults.erase(it);
                continue;
            }
            ++it;
        }
        return plan;
    }

    THandler FindHandler(const QString& host) const {
        std::lock_guard lock(Lock);
        for (const auto& s : OwnServices)
            if (s.Hosts(host))
                return s.Handler;
        for (const auto& s : Registry())
            if (s.Hosts(host))
                return s.Handler;
        return {};
    }

    static bool HasCookie(const TRecordedRequest& r, const QString& rule) {
        const qsizetype eq = rule.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? rule : rule.left(eq);
        return r.Cookies.contains(name) && (eq < 0 || r.Cookies.value(name) == rule.mid(eq + 1));
    }

    void Serve(const httplib::Request& req, httplib::Response& res) {
        // The server answers ranges itself; ours decide per service and fault.
        const_cast<httplib::Request&>(req).ranges.clear();
        const TRecordedRequest record = ToRecord(req);
        TReply reply;
        TPlan plan;
        if (record.Host == kControlHost) {
            AnswerControl(Owner, record, reply);
        } else {
            {
                std::lock_guard lock(Lock);
                Record.push_back(record);
            }
            RecordCv.notify_all();
            plan = PlanFor(record);
            if (plan.DelayMs > 0 && !Pause(std::chrono::milliseconds(plan.DelayMs))) {
                res.status = 503;
                return;
            }
            Answer(record, plan, reply);
        }
        Write(record, plan, reply, res);
    }

    void Answer(const TRecordedRequest& record, const TPlan& plan, TReply& reply) {
        if (!plan.RequireCookie.isEmpty() && !HasCookie(record, plan.RequireCookie)) {
            reply.Status = 403;
            reply.SetText(QStringLiteral("Нет нужного cookie"));
        } else if (!plan.RedirectTo.isEmpty()) {
            reply.Status = plan.RedirectStatus;
            reply.SetHeader("Location", plan.RedirectTo.toUtf8());
            reply.SetText(QStringLiteral("Перенаправление"));
        } else if (plan.Status > 0) {
            reply.Status = plan.Status;
            reply.SetText(QStringLiteral("Ответ %1").arg(plan.Status));
        } else if (const THandler handler = FindHandler(record.Host)) {
            handler(Owner, record, reply);
        } else {
            reply.Status = 404;
            reply.SetText(QStringLiteral("Нет сервиса для узла %1").arg(record.Host));
        }
        for (const QString& c : plan.SetCookies)
            reply.Headers.append({"Set-Cookie", c.toUtf8()});
    }

    void Write(const TRecordedRequest& record, const TPlan& plan, TReply& reply, httplib::Response& res) {
        // The server closes an HTTP/1.0 connection after its answer, and a body
        // without a length ends with the connection: say so, or the client
        // sends its next request on a connection about to close.
        const bool http10 = record.Version == QLatin1String("HTTP/1.0") &&
                            record.Header("Connection").compare("keep-alive", Qt::CaseInsensitive) != 0;
        if (http10 || plan.NoContentLength)
            reply.SetHeader("Connection", "close");
        std::int64_t total = reply.Length();
        std::int64_t first = 0, length = total;
        const QByteArray range = record.Header("Range");
        if (reply.AcceptRanges && reply.Status == 200) {
            reply.SetHeader("Accept-Ranges", "bytes");
            std::int64_t a = 0, b = 0;
            if (!range.isEmpty() && !plan.IgnoreRange) {
                if (ParseRange(range, total, a, b)) {
                    reply.Status = 206;
                    first = a;
                    length = b - a + 1;
                    reply.SetHeader("Content-Range",
                                    QStringLiteral("bytes %1-%2/%3").arg(a).arg(b).arg(total).toLatin1());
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
            Fill(reply, first, plain.data(), length);
            auto packed = std::make_shared<QByteArray>(Compress(plain, plan.Encoding));
            reply.SetHeader("Content-Encoding", plan.Encoding == TBodyEncoding::Gzip ? "gzip" : "deflate");
            length = packed->size();
            first = 0;
            body = [packed](std::int64_t off, char* out, std::int64_t n) {
                std::memcpy(out, packed->constData() + off, size_t(n));
            };
        } else {
            auto shared = std::make_shared<TReply>(std::move(reply));
            body = [shared, first](std::int64_t off, char* out, std::int64_t n) {
                Fill(*shared, first + off, out, n);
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
            res.set_content_provider(size_t(length), type,
                                     [provider](size_t offset, size_t, httplib::DataSink& sink) {
                                         return provider(offset, sink);
                                     });
        } else {
            res.set_content(std::string(), type);
        }
    }

    static void Fill(const TReply& reply, std::int64_t offset, char* out, std::int64_t n) {
        if (reply.GeneratedLength >= 0 && reply.Generator)
            reply.Generator(offset, out, n);
        else
            std::memcpy(out, reply.Body.constData() + offset, size_t(n));
    }

    bool Provide(const std::function<void(std::int64_t, char*, std::int64_t)>& body, const TPlan& plan,
                 std::int64_t length, std::int64_t offset, httplib::DataSink& sink) {
        if (offset >= length) {
            // Without a length only the closed connection tells the body is over.
            if (plan.NoContentLength)
                return false;
            sink.done();
            return true;
        }
        if (Stopping.load())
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
        if (waitMs > 0 && !Pause(std::chrono::milliseconds(waitMs)))
            return false;
        return true;
    }
};

TStandIn::TStandIn() : FImpl(std::make_unique<TImpl>(*this)) {
    auto& server = FImpl->Server;
    server.new_task_queue = [] { return new httplib::ThreadPool(48); };
    server.set_keep_alive_timeout(1);
    // Headers and body go out in separate writes; without this Nagle holds the second.
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(64u << 20);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { FImpl->Serve(req, res); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);
    server.Patch(".*", handler);
}

TStandIn::~TStandIn() {
    Stop();
}

void TStandIn::Start(int port) {
    if (Running())
        return;
    auto& impl = *FImpl;
    impl.Stopping.store(false);
    const int bound = port == 0 ? impl.Server.bind_to_any_port("127.0.0.1")
                                : (impl.Server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0)
        throw ESonarisError(QStringLiteral("Не удалось открыть порт %1 на 127.0.0.1").arg(port));
    impl.Port = bound;
    impl.LoopEnded.store(false);
    impl.Listener = std::thread([&impl] {
        impl.Server.listen_after_bind();
        impl.LoopEnded.store(true);
    });
    // stop() ignores a server whose loop has not begun, so wait for it.
    while (!impl.Server.is_running() && !impl.LoopEnded.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TStandIn::Stop() {
    auto& impl = *FImpl;
    if (!impl.Listener.joinable())
        return;
    {
        std::lock_guard lock(impl.WaitLock);
        impl.Stopping.store(true);
    }
    impl.WaitCv.notify_all();
    impl.Server.stop();
    impl.Listener.join();
    impl.Port = 0;
}

bool TStandIn::Running() const {
    return FImpl->Listener.joinable();
}
int TStandIn::Port() const {
    return FImpl->Port;
}
QString TStandIn::BaseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(Port());
}
QString TStandIn::ConnectToAll() const {
    return QStringLiteral("::127.0.0.1:%1").arg(Port());
}

void TStandIn::AddFault(const TFault& fault) {
    std::lock_guard lock(FImpl->Lock);
    FImpl->Faults.push_back(fault);
}

void TStandIn::ClearFaults() {
    std::lock_guard lock(FImpl->Lock);
    FImpl->Faults.clear();
}

std::vector<TRecordedRequest> TStandIn::Requests() const {
    std::lock_guard lock(FImpl->Lock);
    return FImpl->Record;
}

std::vector<TRecordedRequest> TStandIn::RequestsTo(const QString& host) const {
    std::vector<TRecordedRequest> out;
    for (auto& r : Requests())
        if (r.Host.compare(host, Qt::CaseInsensitive) == 0)
            out.push_back(r);
    return out;
}

void TStandIn::ClearRequests() {
    std::lock_guard lock(FImpl->Lock);
    FImpl->Record.clear();
}

bool TStandIn::WaitForRequests(int count, int timeoutMs) const {
    std::unique_lock lock(FImpl->Lock);
    return FImpl->RecordCv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return int(FImpl->Record.size()) >= count; });
}

void TStandIn::AddService(const QString& name, THostMatcher matcher, THandler handler) {
    std::lock_guard lock(FImpl->Lock);
    FImpl->OwnServices.push_back({name, std::move(matcher), std::move(handler)});
}

std::shared_ptr<void> TStandIn::State(const QString& key,
                                      const std::function<std::shared_ptr<void>()>& make) {
    std::lock_guard lock(FImpl->Lock);
    auto& slot = FImpl->States[key];
    if (!slot)
        slot = make();
    return slot;
}

} // namespace sonaris::standin
