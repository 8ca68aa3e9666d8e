#include "StandInFixture.h"
#include "net/HttpClient.h"
#include "standin/UnansweredPort.h"

#include <QElapsedTimer>
#include <cerrno>

namespace sonaris::test {
namespace {

using standin::TFault;

// The kind of failure a request ended with, and what it carried.
struct TOutcome {
    QString Kind;
    int Status = 0; // protocol errors
    int Code = 0;   // socket errors
    QString Message;
    int LastStatus = 0;
};

TOutcome Outcome(THttpClient& client, const QString& url) {
    TOutcome o;
    try {
        client.Get(url);
        o.Kind = "ok";
    } catch (const EHttpProtocolError& e) {
        o = {"protocol", e.Status(), 0, e.Message()};
    } catch (const EConnectTimeout& e) {
        o = {"connect-timeout", 0, 0, e.Message()};
    } catch (const EReadTimeout& e) {
        o = {"read-timeout", 0, 0, e.Message()};
    } catch (const ESocketError& e) {
        o = {"socket", 0, e.SystemCode(), e.Message()};
    } catch (const EHttpError& e) {
        o = {"other", 0, 0, e.Message()};
    }
    o.LastStatus = client.LastStatus();
    return o;
}

class Failures : public StandInTest {};

TEST_F(Failures, EachKindIsToldApart) {
    standin::TUnansweredPort blackHole;
    ServiceHosts().ClearConnectTo();
    ServiceHosts().AddConnectTo(QStringLiteral("blackhole.test:80:127.0.0.1:%1").arg(blackHole.Port()));
    ServiceHosts().AddConnectTo(
        QStringLiteral("refused.test:80:127.0.0.1:%1").arg(standin::FreeLoopbackPort()));
    ServiceHosts().AddConnectTo(Server.ConnectToAll());

    TFault slowStart;
    slowStart.DelayMs = 3000;
    AddFault(slowStart, "/gen/10/slow-start");
    TFault stall; // the first chunk, then silence
    stall.BytesPerSecond = 1000;
    stall.ChunkDelayMs = 3000;
    AddFault(stall, "/gen/5000/stall");
    TFault cut;
    cut.CutAfterBytes = 1000;
    AddFault(cut, "/gen/5000/cut");
    TFault forbidden;
    forbidden.Status = 403;
    AddFault(forbidden, "/forbidden");

    const struct {
        QString Url, Kind;
        int Status, LastStatus;
    } cases[] = {
        {"http://blackhole.test/", "connect-timeout", 0, -1},
        {FileUrl("/gen/10/slow-start"), "read-timeout", 0, -1},
        {FileUrl("/gen/5000/stall"), "read-timeout", 0, 200},
        {"http://refused.test/", "socket", 0, -1},
        {FileUrl("/missing"), "protocol", 404, 404},
        {FileUrl("/forbidden"), "protocol", 403, 403},
        {FileUrl("/gen/5000/cut"), "other", 0, 200},
        {FileUrl("/gen/5000"), "ok", 0, 200},
    };
    for (const auto& c : cases) {
        auto client = CreateHttpClient(false);
        client->SetConnectTimeout(400);
        client->SetReadTimeout(400);
        QElapsedTimer timer;
        timer.start();
        const TOutcome o = Outcome(*client, c.Url);
        EXPECT_EQ(o.Kind, c.Kind) << c.Url.toStdString() << ": " << o.Message.toStdString();
        EXPECT_EQ(o.Status, c.Status) << c.Url.toStdString();
        EXPECT_EQ(o.LastStatus, c.LastStatus) << c.Url.toStdString();
        EXPECT_LT(timer.elapsed(), 2500) << c.Url.toStdString();
        if (c.Kind == "socket") {
            EXPECT_EQ(o.Code, ECONNREFUSED);
            EXPECT_EQ(o.Message, "Соединение отклонено");
        }
        if (c.Status == 404) {
            EXPECT_EQ(o.Message, "HTTP/1.1 404 Not Found");
        }
    }
}

TEST_F(Failures, BodiesOverTheCapFailAlsoWhenDecompressed) {
    auto client = CreateHttpClient(true);
    client->SetMaxBodySize(4096);
    EXPECT_EQ(client->Get(FileUrl("/gen/4096")).Body.size(), 4096);
    EXPECT_THROW(client->Get(FileUrl("/gen/4097")), EHttpError);

    // A few kilobytes on the wire that inflate far past the cap.
    Server.PutFile("/bomb", QByteArray(4 << 20, '\0'));
    TFault gzip;
    gzip.Encoding = standin::TBodyEncoding::Gzip;
    AddFault(gzip, "/bomb");
    client->SetMaxBodySize(1 << 20);
    try {
        client->Get(FileUrl("/bomb"));
        FAIL() << "the inflated body passed the cap";
    } catch (const EHttpError& e) {
        EXPECT_TRUE(e.Message().contains("1048576")) << e.Message().toStdString();
    }
}

TEST_F(Failures, ClosedClientRefusesAtOnce) {
    auto client = CreateHttpClient(false);
    client->Close();
    Server.ClearRequests();
    EXPECT_THROW(client->Get(FileUrl("/gen/1")), EHttpError);
    EXPECT_TRUE(Server.Requests().empty());
    EXPECT_EQ(client->LastStatus(), -1);
}

} // namespace
} // namespace sonaris::test
