#include "StandInFixture.h"
#include "net/HttpClient.h"

#include <QtGlobal>

namespace sonaris::test {
namespace {

using standin::TBodyEncoding;
using standin::TFault;

class HttpClient : public StandInTest {};

TEST_F(HttpClient, EveryRequestCarriesTheFixedHeaders) {
    for (bool decode : {false, true}) {
        auto client = CreateHttpClient(decode);
        client->Get(FileUrl("/gen/10"));
        const auto r = LastRequest();
        EXPECT_EQ(r.Header("Accept"), "text/html, application/xml;q=0.9, application/xhtml+xml, image/png, "
                                      "image/jpeg, image/gif, image/x-xbitmap, */*;q=0.1");
        EXPECT_EQ(r.Header("Accept-Encoding"), "gzip, deflate, identity");
        EXPECT_EQ(r.Header("Accept-Language"), "ru");
        EXPECT_EQ(r.Header("User-Agent"), "Opera/9.60 (Windows NT 6.0; U; en)");
        EXPECT_EQ(r.Version, "HTTP/1.1");
        EXPECT_EQ(r.Host, standin::kFilesHost); // the rule reroutes; the URL keeps its host
    }
    auto client = CreateHttpClient(false);
    EXPECT_EQ(client->Head(FileUrl("/gen/1234")).Header("Content-Length"), "1234");
    EXPECT_EQ(LastRequest().Method, "HEAD");
    EXPECT_EQ(LastRequest().Version, "HTTP/1.1");
}

TEST_F(HttpClient, FormPostsGoOutAsHttp10WithTheFormType) {
    Server.AddService("echo", standin::HostIn({"site.test"}),
                      [](standin::TStandIn&, const standin::TRecordedRequest& q, standin::TReply& r) {
                          r.SetText("got " + q.Param("pass"), "text/html; charset=windows-1251");
                      });
    auto site = CreateSiteHttpClient();
    const auto answer = site->PostForm("http://site.test/login?act=login", {"email=a%40b.ru", "pass=%D0%AF"});
    const auto r = LastRequest();
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Version, "HTTP/1.0");
    EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.Body, "email=a%40b.ru&pass=%D0%AF");
    EXPECT_EQ(r.Param("pass"), "Я");
    EXPECT_EQ(answer.Header("Content-Type"), "text/html; charset=windows-1251");

    auto oneOff = CreateHttpClient(true);
    oneOff->PostForm("http://site.test/", {"q=a b&c"});
    EXPECT_EQ(LastRequest().Body, "q=a+b%26c");

    // One handle serves every kind in turn.
    Server.ClearRequests();
    oneOff->Head("http://site.test/");
    oneOff->PostForm("http://site.test/", {"a=1"});
    oneOff->Get("http://site.test/");
    oneOff->PostForm("http://site.test/", {"a=2"});
    QStringList methods;
    for (const auto& r : Server.Requests())
        methods << r.Method + " " + r.Version;
    EXPECT_EQ(methods, QStringList({"HEAD HTTP/1.1", "POST HTTP/1.0", "GET HTTP/1.1", "POST HTTP/1.0"}));
}

TEST_F(HttpClient, CustomHeaderStaysUntilCleared) {
    auto site = CreateSiteHttpClient();
    site->AddCustomHeader("X-Requested-With", "XMLHttpRequest");
    site->Get(FileUrl("/gen/1"));
    site->Get(FileUrl("/gen/2"));
    site->ClearCustomHeaders();
    site->Get(FileUrl("/gen/3"));
    const auto all = Server.Requests();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Header("X-Requested-With"), "XMLHttpRequest");
    EXPECT_EQ(all[1].Header("X-Requested-With"), "XMLHttpRequest");
    EXPECT_FALSE(all[2].HasHeader("X-Requested-With"));
}

TEST_F(HttpClient, CookiesSetByTheServerAreSentBackToItOnly) {
    TFault setter;
    setter.SetCookies = {"remixsid=s1; path=/", "lang=ru"};
    AddFault(setter, "/gen/1");
    for (bool decode : {false, true}) {
        auto client = CreateHttpClient(decode);
        client->Get(FileUrl("/gen/2"));
        EXPECT_FALSE(LastRequest().HasHeader("Cookie")) << "a new client starts with an empty jar";
        client->Get(FileUrl("/gen/1"));
        client->Get(FileUrl("/gen/2"));
        EXPECT_EQ(LastRequest().Cookies.value("remixsid"), "s1");
        EXPECT_EQ(LastRequest().Cookies.value("lang"), "ru");
        EXPECT_THROW(client->Get("http://other.test/"), EHttpProtocolError); // no such service: 404
        EXPECT_FALSE(LastRequest().HasHeader("Cookie"));
    }
}

TEST_F(HttpClient, SiteCookieIsSentAsIfTheSiteHadSetIt) {
    TFault guard;
    guard.Host = "vkontakte.ru";
    guard.RequireCookie = "remixsid=abc";
    Server.AddFault(guard);
    Server.AddService(
        "site", standin::HostIn({"vkontakte.ru"}),
        [](standin::TStandIn&, const standin::TRecordedRequest&, standin::TReply& r) { r.SetText("ok"); });
    auto site = CreateSiteHttpClient();
    try {
        site->Get("http://vkontakte.ru/audio.php");
        FAIL() << "the guard let a request without the cookie through";
    } catch (const EHttpProtocolError& e) {
        EXPECT_EQ(e.Status(), 403);
    }
    site->AddSiteCookie("remixsid=abc", "vkontakte.ru");
    EXPECT_EQ(site->Get("http://vkontakte.ru/audio.php").Body, "ok");
    EXPECT_EQ(LastRequest().Header("Cookie"), "remixsid=abc");
}

TEST_F(HttpClient, CompressedBodiesAreDecodedOnlyWithTheFlag) {
    const QByteArray text = QByteArray("<html>") + QByteArray(5000, 'x') + "</html>";
    Server.PutFile("/page.html", text, "text/html");
    for (TBodyEncoding enc : {TBodyEncoding::Gzip, TBodyEncoding::Deflate}) {
        TFault f;
        f.Encoding = enc;
        AddFault(f, "/page.html");
        const auto decoded = CreateHttpClient(true)->Get(FileUrl("/page.html"));
        EXPECT_EQ(decoded.Body, text);
        const auto raw = CreateHttpClient(false)->Get(FileUrl("/page.html"));
        EXPECT_EQ(raw.Header("Content-Encoding"), enc == TBodyEncoding::Gzip ? "gzip" : "deflate");
        EXPECT_NE(raw.Body, text);
        EXPECT_LT(raw.Body.size(), text.size());
        if (enc == TBodyEncoding::Gzip) {
            EXPECT_TRUE(raw.Body.startsWith("\x1f\x8b"));
        }
        EXPECT_EQ(CreateSiteHttpClient()->Get(FileUrl("/page.html")).Body, text);
        Server.ClearFaults();
    }
}

TEST_F(HttpClient, RedirectsFollowedUpTo15HopsOrNotAtAll) {
    for (int i = 0; i < 20; ++i) {
        TFault hop;
        hop.RedirectTo = QStringLiteral("/hop/%1").arg(i + 1);
        AddFault(hop, QStringLiteral("/hop/%1").arg(i));
    }
    TFault toFile;
    toFile.RedirectTo = FileUrl("/gen/7");
    AddFault(toFile, "/start");
    auto client = CreateHttpClient(false);
    const auto answer = client->Get(FileUrl("/start"));
    EXPECT_EQ(answer.Body, standin::FileBytes(0, 7));
    EXPECT_EQ(answer.EffectiveUrl, FileUrl("/gen/7"));

    Server.ClearRequests();
    EXPECT_THROW(client->Get(FileUrl("/hop/5")), EHttpProtocolError);
    EXPECT_EQ(Server.Requests().size(), 16u); // the request and 15 hops

    client->SetFollowRedirects(false);
    try {
        client->Get(FileUrl("/start"));
        FAIL() << "a redirect must fail when not followed";
    } catch (const EHttpProtocolError& e) {
        EXPECT_EQ(e.Status(), 302);
        EXPECT_EQ(e.Location(), FileUrl("/gen/7"));
        EXPECT_EQ(e.ReasonText(), "Found");
    }
}

TEST_F(HttpClient, RefererCarriesNoUserInfoOrFragmentAlsoAfterARedirect) {
    TFault away;
    away.RedirectTo = "http://elsewhere.standin.invalid/landing";
    AddFault(away, "/start");
    auto client = CreateHttpClient(false);
    client->SetReferer("http://fan:s3cret@files.standin.invalid/list?token=42#row7");
    EXPECT_THROW(client->Get(FileUrl("/start")), EHttpProtocolError); // nobody serves that host
    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Host, "elsewhere.standin.invalid");
    for (const auto& request : requests)
        EXPECT_EQ(request.Header("Referer"), "http://files.standin.invalid/list?token=42");

    for (const auto& [given, sent] : {std::pair{"https://u@h.example/p", "https://h.example/p"},
                                      {"http://h.example/a@b?c=d@e", "http://h.example/a@b?c=d@e"},
                                      {"http://h.example#x", "http://h.example"},
                                      {"not an address", "not an address"}})
        EXPECT_EQ(RefererOf(given), sent) << given;
}

TEST_F(HttpClient, ProxyFromTheEnvironmentIsNeverUsed) {
    qputenv("http_proxy", "http://127.0.0.1:1");
    qputenv("HTTP_PROXY", "http://127.0.0.1:1");
    qputenv("all_proxy", "http://127.0.0.1:1");
    auto client = CreateHttpClient(true);
    client->ApplyProxyRule({false, "127.0.0.1", "1"});
    EXPECT_EQ(client->Get(FileUrl("/gen/3")).Body, standin::FileBytes(0, 3));
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");
    qunsetenv("all_proxy");
}

TEST_F(HttpClient, ProxyRuleComesFromTheSettingsWhenTheClientIsMade) {
    SetProxyRuleSource([] { return TProxyRule{true, "127.0.0.1", "1"}; });
    auto proxied = CreateHttpClient(true);
    SetProxyRuleSource([] { return TProxyRule{false, "127.0.0.1", "1"}; });
    auto direct = CreateHttpClient(true);
    SetProxyRuleSource({});
    EXPECT_EQ(proxied->ProxyHost(), "127.0.0.1");
    EXPECT_EQ(proxied->ProxyPort(), 1);
    EXPECT_THROW(proxied->Get(FileUrl("/gen/1")), ESocketError); // nobody at port 1
    EXPECT_EQ(direct->Get(FileUrl("/gen/1")).Body.size(), 1);
}

} // namespace
} // namespace sonaris::test
