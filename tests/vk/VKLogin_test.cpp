/*
 * Tests the VK client's login against the local test server, with scripted dialogs in place of
 * real windows. The cases cover stored credentials, how they are encoded, and the message shown
 * for each refusal status. They also cover the login window's callback, an unreachable host, an
 * answer with no session, and proxy changes. Results are read from the recorded login requests,
 * from the dialogs that were asked, and from LoggedIn and TrackCount.
 */
#include "VKTestEnv.h"

#include "core/Errors.h"
#include "core/Options.h"
#include "core/ServiceHosts.h"
#include "net/HttpClient.h"
#include "standin/UnansweredPort.h"
#include "support/TestSeams.h"

#include <QVariant>

using namespace sonaris;
using namespace sonaris::test;

namespace {

// The site's refusal message. The tests expect it word for word in the message box.
const char* kRefused =
    "Такой почтовый адрес не зарегистрирован, либо пароль неверный. Проверьте раскладку или "
    "восстановите пароль.";

// Returns the body of the last recorded login request. If nothing was sent, it returns an empty
// array, so the comparison fails instead of indexing an empty vector.
QByteArray LoginBody(const std::vector<standin::TRecordedRequest>& requests) {
    return requests.empty() ? QByteArray() : requests.back().Body;
}

} // namespace

// A login from stored options is a single HTTP/1.0 POST to "/?act=login". It fires OnLoggin once
// with the client as sender and shows no dialog.
TEST_F(VKClientTest, StoredCredentialsLogInOnceAndInstallTheCookie) {
    int loggedIn = 0;
    Api->OnLoggin = [&](TVKApi* sender) {
        EXPECT_EQ(sender, Api.get());
        ++loggedIn;
    };
    ASSERT_TRUE(Api->EnsureLoggedIn());
    EXPECT_EQ(loggedIn, 1);
    const auto logins = LoginRequests();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].Method, QStringLiteral("POST"));
    EXPECT_EQ(logins[0].Target, QStringLiteral("/?act=login"));
    EXPECT_EQ(logins[0].Version, QStringLiteral("HTTP/1.0"));
    EXPECT_TRUE(ScriptedDialogs().Asked().empty());

    // The second call of the run sends nothing and fires nothing.
    Server.ClearRequests();
    ASSERT_TRUE(Api->EnsureLoggedIn());
    EXPECT_EQ(loggedIn, 1);
    EXPECT_TRUE(Server.Requests().empty());

    // Every later request of the client carries the session.
    Api->SearchAudioPage(QStringLiteral("Кино"), 0);
    const auto posts = SearchPosts();
    ASSERT_EQ(posts.size(), 1u);
    // The remixsid cookie from the login is sent with the search. That search then brings tracks.
    EXPECT_FALSE(posts[0].Cookies.value(QStringLiteral("remixsid")).isEmpty());
    EXPECT_GT(Api->TrackCount(), 0);
}

// The e-mail and password are converted to Windows-1251 and percent-encoded. A space becomes "+",
// "&" becomes %26, and "@" and "." stay as they are. Login returns false here, and only the body
// sent matters.
TEST_F(VKClientTest, CredentialsAreSentAsPercentEncodedWindows1251) {
    AppOptions().VKLogin = QStringLiteral("тест@почта.рф");
    AppOptions().VKPass = QStringLiteral("a b&ё");
    ScriptedDialogs().AnswerButton(mbOK);
    EXPECT_FALSE(Api->Login());
    EXPECT_EQ(LoginBody(LoginRequests()),
              QByteArray("email=%F2%E5%F1%F2@%EF%EE%F7%F2%E0.%F0%F4&pass=a+b%26%B8"));
}

// A refused login shows the message box first and then the login window. The window is filled with
// the stored e-mail and the password that failed. Returning false from the window cancels.
TEST_F(VKClientTest, WrongPasswordShowsTheMessageAndTheWindowPrefilled) {
    AppOptions().VKPass = QStringLiteral("wrong");
    ScriptedDialogs().AnswerButton(mbOK);
    TLoginQuestion shown;
    ScriptedDialogs().AnswerLogin([&](const TLoginQuestion& question) {
        shown = question;
        return false;
    });
    EXPECT_FALSE(Api->EnsureLoggedIn());
    EXPECT_FALSE(Api->LoggedIn());

    const auto& asked = ScriptedDialogs().Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Kind, QStringLiteral("MessageBox"));
    EXPECT_EQ(asked[0].Text, QString::fromUtf8(kRefused));
    EXPECT_EQ(asked[1].Kind, QStringLiteral("LogIn"));
    EXPECT_EQ(shown.Email, AppOptions().VKLogin);
    EXPECT_EQ(shown.Password, QStringLiteral("wrong"));

    // Cancelled: nothing more is asked of the site.
    Server.ClearRequests();
    // After the cancelled login, starting a search makes no worker thread.
    Api->StartAudioSearch(QStringLiteral("Кино"), true);
    EXPECT_EQ(Api->SearchThread(), nullptr);
}

// The window's answer calls question.Login itself. That single call is the only login request,
// which shows no automatic attempt happened before the window.
TEST_F(VKClientTest, LoginWindowLogsInWithWhatItsFieldsHold) {
    AppOptions().SaveAudioPass = false;
    const QString password = AppOptions().VKPass;
    ScriptedDialogs().AnswerLogin([&](const TLoginQuestion& question) {
        // The window stores its fields, then calls the login it was given.
        EXPECT_EQ(question.Password, password);
        AppOptions().VKPass = password;
        return question.Login && question.Login();
    });
    EXPECT_TRUE(Api->EnsureLoggedIn());
    EXPECT_TRUE(Api->LoggedIn());
    EXPECT_EQ(LoginRequests().size(), 1u);
}

// With the password cleared, no request is sent before the window opens. A window that returns
// true without calling Login still leaves the client logged out.
TEST_F(VKClientTest, WindowClosedWithOkWithoutLoggingInIsNoLogin) {
    AppOptions().VKPass.clear();
    ScriptedDialogs().AnswerLogin([](const TLoginQuestion&) { return true; });
    EXPECT_FALSE(Api->EnsureLoggedIn());
    EXPECT_TRUE(LoginRequests().empty());
}

// Maps each refusal on the login host to the start of the message shown. A redirect containing
// "m=1" gets the refusal text. Any other redirect gets the unknown-error text with its target. A
// plain status gets "Ошибка #" plus the code.
TEST_F(VKClientTest, RefusalMessagesByStatus) {
    struct TCase {
        int Status;
        QString RedirectTo;
        QString Message;
    } cases[] = {
        {302, QStringLiteral("http://vkontakte.ru/login.php?m=1"), QString::fromUtf8(kRefused)},
        {302, QStringLiteral("http://vkontakte.ru/blocked.php"),
         QStringLiteral("Неизвестная ошибка авторизации. Редирект на http://vkontakte.ru/blocked.php")},
        // "m=1" must come after the first character.
        {302, QStringLiteral("m=1"), QStringLiteral("Неизвестная ошибка авторизации. Редирект на m=1")},
        {503, QString(), QStringLiteral("Ошибка #503: ")},
    };
    for (const TCase& c : cases) {
        // A fresh client for each case, so no login state carries over. Faults and dialogs are
        // also reset before each case.
        TVKApi api;
        Server.ClearFaults();
        standin::TFault fault;
        fault.Host = ServiceHosts().Host(hkVKLogin);
        if (c.RedirectTo.isEmpty()) {
            fault.Status = c.Status;
        } else {
            fault.RedirectTo = c.RedirectTo;
            fault.RedirectStatus = c.Status;
        }
        Server.AddFault(fault);
        ScriptedDialogs().Clear();
        ScriptedDialogs().AnswerButton(mbOK);
        EXPECT_FALSE(api.Login()) << c.Status;
        EXPECT_FALSE(api.LoggedIn());
        ASSERT_EQ(ScriptedDialogs().Asked().size(), 1u);
        EXPECT_TRUE(ScriptedDialogs().Asked()[0].Text.startsWith(c.Message))
            << ScriptedDialogs().Asked()[0].Text.toStdString();
    }
}

// With the server stopped, EnsureLoggedIn reports the connection error in a message box and then
// offers the window. A direct Login call throws instead, so the window can show the error.
TEST_F(VKClientTest, UnreachableLoginHostIsReportedAndTheWindowOffered) {
    Server.Stop();
    ScriptedDialogs().AnswerButton(mbOK);
    ScriptedDialogs().AnswerLogin([](const TLoginQuestion&) { return false; });
    EXPECT_FALSE(Api->EnsureLoggedIn());
    const auto& asked = ScriptedDialogs().Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Kind, QStringLiteral("MessageBox"));
    EXPECT_EQ(asked[1].Kind, QStringLiteral("LogIn"));
    // The login window's own call lets the error through to the window.
    EXPECT_THROW(Api->Login(), ESonarisError);
}

// A login answer with no session identifier still counts as logged in. Searches then return false
// with no tracks.
TEST_F(VKClientTest, AnswerWithoutIdentifierCountsAsLoginWithoutResults) {
    Server.AddService(QStringLiteral("odd login"), standin::HostOf(hkVKLogin),
                      [](standin::TStandIn&, const standin::TRecordedRequest&, standin::TReply& reply) {
                          reply.SetText(QStringLiteral("<html>Добро пожаловать</html>"),
                                        "text/html; charset=windows-1251");
                      });
    EXPECT_TRUE(Api->Login());
    EXPECT_TRUE(Api->LoggedIn());
    EXPECT_FALSE(Api->SearchAudioPage(QStringLiteral("Кино"), 0));
    EXPECT_EQ(Api->TrackCount(), 0);
}

// ApplyProxySettings changes the route of the very next request. Through a loopback port with
// nothing listening, the search POST never reaches the server. Clearing the rule source restores
// the direct route.
TEST_F(VKClientTest, ProxySettingsTakeEffectForTheNextRequest) {
    LogIn();
    // A proxy nobody answers on: the site's next request goes there and fails.
    const int deadPort = standin::FreeLoopbackPort();
    SetProxyRuleSource([deadPort] {
        return TProxyRule{true, QStringLiteral("127.0.0.1"), QString::number(deadPort)};
    });
    Api->ApplyProxySettings();
    Api->SearchAudioPage(QStringLiteral("Кино"), 0);
    EXPECT_TRUE(SearchPosts().empty());

    // Back to a direct connection.
    SetProxyRuleSource(nullptr);
    Api->ApplyProxySettings();
    Api->SearchAudioPage(QStringLiteral("Кино"), 0);
    EXPECT_EQ(SearchPosts().size(), 1u);
    EXPECT_GT(Api->TrackCount(), 0);
}
