/*
 * Keeps cookies in a libcurl share, so every easy handle attached to it, on any thread, uses one
 * store. The share is made once, on first need, with mutexes as its lock callbacks. Adding,
 * listing and clearing cookies go through a short-lived easy handle on that share. AddCookie
 * writes one Netscape cookie-file line, and CookieHeaderFor filters the listed lines by domain,
 * expiry and path.
 */
#include "net/CookieJar.h"

#include "net/CurlGlobal.h"

#include <QDateTime>
#include <curl/curl.h>

namespace sonaris {

// libcurl calls these lock callbacks with the jar as user data; every access, shared or not, takes
// the mutex for its kind exclusively.
struct TCookieJarLocking {
    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<const TCookieJar*>(self)->FLocks[Index(data)].lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<const TCookieJar*>(self)->FLocks[Index(data)].unlock();
    }
    // Masks the lock kind into one of the eight mutexes in FLocks.
    static int Index(curl_lock_data data) { return static_cast<int>(data) & 7; }
};

namespace {

// A short-lived handle on the jar's share, for adding and listing cookies.
class TJarHandle {
public:
    // The empty cookie file turns on the handle's cookie engine without reading any file, which
    // the cookie-list option and cookie-list info both need.
    explicit TJarHandle(void* share) : FEasy(curl_easy_init()) {
        curl_easy_setopt(FEasy, CURLOPT_SHARE, share);
        curl_easy_setopt(FEasy, CURLOPT_COOKIEFILE, "");
    }
    ~TJarHandle() { curl_easy_cleanup(FEasy); }
    CURL* operator*() const { return FEasy; }

private:
    CURL* FEasy;
};

// Seconds since 1970 for an "expires" date as servers write it; 0 when unreadable.
qint64 ParseCookieDate(QString text) {
    // Dashes become spaces and GMT or UTC becomes a +0000 offset, so dashed forms with a named
    // zone fit the RFC 2822 parser.
    text.replace(QLatin1Char('-'), QLatin1Char(' '));
    text.replace(QLatin1String(" GMT"), QLatin1String(" +0000"));
    text.replace(QLatin1String(" UTC"), QLatin1String(" +0000"));
    const QDateTime t = QDateTime::fromString(text.simplified(), Qt::RFC2822Date);
    // A valid date at or before 1970 becomes 1, not 0, because 0 in a cookie line means a session
    // cookie.
    return t.isValid() ? qMax<qint64>(1, t.toSecsSinceEpoch()) : 0;
}

// True for the domain itself or for any name ending in a dot plus the domain: "a.b" covers "x.a.b"
// but not "xa.b".
bool DomainCovers(const QString& domain, const QString& host) {
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

} // namespace

TCookieJar::TCookieJar() = default;

TCookieJar::~TCookieJar() {
    if (FShare)
        curl_share_cleanup(FShare);
}

void* TCookieJar::Share() const {
    // If set-up throws, call_once leaves the flag unset, so the next call tries again.
    std::call_once(FShareMade, [this] {
        InitCurl();
        CURLSH* share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &TCookieJarLocking::Lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &TCookieJarLocking::Unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        FShare = share;
    });
    return FShare;
}

bool TCookieJar::AddCookie(const QString& setCookie, const QString& host) {
    const QStringList parts = setCookie.split(QLatin1Char(';'));
    const QString pair = parts.value(0).trimmed();
    const qsizetype eq = pair.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    const QString name = pair.left(eq).trimmed();
    const QString value = pair.mid(eq + 1).trimmed();
    const QString h = host.trimmed().toLower();
    QString domain = h;
    bool tailMatch = false;
    QString path = QStringLiteral("/");
    bool secure = false;
    qint64 expires = 0;
    bool hasMaxAge = false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString attr = parts[i].trimmed();
        const qsizetype aeq = attr.indexOf(QLatin1Char('='));
        const QString key = (aeq < 0 ? attr : attr.left(aeq)).trimmed().toLower();
        const QString val = aeq < 0 ? QString() : attr.mid(aeq + 1).trimmed();
        if (key == QLatin1String("domain")) {
            QString d = val.toLower();
            if (d.startsWith(QLatin1Char('.')))
                d.remove(0, 1);
            // A domain that does not cover the host would plant a cookie for someone else.
            if (!d.isEmpty() && d.contains(QLatin1Char('.')) && DomainCovers(d, h)) {
                domain = d;
                tailMatch = true;
            }
        } else if (key == QLatin1String("path") && val.startsWith(QLatin1Char('/'))) {
            path = val;
        } else if (key == QLatin1String("secure")) {
            secure = true;
        } else if (key == QLatin1String("max-age")) {
            // Max-age wins whatever the order: a valid max-age overwrites an earlier expires, and
            // any later expires is skipped. Zero or less gives 1, a moment long past, so the
            // cookie expires at once.
            bool ok = false;
            const qint64 seconds = val.toLongLong(&ok);
            if (ok) {
                hasMaxAge = true;
                expires = seconds <= 0 ? 1 : QDateTime::currentSecsSinceEpoch() + seconds;
            }
        } else if (key == QLatin1String("expires") && !hasMaxAge) {
            expires = ParseCookieDate(val);
        }
    }
    // Tabs or line breaks would split the cookie-file line.
    for (const QString* f : {&name, &value, static_cast<const QString*>(&path)})
        if (f->contains(QLatin1Char('\t')) || f->contains(QLatin1Char('\n')) ||
            f->contains(QLatin1Char('\r')))
            return false;
    // The fields are: domain, with a leading dot when tail matching; tail flag; path; secure;
    // expiry, 0 for a session cookie; name; value. "a=b; domain=.a.b" from host "x.a.b" gives
    // ".a.b TRUE / FALSE 0 a b", tab separated.
    const QString line = QStringLiteral("%1%2\t%3\t%4\t%5\t%6\t%7\t%8")
                             .arg(tailMatch ? QStringLiteral(".") : QString(), domain,
                                  tailMatch ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), path,
                                  secure ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                             .arg(expires)
                             .arg(name, value);
    TJarHandle handle(Share());
    return curl_easy_setopt(*handle, CURLOPT_COOKIELIST, line.toUtf8().constData()) == CURLE_OK;
}

QStringList TCookieJar::Lines() const {
    TJarHandle handle(Share());
    curl_slist* list = nullptr;
    QStringList lines;
    if (curl_easy_getinfo(*handle, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
        for (curl_slist* p = list; p; p = p->next)
            lines << QString::fromUtf8(p->data);
    }
    curl_slist_free_all(list);
    return lines;
}

QString TCookieJar::CookieHeaderFor(const QString& host, const QString& path) const {
    const QString h = host.toLower();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QStringList pairs;
    for (QString line : Lines()) {
        // libcurl marks HttpOnly cookies with this prefix on the domain field; dropping it lets
        // those cookies match like the others.
        if (line.startsWith(QLatin1String("#HttpOnly_")))
            line.remove(0, 10);
        const QStringList f = line.split(QLatin1Char('\t'));
        // The fields are 0 domain, 1 tail flag, 2 path, 3 secure, 4 expiry, 5 name and 6 value;
        // shorter lines are skipped.
        if (f.size() < 7)
            continue;
        QString domain = f[0].toLower();
        const bool tail = f[1] == QLatin1String("TRUE");
        if (domain.startsWith(QLatin1Char('.')))
            domain.remove(0, 1);
        const qint64 expires = f[4].toLongLong();
        // An expiry of 0 marks a session cookie and passes the expiry check; any other expiry must
        // not be in the past.
        if ((tail ? !DomainCovers(domain, h) : domain != h) || (expires != 0 && expires < now))
            continue;
        const QString& cpath = f[2];
        // A path prefix must end at a slash: cookie path "/a" suits "/a" and "/a/b" but not "/ab".
        // Indexing path at cpath's length stays in range because startsWith plus inequality leaves
        // path longer.
        const bool pathOk =
            path == cpath || (path.startsWith(cpath) &&
                              (cpath.endsWith(QLatin1Char('/')) || path[cpath.size()] == QLatin1Char('/')));
        if (!pathOk)
            continue;
        pairs << f[5] + QLatin1Char('=') + f[6];
    }
    return pairs.join(QLatin1String("; "));
}

void TCookieJar::Clear() {
    TJarHandle handle(Share());
    curl_easy_setopt(*handle, CURLOPT_COOKIELIST, "ALL");
}

std::shared_ptr<TCookieJar> PluginCookieJar() {
    // The jar is made on the first call, thread-safely like any function-local static, and the
    // same jar is returned every time.
    static const std::shared_ptr<TCookieJar> jar = std::make_shared<TCookieJar>();
    return jar;
}

} // namespace sonaris
