/*
 * Logs in to the site and shows why a login was refused. EnsureLoggedIn tries a silent Login with
 * the stored credentials when saving is allowed, and otherwise, or on failure, opens the login
 * window, which calls Login itself. Login posts the credentials with redirects turned off, treats
 * a protocol error as a refusal and, on success, cuts the session id out of the answer and stores
 * it as the site cookie. FLoggedIn makes every later call return at once.
 */
#include "core/Dialogs.h"
#include "core/Encoding.h"
#include "core/Options.h"
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "core/WebEncoders.h"
#include "net/BodyText.h"
#include "vk/VKApi.h"
#include "vk/VKSession.h"

#include <QVariant>

namespace sonaris {
namespace {

const QString kAuthCaption = QStringLiteral("Авторизация ВКонтакте");

// The identifier goes into a cookie line: keep only what a cookie value may
// hold, so an odd answer cannot add attributes or further cookies.
QString CookieValue(const QString& text) {
    // Keeps printable ASCII except space, quote, comma, semicolon and backslash, e.g. "a b;c"
    // becomes "abc".
    QString value;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u > 0x20 && u < 0x7F && u != u'"' && u != u',' && u != u';' && u != u'\\') {
            value += c;
        }
    }
    return value;
}

void ShowLoginRefusal(const EHttpProtocolError& error) {
    QString text;
    TMsgIcon icon = TMsgIcon::Error;
    // A redirect whose target holds "m=1" after its first character is read as wrong credentials
    // and shown only as a warning; any other redirect or status is an error.
    if (error.Status() == 302 && error.Location().indexOf(QStringLiteral("m=1")) > 0) {
        text = QStringLiteral(
            "Такой почтовый адрес не зарегистрирован, либо пароль неверный. Проверьте раскладку "
            "или восстановите пароль.");
        icon = TMsgIcon::Warning;
    } else if (error.Status() == 302) {
        text = QStringLiteral("Неизвестная ошибка авторизации. Редирект на ") + error.Location();
    } else {
        text = QStringLiteral("Ошибка #") + QString::number(error.Status()) + QStringLiteral(": ") +
               error.Message();
    }
    Dialogs().MessageBox(text, kAuthCaption, icon, mbOK);
}

} // namespace

void TVKApi::AddSiteCookie(const QString& cookie) {
    const QString host = ServiceHosts().Host(hkVKSite);
    FSession->WithHttp([&](THttpClient& http) { return http.AddSiteCookie(cookie, host); });
}

void TVKApi::ApplyProxySettings() {
    FSession->SetProxyRule(CurrentProxyRule());
}

bool TVKApi::Login() {
    // A client already logged in skips the request entirely.
    if (FLoggedIn) {
        return true;
    }
    const TOptions& options = AppOptions();
    // Login and password are sent as windows-1251 text, percent-encoded, in the form fields.
    const QStringList form{
        QStringLiteral("email=") + UrlEncode(ToCp1251(options.VKLogin)),
        QStringLiteral("pass=") + UrlEncode(ToCp1251(options.VKPass)),
    };
    const QString url = ServiceHosts().Root(hkVKLogin) + QStringLiteral("/?act=login");
    THttpResponse answer;
    try {
        answer = FSession->WithHttp([&](THttpClient& http) {
            // From the first attempt on the site's redirects are answers, not hops.
            http.SetFollowRedirects(false);
            return http.PostForm(url, form);
        });
    } catch (const EHttpProtocolError& error) {
        ShowLoginRefusal(error);
        return false;
    }
    QString text = DecodeByContentType(answer.Body, answer.Header("Content-Type"));
    // The id lies between "id='s' value='" and the next quote in the decoded answer.
    const QString id = ConsumeBetweenDecoded(text, QStringLiteral("id='s' value='"), QStringLiteral("'"));
    AddSiteCookie(QStringLiteral("remixsid=") + CookieValue(id));
    // The client counts as logged in whatever the id held, even an empty one.
    FLoggedIn = true;
    return true;
}

bool TVKApi::LoginShowingErrors() {
    try {
        return Login();
    } catch (const ESonarisError& error) {
        Dialogs().MessageBox(error.Message(), kAuthCaption, TMsgIcon::Error, mbOK);
        return false;
    }
}

bool TVKApi::EnsureLoggedIn() {
    if (FLoggedIn) {
        return true;
    }
    const TOptions& options = AppOptions();
    // Silent login runs only when both credentials are stored and saving them is allowed; if it
    // runs and fails, the window opens as well.
    if (options.VKLogin.isEmpty() || options.VKPass.isEmpty() || !options.SaveAudioPass ||
        !LoginShowingErrors()) {
        const TLoginQuestion question{options.VKLogin, options.VKPass, [this] { return Login(); }};
        // Only a window that logged in closes with OK; anything else is a refusal.
        if (!Dialogs().LogIn(question) || !FLoggedIn) {
            return false;
        }
    }
    // Reached only when this call had to log in, so OnLoggin fires once per login.
    if (OnLoggin) {
        OnLoggin(this);
    }
    return true;
}

} // namespace sonaris
