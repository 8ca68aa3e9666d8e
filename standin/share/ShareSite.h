#pragma once

#include "standin/StandIn.h"

#include <QString>

namespace sonaris::standin {

// A file-sharing site, the one the example plugin takes links of:
//  - POST /login (form "login", "password"): "<result>OK</result>" and a
//    session cookie for the account below, else "<result>ERROR</result>";
//  - GET /file/N: the file's page; with a session it names the file
//    ("<h1 class="name">"), the seconds to wait ("<span id="wait">") and the
//    file's address ("<a id="download" href="...">"); without one it asks to
//    log in;
//  - GET or HEAD /get/N?t=TICKET: the file (ShareFileSize(N) bytes of
//    FileBytes content with seed N), only with the session that read the page
//    and once the wait is over; else 403.
inline const QString kShareHost = QStringLiteral("share.standin.invalid");
inline const QString kShareLogin = QStringLiteral("demo");
inline const QString kSharePassword = QStringLiteral("пароль");
// The example plugin that takes the site's links; the demo saves the account
// above for it under this name.
inline const QString kSharePluginName = QStringLiteral("Файлообменник");

// Files 1 to 20 exist.
QString ShareFileName(int number);
qint64 ShareFileSize(int number);
QString ShareFileLink(int number);
// Seconds a page asks to wait (3 unless changed).
void SetShareWait(TStandIn& server, int seconds);

} // namespace sonaris::standin
