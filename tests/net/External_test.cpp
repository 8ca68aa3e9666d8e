#include "ExternalServer.h"
#include "StandInFixture.h"
#include "net/Transfer.h"

#include <QBuffer>

namespace sonaris::test {
namespace {

// The programs come from scripts/install-deps; CI must have them, a developer
// machine without them skips these tests.
#define NEED_PROGRAM(var, name)                                                                              \
    const QString var = TExternalServer::Find(name);                                                         \
    if (var.isEmpty()) {                                                                                     \
        if (qgetenv("CI") == "true")                                                                         \
            FAIL() << name << " is not installed (scripts/install-deps)";                                    \
        GTEST_SKIP() << name << " is not installed";                                                         \
    }

const QByteArray kNginxConf = R"(daemon off;
master_process off;
pid %DIR%/nginx.pid;
error_log %DIR%/error.log;
events { worker_connections 64; }
http {
    access_log off;
    client_body_temp_path %DIR%/tmp/body;
    proxy_temp_path %DIR%/tmp/proxy;
    fastcgi_temp_path %DIR%/tmp/fastcgi;
    uwsgi_temp_path %DIR%/tmp/uwsgi;
    scgi_temp_path %DIR%/tmp/scgi;
    types { text/plain txt; application/octet-stream bin; }
    gzip on;
    gzip_types text/plain;
    gzip_min_length 1;
    gzip_http_version 1.0;
    server {
        listen 127.0.0.1:%PORT%;
        root %DIR%/www;
    }
}
)";

class Nginx : public ::testing::Test {
protected:
    void SetUp() override {
        NEED_PROGRAM(nginx, "nginx");
        QByteArray conf = kNginxConf;
        conf.replace("%DIR%", Server.Dir().toUtf8()).replace("%PORT%", QByteArray::number(Server.Port()));
        Server.WriteFile("nginx.conf", conf);
        Server.WriteFile("tmp/body/.keep", {});
        Server.WriteFile("www/file.bin", standin::FileBytes(0, 5000));
        Server.WriteFile("www/page.txt", QByteArray(20000, 'a') + "end");
        ASSERT_TRUE(Server.Start(nginx, {"-p", "%dir", "-c", "%dir/nginx.conf", "-e", "%dir/error.log"}))
            << Server.Error().toStdString();
    }
    QString Url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(Server.Port()).arg(path);
    }
    TExternalServer Server;
};

TEST_F(Nginx, HeadAnnouncesTheLength) {
    const auto answer = CreateHttpClient(true)->Head(Url("/file.bin"));
    EXPECT_EQ(answer.Status, 200);
    EXPECT_EQ(answer.Header("Content-Length"), "5000");
    EXPECT_TRUE(answer.Body.isEmpty());
}

TEST_F(Nginx, RangedTransferResumesInPlace) {
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    file.write(standin::FileBytes(0, 1000));
    TTransfer t(CreateHttpClient(false));
    std::int64_t announced = -1, start = -1;
    t.OnWorkBegin = [&](std::int64_t a, std::int64_t s) {
        announced = a;
        start = s;
    };
    t.SetRange("bytes=999-");
    t.Get(Url("/file.bin"), file);
    EXPECT_EQ(t.ResponseCode(), 206);
    EXPECT_EQ(announced, 4001);
    EXPECT_EQ(start, 999);
    EXPECT_EQ(file.data(), standin::FileBytes(0, 5000));
}

TEST_F(Nginx, GzipDecodedOnlyWithTheFlag) {
    const QByteArray text = QByteArray(20000, 'a') + "end";
    EXPECT_EQ(CreateHttpClient(true)->Get(Url("/page.txt")).Body, text);
    const auto raw = CreateHttpClient(false)->Get(Url("/page.txt"));
    EXPECT_EQ(raw.Header("Content-Encoding"), "gzip");
    EXPECT_TRUE(raw.Body.startsWith("\x1f\x8b"));
    EXPECT_LT(raw.Body.size(), 1000);
}

class Proxy : public StandInTest {};

TEST_F(Proxy, UseProxyDecidesWhetherTheProxyIsUsed) {
    NEED_PROGRAM(tinyproxy, "tinyproxy");
    TExternalServer proxy;
    proxy.WriteFile("tinyproxy.conf", QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                                                     "LogFile \"%2/tinyproxy.log\"\nLogLevel Error\n"
                                                     "PidFile \"%2/tinyproxy.pid\"\nAllow 127.0.0.1\n")
                                          .arg(proxy.Port())
                                          .arg(proxy.Dir())
                                          .toUtf8());
    ASSERT_TRUE(proxy.Start(tinyproxy, {"-d", "-c", "%dir/tinyproxy.conf"})) << proxy.Error().toStdString();

    // The proxy reaches the stand-in by its address, so no connect-to rules here.
    ServiceHosts().ClearConnectTo();
    Server.AddService(
        "loopback", standin::HostIn({"127.0.0.1"}),
        [](standin::TStandIn&, const standin::TRecordedRequest&, standin::TReply& r) { r.SetText("hi"); });
    const QString url = Server.BaseUrl() + "/x";
    const QString port = QString::number(proxy.Port());

    auto proxied = CreateHttpClient(true);
    proxied->ApplyProxyRule({true, "127.0.0.1", port});
    EXPECT_EQ(proxied->Get(url).Body, "hi");
    EXPECT_TRUE(LastRequest().Header("Via").contains("tinyproxy")) << LastRequest().Header("Via").constData();

    auto direct = CreateHttpClient(true);
    direct->ApplyProxyRule({false, "127.0.0.1", port});
    EXPECT_EQ(direct->Get(url).Body, "hi");
    EXPECT_FALSE(LastRequest().HasHeader("Via"));
}

} // namespace
} // namespace sonaris::test
