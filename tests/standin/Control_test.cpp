#include "core/ServiceHosts.h"
#include "net/HttpClient.h"
#include "standin/StandIn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace sonaris::test {
namespace {

using namespace standin;

// Drives a stand-in through its control endpoint, as a script would.
class TControl {
public:
    explicit TControl(int port) { ServiceHosts().AddConnectTo(QStringLiteral("::127.0.0.1:%1").arg(port)); }
    ~TControl() { ServiceHosts().Reset(); }
    QJsonDocument Call(THttpClient::TMethod method, const QString& path, const QByteArray& body = {}) {
        auto client = CreateHttpClient(false);
        try {
            return QJsonDocument::fromJson(
                client->Perform(method, "http://" + kControlHost + path, body).Body);
        } catch (const EHttpProtocolError&) {
            return {}; // a refused command
        }
    }
    QByteArray Get(const QString& url) { return CreateHttpClient(true)->Get(url).Body; }
};

TEST(Control, FaultsFilesAndTheRecordOverHttp) {
    TStandIn server;
    server.Start();
    TControl control(server.Port());
    using M = THttpClient::TMethod;
    EXPECT_EQ(control.Call(M::Get, "/status")["port"].toInt(), server.Port());
    EXPECT_TRUE(control.Call(M::Post, "/files/song.mp3?type=audio/mpeg", "ID3data")["ok"].toBool());
    EXPECT_EQ(control.Get("http://" + kFilesHost + "/song.mp3"), "ID3data");
    EXPECT_TRUE(
        control.Call(M::Post, "/faults", R"({"pathPrefix":"/song","encoding":"gzip","times":1})")["ok"]
            .toBool());
    // A fresh client. The fault has times 1, so this one request gets the gzip encoding.
    auto raw = CreateHttpClient(false)->Get("http://" + kFilesHost + "/song.mp3");
    EXPECT_EQ(raw.Header("Content-Encoding"), "gzip");
    // A body that is not JSON is refused, so ok reads false.
    EXPECT_FALSE(control.Call(M::Post, "/faults", "not json")["ok"].toBool());

    const QJsonArray record = control.Call(M::Get, "/requests").array();
    // Only the two file requests appear; the control calls themselves are not in the record.
    ASSERT_EQ(record.size(), 2);
    const QJsonObject first = record[0].toObject();
    EXPECT_EQ(first["method"].toString(), "GET");
    EXPECT_EQ(first["host"].toString(), kFilesHost);
    EXPECT_EQ(first["target"].toString(), "/song.mp3");
    EXPECT_EQ(first["version"].toString(), "HTTP/1.1");
    bool sawAcceptLanguage = false;
    for (const auto& h : first["headers"].toArray())
        sawAcceptLanguage |=
            h.toArray()[0].toString() == "Accept-Language" && h.toArray()[1].toString() == "ru";
    EXPECT_TRUE(sawAcceptLanguage);
    control.Call(M::Post, "/requests/clear");
    EXPECT_TRUE(control.Call(M::Get, "/requests").array().isEmpty());
}

TEST(Control, ProgramPrintsItsAddressFirstAndStopsOnSigterm) {
    for (int sig : {SIGTERM, SIGINT}) {
        QProcess program;
        program.start(SONARIS_STANDIN_EXE, {});
        ASSERT_TRUE(program.waitForStarted(5000));
        ASSERT_TRUE(program.waitForReadyRead(5000));
        const QString first = QString::fromUtf8(program.readLine()).trimmed();
        ASSERT_TRUE(first.startsWith("http://127.0.0.1:")) << first.toStdString();
        const int port = first.section(':', 2).toInt();
        TControl control(port);
        EXPECT_TRUE(control.Call(THttpClient::TMethod::Get, "/status")["ok"].toBool());
        EXPECT_EQ(control.Get("http://" + kFilesHost + "/gen/5"), FileBytes(0, 5));
        ::kill(pid_t(program.processId()), sig);
        ASSERT_TRUE(program.waitForFinished(5000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }
}

} // namespace
} // namespace sonaris::test
