// The site and its login host, answering from the demo catalogue.

#include "core/Encoding.h"
#include "core/ServiceHosts.h"
#include "core/WebEncoders.h"
#include "standin/StandIn.h"
#include "standin/demo/DemoCatalogue.h"
#include "standin/vk/VkPages.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <mutex>

namespace sonaris::standin {
namespace {

// Rows per page for both searches and the audio lists; the last-page offset in AnswerAudioList is
// a multiple of it.
constexpr int kPageSize = 100;

// Who logged in on this server: session identifier -> user id.
struct TVkSessions {
    std::mutex Lock;
    QHash<QString, int> Users;
    int Issued = 0;

    // Hashes "<user>:<counter>" with MD5 into 32 hex digits; the counter rises with every login,
    // so the same user logging in twice gets two different identifiers, and both stay in Users.
    QString Open(int userId) {
        std::lock_guard lock(Lock);
        const QByteArray seed = QByteArray::number(userId) + ':' + QByteArray::number(++Issued);
        const QString id =
            QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Md5).toHex());
        Users.insert(id, userId);
        return id;
    }
    // The user of the request's login cookie, 0 for none.
    int UserOf(const TRecordedRequest& request) {
        std::lock_guard lock(Lock);
        // A missing cookie, or an identifier this server did not issue, finds no entry and gives
        // 0.
        return Users.value(request.Cookies.value(QStringLiteral("remixsid")), 0);
    }
};

TVkSessions& Sessions(TStandIn& server) {
    // One TVkSessions per server, made on first use under the key "vk.sessions"; the cast relies
    // on that key holding nothing else.
    auto state = server.State(QStringLiteral("vk.sessions"), [] { return std::make_shared<TVkSessions>(); });
    return *std::static_pointer_cast<TVkSessions>(state);
}

// The login form's fields: percent-encoded code page 1251, as the site's own form sends them.
QString FormField(const QByteArray& body, const QByteArray& name) {
    // Takes the first pair whose name matches exactly, the "=" keeping "email" from matching a
    // longer name; a missing field, or one that fails to decode, yields an empty string.
    for (const QByteArray& pair : body.split('&')) {
        if (pair.startsWith(name + '=')) {
            bool ok = false;
            const QByteArray bytes = UrlDecodeBytes(pair.mid(name.size() + 1), &ok);
            return ok ? FromCp1251(bytes) : QString();
        }
    }
    return QString();
}

void AnswerLogin(const TRecordedRequest& request, TReply& reply, TStandIn& server) {
    const TDemoAccount& account = TDemoCatalogue::Instance().Account();
    // Only act=login is a login; any other request on this host gets a plain-text 404.
    if (request.Param(QStringLiteral("act")) != QStringLiteral("login")) {
        reply.Status = 404;
        reply.SetText(QStringLiteral("Not found"), "text/plain; charset=utf-8");
        return;
    }
    const QString email = FormField(request.Body, "email");
    const QString password = FormField(request.Body, "pass");
    // The address matches in any letter case, the password only exactly.
    if (email.compare(account.Email, Qt::CaseInsensitive) != 0 || password != account.Password) {
        // Unknown address and wrong password look the same from outside.
        reply.Status = 302;
        // The failed address goes back in the redirect, percent-encoded as UTF-8 although the form
        // sent it in code page 1251.
        reply.SetHeader("Location", ("http://" + ServiceHosts().Host(hkVKSite) +
                                     "/login.php?m=1&email=" + UrlEncode(email.toUtf8()))
                                        .toLatin1());
        reply.SetText(QString(), "text/html; charset=windows-1251");
        return;
    }
    reply.SetText(LoginAnswer(Sessions(server).Open(account.UserId)), "text/html; charset=windows-1251");
}

// A page of at most kPageSize items starting at offset.
template <class T> std::vector<const T*> PageOf(const std::vector<const T*>& all, qint64 offset) {
    std::vector<const T*> page;
    // An offset below zero, or at or past the end, gives an empty page; otherwise the page holds
    // up to kPageSize items, so 230 items from offset 200 give 30.
    if (offset < 0 || offset >= qint64(all.size())) {
        return page;
    }
    const auto from = all.begin() + offset;
    page.assign(from, from + std::min<qint64>(kPageSize, qint64(all.end() - from)));
    return page;
}

void AnswerSearch(const TRecordedRequest& request, TReply& reply, int user) {
    const TDemoCatalogue& demo = TDemoCatalogue::Instance();
    const QString query = request.Param(QStringLiteral("c[q]"));
    const QString section = request.Param(QStringLiteral("c[section]"));
    // A missing or non-numeric offset parses as 0, the first page.
    const qint64 offset = request.Param(QStringLiteral("offset")).toLongLong();
    QString text;
    // Without a session the answer asks the visitor to log in; section video searches videos, and
    // every other section, or none, searches audio.
    if (user == 0) {
        text = LoggedOutSearchAnswer();
    } else if (section == QStringLiteral("video")) {
        const auto found = demo.SearchVideo(query);
        text = VideoSearchAnswer(qint64(found.size()), PageOf(found, offset));
    } else {
        const auto found = demo.SearchAudio(query);
        text = AudioSearchAnswer(qint64(found.size()), PageOf(found, offset));
    }
    // Posts are read in the character set the answer names.
    reply.SetText(text, "text/html; charset=utf-8");
}

// The user a list address names: "id=0" (or none) is the logged-in user.
int ListUser(const TRecordedRequest& request, int user) {
    bool ok = false;
    const int id = request.Param(QStringLiteral("id")).toInt(&ok);
    // An id that is missing, not a number or 0 falls back to the logged-in user.
    return ok && id != 0 ? id : user;
}

void AnswerAudioList(const TRecordedRequest& request, TReply& reply, int user) {
    const auto all = user == 0 ? std::vector<const TDemoUpload*>()
                               : TDemoCatalogue::Instance().UserAudio(ListUser(request, user));
    qint64 offset = std::max<qint64>(0, request.Param(QStringLiteral("offset")).toLongLong());
    // Past the end the site serves its last page again, under that page's offset.
    if (!all.empty() && offset >= qint64(all.size())) {
        // 230 uploads and offset 500 give (229 / 100) * 100 = 200, so the page shows the last 30
        // rows and says it starts at 200; an offset inside the list, such as 150, is kept as it
        // is.
        offset = (qint64(all.size()) - 1) / kPageSize * kPageSize;
    } else if (all.empty()) {
        offset = 0;
    }
    SetPageText(reply, AudioListPage(int(offset), PageOf(all, offset)));
}

void AnswerFriends(TReply& reply, int user) {
    const TDemoCatalogue& demo = TDemoCatalogue::Instance();
    SetPageText(reply,
                FriendsAnswer(user == demo.Account().UserId ? demo.Friends() : std::vector<TDemoFriend>()));
}

void AnswerVideoList(const TRecordedRequest& request, TReply& reply, int user) {
    const auto videos = user == 0 ? std::vector<const TDemoVideo*>()
                                  : TDemoCatalogue::Instance().UserVideo(ListUser(request, user));
    SetPageText(reply, VideoListPage(videos));
}

bool AnswerVideoPage(const TRecordedRequest& request, TReply& reply) {
    // Both numbers must be all digits and the path must match whole; the first is the owner, the
    // second the video id.
    static const QRegularExpression pagePath(QStringLiteral("^/video(\\d+)_(\\d+)$"));
    const QRegularExpressionMatch m = pagePath.match(request.Path);
    if (!m.hasMatch()) {
        return false;
    }
    const TDemoVideo* video =
        TDemoCatalogue::Instance().FindVideo(m.captured(1).toInt(), m.captured(2).toInt());
    // Returns false for a path that does not match or a video not in the catalogue, and AnswerSite
    // then answers 404.
    if (!video) {
        return false;
    }
    SetPageText(reply, VideoPage(*video));
    return true;
}

void AnswerSite(TStandIn& server, const TRecordedRequest& request, TReply& reply) {
    // The session is looked up once for every path, but only the search and the three list pages
    // use it.
    const int user = Sessions(server).UserOf(request);
    const QString& path = request.Path;
    // The search answers only POST, while the other paths take any method; a video page is tried
    // only after every fixed path.
    if (path == QStringLiteral("/gsearch.php") && request.Method == QStringLiteral("POST")) {
        AnswerSearch(request, reply, user);
    } else if (path == QStringLiteral("/audio.php")) {
        AnswerAudioList(request, reply, user);
    } else if (path == QStringLiteral("/friends.php")) {
        AnswerFriends(reply, user);
    } else if (path == QStringLiteral("/video.php")) {
        AnswerVideoList(request, reply, user);
    } else if (!AnswerVideoPage(request, reply)) {
        reply.Status = 404;
        SetPageText(reply, QStringLiteral("<html><body>Страница не найдена</body></html>"));
    }
}

// An HTTP/1.0 request (every form post) gets its connection closed after the
// answer; saying so keeps the client from sending its next request on it.
void SayClose(const TRecordedRequest& request, TReply& reply) {
    if (request.Version == QStringLiteral("HTTP/1.0") &&
        request.Header("Connection").compare("keep-alive", Qt::CaseInsensitive) != 0) {
        reply.SetHeader("Connection", "close");
    }
}

} // namespace

SONARIS_STANDIN_SERVICE(VkLogin, HostOf(hkVKLogin),
                        [](TStandIn& server, const TRecordedRequest& q, TReply& r) {
                            AnswerLogin(q, r, server);
                            // Runs after the answer is built, so the close header is added to the
                            // finished reply.
                            SayClose(q, r);
                        });

SONARIS_STANDIN_SERVICE(VkSite, HostOf(hkVKSite), [](TStandIn& server, const TRecordedRequest& q, TReply& r) {
    AnswerSite(server, q, r);
    SayClose(q, r);
});

} // namespace sonaris::standin
