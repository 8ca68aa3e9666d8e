/*
 * Serves https on a loopback port with a self-signed certificate for secure.test, made by the
 * openssl program, and routes secure.test and other.test on port 443 to that port through
 * ServiceHosts. TearDown drops the routes, stops the server and joins its thread. The test trusts
 * that certificate and expects it accepted under its own name and refused under other.test.
 */
#include "ExternalServer.h"
#include "core/ServiceHosts.h"
#include "net/HttpClient.h"
#include "standin/UnansweredPort.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

namespace sonaris::test {
namespace {

// An https server whose self-signed certificate names "secure.test".
class Https : public ::testing::Test {
protected:
    void SetUp() override {
        const QString openssl = TExternalServer::Find("openssl");
        // Without openssl the fixture fails under CI and is skipped elsewhere; both FAIL and
        // GTEST_SKIP end SetUp at once.
        if (openssl.isEmpty()) {
            if (qgetenv("CI") == "true")
                FAIL() << "openssl is not installed (scripts/install-deps)";
            GTEST_SKIP() << "openssl is not installed";
        }
        Cert = Dir.filePath("cert.pem");
        const QString key = Dir.filePath("key.pem");
        QProcess gen;
        gen.start(openssl,
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", Cert, "-days",
                   "2", "-subj", "/CN=secure.test", "-addext", "subjectAltName=DNS:secure.test"});
        ASSERT_TRUE(gen.waitForFinished(30000) && gen.exitCode() == 0)
            << gen.readAllStandardError().constData();
        Server = std::make_unique<httplib::SSLServer>(Cert.toUtf8().constData(), key.toUtf8().constData());
        Server->Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secure", "text/plain");
        });
        // Returns the port the system chose, or a non-positive value when binding fails.
        Port = Server->bind_to_any_port("127.0.0.1");
        ASSERT_GT(Port, 0);
        Listener = std::thread([this] { Server->listen_after_bind(); });
        // Waits for the listener, so the first request cannot arrive before the server accepts.
        while (!Server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (const char* host : {"secure.test", "other.test"})
            ServiceHosts().AddConnectTo(QStringLiteral("%1:443:127.0.0.1:%2").arg(host).arg(Port));
    }
    void TearDown() override {
        ServiceHosts().Reset();
        // Server is null when SetUp ended before making it; stopping it is what lets
        // listen_after_bind return, so the join below can finish.
        if (Server)
            Server->stop();
        if (Listener.joinable())
            Listener.join();
    }
    QTemporaryDir Dir;
    QString Cert;
    std::unique_ptr<httplib::SSLServer> Server;
    std::thread Listener;
    int Port = 0;
};

TEST_F(Https, WorksWithCertificateChecksOn) {
    auto client = CreateHttpClient(true);
    // The certificate signs itself, so the same file also serves as the CA file.
    client->SetCaFile(Cert);
    EXPECT_EQ(client->Get("https://secure.test/").Body, "secure");

    // Yields the EHttpError message, or an empty string when the request succeeds, which then
    // fails the startsWith checks.
    auto refusal = [](THttpClient& c, const QString& url) {
        try {
            c.Get(url);
        } catch (const EHttpError& e) {
            return e.Message();
        }
        return QString();
    };
    // The name is checked against the address, also when a rule reroutes it.
    EXPECT_TRUE(refusal(*client, "https://other.test/").startsWith("Сертификат сервера не прошёл проверку"));
    // A certificate nobody vouches for is refused.
    EXPECT_TRUE(refusal(*CreateHttpClient(true), "https://secure.test/").startsWith("Сертификат сервера"));
}

} // namespace
} // namespace sonaris::test
