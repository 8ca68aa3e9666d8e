#include "core/ServiceHosts.h"
#include "net/HttpClient.h"
#include "standin/Demo.h"
#include "standin/StandIn.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace sonaris::test {
namespace {

using namespace standin;

// A service registered the way service files under standin/<area>/ do it.
SONARIS_STANDIN_SERVICE(TestEcho, HostIn({"echo.test"}), [](TStandIn&, const TRecordedRequest& q, TReply& r) {
    // Echoes the method, the raw target and the decoded "a" parameter, so "/p?a=%D0%AF" answers
    // "GET /p?a=%D0%AF Я".
    r.SetText(q.Method + " " + q.Target + " " + q.Param("a"), "text/plain; charset=utf-8");
});

class StandIn : public ::testing::Test {
protected:
    void SetUp() override {
        // Started first, so the connect-to entries name the port it actually got.
        Server.Start();
        ServiceHosts().AddConnectTo(Server.ConnectToAll());
    }
    void TearDown() override { ServiceHosts().Reset(); }
    THttpResponse Get(const QString& url, const THttpHeaders& headers = {}) {
        return Client->Perform(THttpClient::TMethod::Get, url, {}, headers);
    }
    TStandIn Server;
    // One client per test, so cookies added during a test persist for the rest of it.
    std::unique_ptr<THttpClient> Client = CreateHttpClient(false);
};

TEST_F(StandIn, RoutesByHostAndRecordsWhatArrived) {
    Server.AddService("own", HostIn({"own.test"}), [](TStandIn&, const TRecordedRequest&, TReply& r) {
        r.Status = 201;
        r.SetHeader("X-Own", "1");
    });
    EXPECT_EQ(Get("http://echo.test/p?a=%D0%AF").Body, QStringLiteral("GET /p?a=%D0%AF Я").toUtf8());
    const auto posted = Client->PostForm("http://echo.test/form", {"a=b c"});
    EXPECT_EQ(posted.Body, "POST /form b c");
    EXPECT_EQ(posted.Header("Connection"), "close") << "an HTTP/1.0 connection is not kept";
    const auto own = Get("http://own.test/");
    EXPECT_EQ(own.Status, 201);
    EXPECT_EQ(own.Header("X-Own"), "1");
    // A host with no service is answered with an error, which the client throws.
    EXPECT_THROW(Get("http://nobody.test/"), EHttpProtocolError);

    const auto all = Server.Requests();
    // Four requests: the echo GET, the form POST, the own.test GET and the unrouted one, which is
    // still recorded.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1].Method, "POST");
    EXPECT_EQ(all[1].Version, "HTTP/1.0");
    EXPECT_EQ(all[1].Body, "a=b+c");
    EXPECT_EQ(all[1].Path, "/form");
    EXPECT_FALSE(all[0].HasHeader("REMOTE_ADDR")) << "only what went over the wire";
    EXPECT_EQ(Server.RequestsTo("own.test").size(), 1u);
    Server.ClearRequests();
    EXPECT_TRUE(Server.Requests().empty());
}

TEST_F(StandIn, FilesAnswerRangesAndHead) {
    const QString url = "http://" + kFilesHost + "/gen/1000";
    // Each case gives a Range header, the expected status and Content-Range, and the expected body
    // as an offset and a length. "bytes=-10" means the last ten bytes, 990 to 999.
    // "bytes=500-5000" is clipped to 999.
    const struct {
        QByteArray Range;
        int Status;
        QByteArray ContentRange;
        qint64 First, Length;
    } cases[] = {
        {"", 200, "", 0, 1000},
        {"bytes=0-", 206, "bytes 0-999/1000", 0, 1000},
        {"bytes=999-", 206, "bytes 999-999/1000", 999, 1},
        {"bytes=10-19", 206, "bytes 10-19/1000", 10, 10},
        {"bytes=-10", 206, "bytes 990-999/1000", 990, 10},
        {"bytes=500-5000", 206, "bytes 500-999/1000", 500, 500},
    };
    for (const auto& c : cases) {
        THttpHeaders h;
        if (!c.Range.isEmpty())
            h.append({"Range", c.Range});
        const auto answer = Get(url, h);
        EXPECT_EQ(answer.Status, c.Status) << c.Range.constData();
        EXPECT_EQ(answer.Header("Content-Range"), c.ContentRange) << c.Range.constData();
        EXPECT_EQ(answer.Body, FileBytes(c.First, c.Length)) << c.Range.constData();
    }
    try {
        // A first byte equal to the size lies past the end, so 416 is expected.
        Get(url, {{"Range", "bytes=1000-"}});
        FAIL() << "a range past the end must be refused";
    } catch (const EHttpProtocolError& e) {
        EXPECT_EQ(e.Status(), 416);
    }
    const auto head = Client->Head(url);
    EXPECT_EQ(head.Header("Content-Length"), "1000");
    EXPECT_EQ(head.Header("Accept-Ranges"), "bytes");
    Server.PutFile("/doc.txt", "hello", "text/plain");
    EXPECT_EQ(Get("http://" + kFilesHost + "/doc.txt").Header("Content-Type"), "text/plain");
    Server.RemoveFile("/doc.txt");
    EXPECT_THROW(Get("http://" + kFilesHost + "/doc.txt"), EHttpProtocolError);
}

TEST_F(StandIn, FaultsMatchHostPathAndCount) {
    TFault twice;
    twice.Host = "echo.test";
    twice.PathPrefix = "/a";
    twice.Status = 500;
    twice.Times = 2;
    Server.AddFault(twice);
    auto status = [this](const QString& url) {
        try {
            return Get(url).Status;
        } catch (const EHttpProtocolError& e) {
            return e.Status();
        }
    };
    // Both host and prefix must match. "/gen/1/a" on the files host passes, and Times 2 lets the
    // third /a request through with 200.
    EXPECT_EQ(status("http://echo.test/b"), 200);
    EXPECT_EQ(status("http://" + kFilesHost + "/gen/1/a"), 200);
    EXPECT_EQ(status("http://echo.test/a1"), 500);
    EXPECT_EQ(status("http://echo.test/a2"), 500);
    EXPECT_EQ(status("http://echo.test/a3"), 200);

    // With no host or path set, this fault matches every request. It answers 403 until a "sid"
    // cookie comes, then sets "seen".
    TFault cookie;
    cookie.RequireCookie = "sid";
    cookie.SetCookies = {"seen=1"};
    Server.AddFault(cookie);
    EXPECT_EQ(status("http://echo.test/"), 403);
    Client->AddSiteCookie("sid=x", "echo.test");
    EXPECT_EQ(status("http://echo.test/"), 200);
    EXPECT_EQ(Client->CookieJar()->CookieHeaderFor("echo.test").split("; ").size(), 2); // sid and seen
    Server.ClearFaults();
    EXPECT_EQ(status("http://echo.test/"), 200);
}

TEST_F(StandIn, BandwidthLimitAndDelaysSlowTheAnswer) {
    TFault slow;
    // 20000 bytes at 40000 bytes per second take about 500 ms, and the 350 ms bound leaves room
    // for timing.
    slow.BytesPerSecond = 40000;
    Server.AddFault(slow);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Get("http://" + kFilesHost + "/gen/20000").Body, FileBytes(0, 20000));
    EXPECT_GE(timer.elapsed(), 350); // half a second of data at that rate

    Server.ClearFaults();
    TFault late;
    late.DelayMs = 400;
    Server.AddFault(late);
    timer.restart();
    Get("http://" + kFilesHost + "/gen/1");
    EXPECT_GE(timer.elapsed(), 400);
}

TEST_F(StandIn, StopEndsAnswersInProgress) {
    TFault stall;
    stall.DelayMs = 60000;
    Server.AddFault(stall);
    std::thread client([] {
        auto c = CreateHttpClient(false);
        // The read time-out exceeds the 60 s stall, so only Stop can end this request.
        c->SetReadTimeout(120000);
        EXPECT_THROW(c->Get("http://" + kFilesHost + "/gen/1"), EHttpError);
    });
    // Waits until the request has arrived, so Stop meets an answer in progress.
    ASSERT_TRUE(Server.WaitForRequests(1));
    QElapsedTimer timer;
    timer.start();
    Server.Stop();
    client.join();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FALSE(Server.Running());
}

TEST(Demo, RoutesEveryServiceHostWhileItLives) {
    {
        // While the returned handle lives, the service hosts connect to the demo. Once it leaves
        // the scope, the list is empty again.
        const auto demo = StartDemoServices();
        EXPECT_EQ(ServiceHosts().ConnectTo(), QStringList{demo->ConnectToAll()});
        auto client = CreateHttpClient(false);
        EXPECT_EQ(client->Get("http://echo.test/x").Body, "GET /x ");
        client->Get("http://" + kFilesHost + "/gen/1");
        EXPECT_EQ(demo->Requests().size(), 2u);
    }
    EXPECT_TRUE(ServiceHosts().ConnectTo().isEmpty());
}

} // namespace
} // namespace sonaris::test
