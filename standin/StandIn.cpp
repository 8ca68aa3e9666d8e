#include "standin/StandIn.h"

#include "core/Errors.h"
#include "core/ServiceHosts.h"
#include "standin/Internal.h"
#include "standin/ReplyWriter.h"

#include <QUrl>
#include <QUrlQuery>
#include <chrono>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace sonaris::standin {
namespace {

// A function-local static is built on first use, so registrations made during other files' static
// initialisation find it ready.
std::vector<TService>& Registry() {
    static std::vector<TService> services;
    return services;
}

// Example: "a=1&b&c=x+y%21" gives a:"1", b:"" and c:"x y!". When a key repeats, the later value
// replaces the earlier one.
QMap<QString, QString> ParseQuery(const QString& query) {
    QMap<QString, QString> out;
    for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        auto decode = [](QString s) {
            s.replace(QLatin1Char('+'), QLatin1Char(' '));
            // Plus signs become spaces before percent-decoding, so "%2B" stays a literal plus.
            return QUrl::fromPercentEncoding(s.toLatin1());
        };
        out.insert(decode(pair.left(eq < 0 ? pair.size() : eq)),
                   eq < 0 ? QString() : decode(pair.mid(eq + 1)));
    }
    return out;
}

} // namespace

const std::vector<TService>& RegisteredServices() {
    return Registry();
}

// Returns true only so the registration macro can use it to initialise a static bool.
bool RegisterService(const QString& name, THostMatcher hosts, THandler handler) {
    Registry().push_back({name, std::move(hosts), std::move(handler)});
    return true;
}

// The host name is looked up on every match, so a change in ServiceHosts applies to later
// requests.
THostMatcher HostOf(const QString& serviceHostKey) {
    return [serviceHostKey](const QString& host) {
        return host.compare(ServiceHosts().Host(serviceHostKey), Qt::CaseInsensitive) == 0;
    };
}

THostMatcher HostIn(const QStringList& hosts) {
    return [hosts](const QString& host) { return hosts.contains(host, Qt::CaseInsensitive); };
}

// The first header of that name wins, in any case. An absent header and an empty one both give an
// empty value; HasHeader tells them apart.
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
    // Lets Start stop waiting when the listen loop returns without ever running.
    std::atomic<bool> LoopEnded{false};
    std::mutex WaitLock;
    std::condition_variable WaitCv;

    TFaultBook Faults;
    // Declared after Stopping, WaitLock and WaitCv, which its pause function and stopping flag
    // refer to.
    TReplyWriter Writer{[this](std::chrono::milliseconds span) { return Pause(span); }, Stopping};

    mutable std::mutex Lock; // guards everything below
    mutable std::condition_variable RecordCv;
    std::vector<TRecordedRequest> Record;
    std::vector<TService> OwnServices;
    QMap<QString, std::shared_ptr<void>> States;

    explicit TImpl(TStandIn& owner) : Owner(owner) {}

    // Sleeps unless the server stops first; false when it stopped.
    bool Pause(std::chrono::milliseconds span) {
        std::unique_lock lock(WaitLock);
        // The predicate wait returns true once Stopping is set, so Pause gives false when it is
        // cut short.
        return !WaitCv.wait_for(lock, span, [this] { return Stopping.load(); });
    }

    TRecordedRequest ToRecord(const httplib::Request& req) const {
        TRecordedRequest r;
        r.Method = QString::fromStdString(req.method);
        // "Example.com:8080" becomes "example.com", and "[::1]:80" keeps its brackets as "[::1]".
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
        // Drops the address entries httplib puts among the headers, so the record holds only what
        // the client sent.
        for (const auto& [name, value] : req.headers)
            if (name != "LOCAL_ADDR" && name != "LOCAL_PORT" && name != "REMOTE_ADDR" &&
                name != "REMOTE_PORT")
                r.Headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
        r.Body = QByteArray::fromStdString(req.body);
        const qsizetype q = r.Target.indexOf(QLatin1Char('?'));
        if (q >= 0)
            r.Params = ParseQuery(r.Target.mid(q + 1));
        // Form fields are inserted after the query parameters, so a field wins over a query
        // parameter of the same name.
        if (r.Method == QLatin1String("POST") &&
            r.Header("Content-Type").toLower().startsWith("application/x-www-form-urlencoded")) {
            const auto form = ParseQuery(QString::fromLatin1(r.Body));
            for (auto it = form.begin(); it != form.end(); ++it)
                r.Params.insert(it.key(), it.value());
        }
        // "a=1; b" yields only a:"1", because a piece without a name and '=' is skipped.
        for (const QByteArray& c : r.Header("Cookie").split(';')) {
            const qsizetype eq = c.indexOf('=');
            if (eq > 0)
                r.Cookies.insert(QString::fromUtf8(c.left(eq).trimmed()),
                                 QString::fromUtf8(c.mid(eq + 1).trimmed()));
        }
        return r;
    }

    // Every service claiming the host, this server's own first.
    std::vector<THandler> FindHandlers(const QString& host) const {
        std::lock_guard lock(Lock);
        std::vector<THandler> handlers;
        // This server's own services come first, so they can answer before, or pass to, the
        // registered ones.
        for (const auto& s : OwnServices)
            if (s.Hosts(host))
                handlers.push_back(s.Handler);
        for (const auto& s : Registry())
            if (s.Hosts(host))
                handlers.push_back(s.Handler);
        return handlers;
    }

    // The rule "sid" needs only the cookie to be present, while "sid=42" also needs its exact
    // value.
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
        // Control requests are neither recorded nor faulted; their plan stays the default.
        if (record.Host == kControlHost) {
            AnswerControl(Owner, record, reply);
        } else {
            {
                std::lock_guard lock(Lock);
                Record.push_back(record);
            }
            RecordCv.notify_all();
            plan = Faults.PlanFor(record);
            // If Stop ends the delay, the request gets a bare 503 and nothing is written.
            if (plan.DelayMs > 0 && !Pause(std::chrono::milliseconds(plan.DelayMs))) {
                res.status = 503;
                return;
            }
            Answer(record, plan, reply);
        }
        Writer.Write(record, plan, reply, res);
    }

    void Answer(const TRecordedRequest& record, const TPlan& plan, TReply& reply) {
        // The order gives precedence: a missing cookie beats a redirect, which beats a forced
        // status, which beats the services.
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
        } else {
            // Starting with Pass set means that having no handler at all falls through to the 404
            // below.
            reply.Pass = true;
            for (const THandler& handler : FindHandlers(record.Host)) {
                // Each handler starts from an empty reply, so nothing a passing handler set
                // reaches the next one.
                reply = TReply();
                handler(Owner, record, reply);
                if (!reply.Pass)
                    break;
            }
            if (reply.Pass) {
                reply = TReply();
                reply.Status = 404;
                reply.SetText(QStringLiteral("Нет сервиса для узла %1").arg(record.Host));
            }
        }
        // The plan's cookies are added to whichever reply was chosen, including the 403 and the
        // 404.
        for (const QString& c : plan.SetCookies)
            reply.Headers.append({"Set-Cookie", c.toUtf8()});
    }
};

TStandIn::TStandIn() : FImpl(std::make_unique<TImpl>(*this)) {
    auto& server = FImpl->Server;
    server.new_task_queue = [] { return new httplib::ThreadPool(48); };
    server.set_keep_alive_timeout(1);
    // Headers and body go out in separate writes; without this Nagle holds the second.
    server.set_tcp_nodelay(true);
    // Request bodies may be at most 64 MiB.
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

// Calling it again while the server runs does nothing.
void TStandIn::Start(int port) {
    if (Running())
        return;
    auto& impl = *FImpl;
    impl.Stopping.store(false);
    // Port 0 returns whatever port was chosen; an explicit port gives itself on success and -1 on
    // failure.
    const int bound = port == 0 ? impl.Server.bind_to_any_port("127.0.0.1")
                                : (impl.Server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0)
        throw ESonarisError(QStringLiteral("Не удалось открыть порт %1 на 127.0.0.1").arg(port));
    impl.Port = bound;
    impl.LoopEnded.store(false);
    // The thread captures impl by reference; the destructor calls Stop, which joins the thread
    // before TImpl goes away.
    impl.Listener = std::thread([&impl] {
        impl.Server.listen_after_bind();
        impl.LoopEnded.store(true);
    });
    // stop() ignores a server whose loop has not begun, so wait for it.
    while (!impl.Server.is_running() && !impl.LoopEnded.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Does nothing if the server was never started. Once the join is done, Running gives false.
void TStandIn::Stop() {
    auto& impl = *FImpl;
    if (!impl.Listener.joinable())
        return;
    {
        // Stopping is set under WaitLock, so a Pause between its check and its wait cannot miss
        // the notify.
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
    FImpl->Faults.Add(fault);
}

void TStandIn::ClearFaults() {
    FImpl->Faults.Clear();
}

// Returns a copy, so callers can read it while new requests are being recorded.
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

// Counts every record kept since the last ClearRequests, and returns false when the timeout
// expires first.
bool TStandIn::WaitForRequests(int count, int timeoutMs) const {
    std::unique_lock lock(FImpl->Lock);
    return FImpl->RecordCv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return int(FImpl->Record.size()) >= count; });
}

void TStandIn::AddService(const QString& name, THostMatcher matcher, THandler handler) {
    std::lock_guard lock(FImpl->Lock);
    FImpl->OwnServices.push_back({name, std::move(matcher), std::move(handler)});
}

// make runs at most once per key, under Lock, so concurrent callers get the same object. This also
// means make must not call server methods that take Lock.
std::shared_ptr<void> TStandIn::State(const QString& key,
                                      const std::function<std::shared_ptr<void>()>& make) {
    std::lock_guard lock(FImpl->Lock);
    auto& slot = FImpl->States[key];
    if (!slot)
        slot = make();
    return slot;
}

} // namespace sonaris::standin
