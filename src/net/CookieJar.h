#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

namespace sonaris {

// A cookie store that any number of HTTP clients, on any threads, can use at
// once. Clients keep the cookies servers set and send them back by the usual
// domain and path rules.
class TCookieJar {
public:
    TCookieJar();
    ~TCookieJar();
    TCookieJar(const TCookieJar&) = delete;
    TCookieJar& operator=(const TCookieJar&) = delete;

    // Adds a cookie written as a server sends it in Set-Cookie ("name=value",
    // optional attributes such as "path=/x", "domain=.h", "expires=...",
    // "max-age=N", "secure") as if the web server `host`, reached over plain
    // HTTP on port 80, had set it; without a path attribute the path is "/".
    // A domain attribute that does not cover the host is ignored, as a browser
    // would. Returns false for a text without "name=".
    bool AddCookie(const QString& setCookie, const QString& host);
    // Cookies held, in the Netscape cookie-file line form (for tests and debugging).
    QStringList Lines() const;
    // The "name=value" pairs a request to http://host/path would carry.
    QString CookieHeaderFor(const QString& host, const QString& path = QStringLiteral("/")) const;
    void Clear();

    // For the HTTP client: the libcurl share (CURLSH*) that holds the cookies.
    // Throws EHttpError when libcurl cannot be set up.
    void* Share() const;

private:
    mutable std::once_flag FShareMade;
    mutable void* FShare = nullptr;
    mutable std::mutex FLocks[8]; // one per libcurl lock kind
    friend struct TCookieJarLocking;
};

// The jar shared by every download and every plugin for the whole run.
std::shared_ptr<TCookieJar> PluginCookieJar();

} // namespace sonaris
