#include "core/ServiceHosts.h"
#include "net/BodyText.h"
#include "net/HttpClient.h"

#include <gtest/gtest.h>

namespace sonaris {
namespace {

TEST(BodyText, ContentTypeCharsetDecidesAndFallsBackToByteOrderMark) {
    const QByteArray cp1251 = "\xcf\xf0\xe8\xe2\xe5\xf2"; // "Привет" in code page 1251
    const QByteArray utf8 = QStringLiteral("Привет").toUtf8();
    struct {
        QByteArray body, contentType;
    } cases[] = {
        {cp1251, "text/html; charset=windows-1251"},
        {cp1251, "text/html;charset=\"Windows-1251\""},
        {utf8, "text/html; charset=UTF-8"},
        {"\xEF\xBB\xBF" + utf8, "text/html; charset=utf-8"},
        {"\xf0\xd2\xc9\xd7\xc5\xd4", "text/html; charset=koi8-r"},
        {cp1251, "text/html"},                    // no charset: code page 1251
        {"\xEF\xBB\xBF" + utf8, "text/html"},     // no charset: the byte-order mark
        {cp1251, "text/html; charset=x-unknown"}, // unknown: as without one
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeByContentType(c.body, c.contentType), QStringLiteral("Привет"))
            << c.contentType.constData();
}

TEST(BodyText, ByteOrderMarkElseCodePage1251) {
    const QString text = QStringLiteral("Ёлка");
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (QChar c : text) {
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xFF);
    }
    EXPECT_EQ(DecodeByByteOrderMark("\xEF\xBB\xBF" + text.toUtf8()), text);
    EXPECT_EQ(DecodeByByteOrderMark(le), text);
    EXPECT_EQ(DecodeByByteOrderMark(be), text);
    EXPECT_EQ(DecodeByByteOrderMark("\xa8\xeb\xea\xe0"), text);
    // UTF-8 without a mark is read as 1251, as the program always did.
    EXPECT_NE(DecodeByByteOrderMark(text.toUtf8()), text);
}

TEST(BodyText, LinesEachEndWithCrLf) {
    const struct {
        QString in, out;
    } cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\n", "a\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\rb", "a\r\nb\r\n"},
        {"a\n\nb", "a\r\n\r\nb\r\n"},
        {"\n", "\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinLinesCrLf(c.in), c.out) << c.in.toStdString();
}

TEST(FormBody, LinesJoinedValuesEncodedOnlyByOneOffClients) {
    THttpClient oneOff;
    EXPECT_EQ(oneOff.FormBody({"email=a b@c.ru", "pass=ы&="}), "email=a+b@c.ru&pass=%D1%8B%26%3D");
    EXPECT_EQ(oneOff.FormBody({"  q=x=y  "}), "q=x%3Dy");
    EXPECT_EQ(oneOff.FormBody({}), "");
    auto site = CreateSiteHttpClient();
    EXPECT_EQ(site->FormBody({"email=a%40b.ru", "pass=x+y"}), "email=a%40b.ru&pass=x+y");
    EXPECT_EQ(site->FormBody({" filter=all "}), "filter=all");
}

TEST(ProxyRule, DirectUnlessUseProxyAndPortMustBeANumber) {
    THttpClient c;
    c.ApplyProxyRule({false, "proxy.example", "3128"});
    EXPECT_TRUE(c.ProxyHost().isEmpty());
    EXPECT_EQ(c.ProxyPort(), 0);
    c.ApplyProxyRule({true, "proxy.example", "3128"});
    EXPECT_EQ(c.ProxyHost(), "proxy.example");
    EXPECT_EQ(c.ProxyPort(), 3128);
    EXPECT_THROW(c.ApplyProxyRule({true, "proxy.example", "31x"}), ESonarisError);
    EXPECT_NO_THROW(c.ApplyProxyRule({false, "proxy.example", "31x"}));
}

TEST(ServiceHosts, ConnectToRulesAreCheckedAndStorageHostsRecognised) {
    TServiceHosts hosts;
    for (const char* good : {"vkontakte.ru:80:127.0.0.1:8080", "::127.0.0.1:1", "a.b:443:[::1]:443", "h::x:"})
        EXPECT_TRUE(TServiceHosts::IsValidConnectTo(good)) << good;
    for (const char* bad : {"", "vkontakte.ru:80:127.0.0.1", "a:99999:b:1", "a b:1:c:1", "a:1:b:1:c"})
        EXPECT_FALSE(TServiceHosts::IsValidConnectTo(bad)) << bad;
    EXPECT_THROW(hosts.AddConnectTo("nonsense"), ESonarisError);
    hosts.AddConnectTo("::127.0.0.1:1");
    EXPECT_EQ(hosts.ConnectTo(), QStringList{"::127.0.0.1:1"});

    hosts.SetHost(hkVKDomain, "example.org");
    EXPECT_EQ(hosts.StorageHost(4123), "cs4123.example.org");
    EXPECT_TRUE(hosts.IsStorageHost("CS12.example.org"));
    for (const char* not_ : {"cs.example.org", "csx1.example.org", "cs1.example.org.evil", "cs1.other.org"})
        EXPECT_FALSE(hosts.IsStorageHost(not_)) << not_;
    EXPECT_EQ(hosts.Keys().size(), hosts.AllHosts().size());
    hosts.Reset();
    EXPECT_TRUE(hosts.ConnectTo().isEmpty());
    EXPECT_EQ(hosts.Host(hkVKDomain), "vkontakte.ru");
}

TEST(CookieJar, CookiesAreAddedAsIfTheHostHadSetThem) {
    TCookieJar jar;
    EXPECT_TRUE(jar.AddCookie("remixsid=abc123", "vkontakte.ru"));
    EXPECT_TRUE(jar.AddCookie("lang=ru; path=/audio; domain=.vkontakte.ru", "login.vkontakte.ru"));
    // A domain that does not cover the host is ignored: the cookie stays the host's.
    EXPECT_TRUE(jar.AddCookie("evil=1; domain=other.org", "vkontakte.ru"));
    EXPECT_TRUE(jar.AddCookie("gone=1; max-age=0", "vkontakte.ru"));
    EXPECT_FALSE(jar.AddCookie("no value here", "vkontakte.ru"));

    auto sorted = [](const QString& header) {
        QStringList pairs = header.split(QStringLiteral("; "), Qt::SkipEmptyParts);
        pairs.sort();
        return pairs;
    };
    EXPECT_EQ(sorted(jar.CookieHeaderFor("vkontakte.ru", "/")), QStringList({"evil=1", "remixsid=abc123"}));
    EXPECT_EQ(sorted(jar.CookieHeaderFor("vkontakte.ru", "/audio/1")),
              QStringList({"evil=1", "lang=ru", "remixsid=abc123"}));
    EXPECT_EQ(sorted(jar.CookieHeaderFor("vkontakte.ru", "/audio.php")),
              QStringList({"evil=1", "remixsid=abc123"}));
    EXPECT_EQ(jar.CookieHeaderFor("cs1.vkontakte.ru", "/audio"), "lang=ru");
    EXPECT_EQ(jar.CookieHeaderFor("other.org", "/"), "");
    jar.Clear();
    EXPECT_TRUE(jar.Lines().isEmpty());
}

} // namespace
} // namespace sonaris
