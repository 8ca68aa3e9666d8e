/*
 * Serves a file-sharing site that makes a client log in and wait before it can download. A POST to
 * /login with the right login and password sets a session cookie. /file/N with that cookie issues
 * a ticket and shows a download link. /get/N with the same cookie and ticket returns generated
 * bytes once the wait is over. The sessions, tickets and wait live in one object the server keeps
 * under the key "share", shared by all requests and guarded by its mutex.
 */
#include "standin/share/ShareSite.h"

#include <QDateTime>
#include <QMap>
#include <mutex>

namespace sonaris::standin {
namespace {

// Valid file numbers are 1 to 20.
constexpr int kFileCount = 20;
const QString kSessionCookie = QStringLiteral("share_session");

struct TShareState {
    std::mutex Lock;
    // The wait is in seconds. It is changed by SetShareWait and applies to tickets issued after
    // the change.
    int Wait = 3;
    // One counter serves both sessions and tickets. A login followed by a page view gives "s1" and
    // then "t2".
    int Issued = 0;
    QStringList Sessions;
    // Ticket: the session it was given to and when the wait is over.
    QMap<QString, QPair<QString, qint64>> Tickets;
};

// The factory runs only when no state is stored under "share" yet. The cast relies on that key
// holding a TShareState.
std::shared_ptr<TShareState> StateOf(TStandIn& server) {
    return std::static_pointer_cast<TShareState>(
        server.State(QStringLiteral("share"), [] { return std::make_shared<TShareState>(); }));
}

// "/file/7" gives 7. "/file/0", "/file/21" and "/file/7x" all give 0, which callers treat as no
// match.
int FileNumber(const QString& path, const QString& prefix) {
    if (!path.startsWith(prefix))
        return 0;
    bool ok = false;
    const int number = path.mid(prefix.size()).toInt(&ok);
    return ok && number >= 1 && number <= kFileCount ? number : 0;
}

// Wrong credentials still get status 200, with an ERROR body and no cookie.
void LogIn(TShareState& state, const TRecordedRequest& request, TReply& reply) {
    if (request.Param(QStringLiteral("login")) != kShareLogin ||
        request.Param(QStringLiteral("password")) != kSharePassword) {
        reply.SetText(QStringLiteral("<result>ERROR</result>"));
        return;
    }
    std::lock_guard lock(state.Lock);
    const QString session = QStringLiteral("s%1").arg(++state.Issued);
    state.Sessions << session;
    reply.SetHeader("Set-Cookie", QStringLiteral("%1=%2; path=/").arg(kSessionCookie, session).toLatin1());
    reply.SetText(QStringLiteral("<result>OK</result>"));
}

void FilePage(TShareState& state, const TRecordedRequest& request, int number, TReply& reply) {
    // A request without the cookie gets an empty session, which is never issued, so it sees the
    // login prompt.
    const QString session = request.Cookies.value(kSessionCookie);
    std::lock_guard lock(state.Lock);
    QString body = QStringLiteral("<html><head><title>Файлообменник</title></head><body>\n"
                                  "<h1 class=\"name\">%1</h1>\n<p>Размер: %2 байт</p>\n")
                       .arg(ShareFileName(number))
                       .arg(ShareFileSize(number));
    if (!state.Sessions.contains(session)) {
        body += QStringLiteral("<p class=\"login\">Войдите, чтобы скачать файл</p>\n");
    } else {
        const QString ticket = QStringLiteral("t%1").arg(++state.Issued);
        // The ticket is tied to the session and becomes valid Wait × 1000 ms from now.
        state.Tickets.insert(ticket, {session, QDateTime::currentMSecsSinceEpoch() + state.Wait * 1000LL});
        body += QStringLiteral("<p>Подождите <span id=\"wait\">%1</span> с</p>\n"
                               "<a id=\"download\" href=\"http://%2/get/%3?t=%4\">Скачать</a>\n")
                    .arg(state.Wait)
                    .arg(kShareHost)
                    .arg(number)
                    .arg(ticket);
    }
    reply.SetText(body + QStringLiteral("</body></html>\n"));
}

void File(TShareState& state, const TRecordedRequest& request, int number, TReply& reply) {
    {
        std::lock_guard lock(state.Lock);
        const auto ticket = state.Tickets.constFind(request.Param(QStringLiteral("t")));
        // The ticket must exist, carry the same session cookie as the one it was issued to, and be
        // past its ready time. Anything else gets a 403.
        const bool allowed = ticket != state.Tickets.constEnd() &&
                             ticket->first == request.Cookies.value(kSessionCookie) &&
                             QDateTime::currentMSecsSinceEpoch() >= ticket->second;
        if (!allowed) {
            reply.Status = 403;
            reply.SetText(QStringLiteral("Ссылка недействительна или время ожидания не вышло"));
            return;
        }
    }
    // The body is generated from the file's size and its number as the seed. This happens after
    // the lock is released, because it touches no shared state.
    reply.SetGenerated(ShareFileSize(number), static_cast<std::uint32_t>(number));
    reply.ContentType = "application/octet-stream";
    reply.AcceptRanges = true;
    reply.SetHeader("ETag", QStringLiteral("\"share%1\"").arg(number).toLatin1());
}

// Routes are tried in order: login only for POST, then file pages, then downloads, and anything
// else gets a 404.
void AnswerShare(TStandIn& server, const TRecordedRequest& request, TReply& reply) {
    const auto state = StateOf(server);
    if (request.Path == QLatin1String("/login") && request.Method == QLatin1String("POST"))
        return LogIn(*state, request, reply);
    if (const int number = FileNumber(request.Path, QStringLiteral("/file/")))
        return FilePage(*state, request, number, reply);
    if (const int number = FileNumber(request.Path, QStringLiteral("/get/")))
        return File(*state, request, number, reply);
    reply.Status = 404;
    reply.SetText(QStringLiteral("Нет такой страницы"));
}

SONARIS_STANDIN_SERVICE(Share, HostIn({kShareHost}), AnswerShare);

} // namespace

QString ShareFileName(int number) {
    return QStringLiteral("Файл %1.bin").arg(number);
}

// File 5 is 55000 bytes.
qint64 ShareFileSize(int number) {
    return 50000 + number * 1000;
}

// Links to the file's page, not to the download.
QString ShareFileLink(int number) {
    return QStringLiteral("http://%1/file/%2").arg(kShareHost).arg(number);
}

void SetShareWait(TStandIn& server, int seconds) {
    const auto state = StateOf(server);
    std::lock_guard lock(state->Lock);
    state->Wait = seconds;
}

} // namespace sonaris::standin
