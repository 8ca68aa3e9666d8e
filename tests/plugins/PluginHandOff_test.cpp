// Download tasks handed to real plugin libraries: the answers a plugin gives,
// the status it reports from its threads, the shared cookie jar, and the
// example plugin fetching a file from the stand-in's file-sharing site.
#include "PluginTestEnv.h"

#include "core/Options.h"
#include "downloads/DownloadQueue.h"
#include "downloads/Scheduler.h"
#include "standin/share/ShareSite.h"
#include "support/TestSeams.h"

#include <QFile>
#include <mutex>
#include <thread>

namespace sonaris::test {
namespace {

class PluginHandOffTest : public TPluginTest {
protected:
    void SetUp() override {
        TPluginTest::SetUp();
        Use("share", "a-share.so");
        Use("misbehaving", "b-misbehaving.so");
        ASSERT_TRUE(Load().isEmpty());
        standin::SetShareWait(FServer, 1);
    }
    static QString Bad(const QString& what) { return "http://bad.standin.invalid/" + what; }
};

TEST_F(PluginHandOffTest, AnswersOfThePluginDecideTheTask) {
    struct TCase {
        QString Link;
        TDLState State;
        QString Text;
    };
    const TCase cases[] = {
        {Bad("wait"), dsQueued, "Подождите час"},
        {Bad("refuse"), dsError, "Файл удалён"},
        {Bad("code7"), dsError, "Плагин \"Вредный\" вернул неизвестный код 7"},
        {Bad("nonsense"), dsError, "Плагин \"Вредный\" не вернул адрес файла"},
        {Bad("raise"), dsError, "Плагин сломался"},
        {Bad("raise-other"), dsError, "Плагин \"Вредный\" завершился с ошибкой"},
        {Bad("to/files.standin.invalid/gen/3000"), dsDone, "Готово"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Link.toStdString());
        FServer.ClearRequests();
        const auto task = TDLInfo::AddDownload(c.Link, QString(), dsQueued);
        ASSERT_EQ(task->PluginIndex(), 1);
        Run(task);
        EXPECT_EQ(task->State(), c.State);
        EXPECT_EQ(task->StatusText(), c.Text);
        if (c.State != dsDone) {
            EXPECT_TRUE(FServer.Requests().empty()) << "nothing is fetched";
        }
    }
    // The plugin's "../бяка.bin" stays in the download folder.
    const QString path = AppOptions().DefaultPath + "..бяка.bin";
    EXPECT_EQ(ReadFile(path), standin::FileBytes(0, 3000));
}

TEST_F(PluginHandOffTest, StatusReachesTheTaskFromThePluginsOwnThread) {
    std::mutex lock;
    QStringList reports;
    const TPluginStatus record = [&](int state, const QString& text) {
        std::lock_guard guard(lock);
        reports << QString::number(state) + " " + text;
    };
    TPluginResult result;
    // On a thread of its own, as a download worker calls it.
    std::thread worker([&] {
        QString link = Bad("thread"), name;
        result = Host().ProcessLink(1, link, name, record);
    });
    worker.join();
    EXPECT_EQ(result.Code, 3);
    EXPECT_EQ(result.Message, "Готово с потоком");
    EXPECT_EQ(reports, QStringList({"7 Из потока плагина", "42 неизвестное состояние", "7 Текст через API",
                                    "7 Текст через API (25%)"}));
    // Through the worker an unknown state is dropped and the answer wins.
    const auto task = TDLInfo::AddDownload(Bad("thread"), QString(), dsQueued);
    Run(task);
    EXPECT_EQ(task->State(), dsError);
    EXPECT_EQ(task->StatusText(), "Готово с потоком");
}

TEST_F(PluginHandOffTest, BusyPluginKeepsItsTasksWaiting) {
    SetBusy("b-misbehaving.so", true);
    const auto task = TDLInfo::AddDownload(Bad("to/files.standin.invalid/gen/10"), QString(), dsQueued);
    AppOptions().DownloadsRunning = true;
    RunScheduler();
    EXPECT_FALSE(task->HasWorker());
    EXPECT_EQ(task->StatusText(), "Вредный занят");
    SetBusy("b-misbehaving.so", false);
    RunScheduler();
    ASSERT_TRUE(WaitFor([&] { return task->State() == dsDone; }));
}

TEST_F(PluginHandOffTest, PluginRequestsAndDownloadsShareOneCookieJar) {
    Run(TDLInfo::AddDownload(Bad("cookie"), QString(), dsQueued));
    Run(Queue(FileUrl("/gen/10"), "plain.bin"));
    const auto requests = FServer.RequestsTo(standin::kFilesHost);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Cookies.value("bad"), "cookie");

    // HttpGet answers 1 and the page, or 0 and why it failed.
    const struct {
        QString Link;
        QString Start;
    } fetches[] = {{Bad("fetch/share.standin.invalid/file/1"), "1:<html>"},
                   {Bad("fetch/share.standin.invalid/nothing"), "0:"}};
    for (const auto& f : fetches) {
        QString link = f.Link, name;
        const TPluginResult result = Host().ProcessLink(1, link, name, {});
        EXPECT_TRUE(result.Message.startsWith(f.Start)) << result.Message.toStdString();
        EXPECT_GT(result.Message.size(), 3);
    }
}

TEST_F(PluginHandOffTest, ExamplePluginLogsInWaitsAndHandsTheFileOver) {
    const auto anonymous = TDLInfo::AddDownload(standin::ShareFileLink(1), QString(), dsQueued);
    Run(anonymous);
    EXPECT_EQ(anonymous->State(), dsError);
    EXPECT_EQ(anonymous->StatusText(), "Укажите логин и пароль в настройках плагина");

    EXPECT_EQ(Host().CheckAccount(0, {"", ""}), acNotNeeded);
    EXPECT_EQ(Host().CheckAccount(0, {standin::kShareLogin, "не тот"}), acFailed);
    EXPECT_EQ(Host().CheckAccount(0, {standin::kShareLogin, standin::kSharePassword}), acValid);
    Host().ApplySettings(0, {standin::kShareLogin, standin::kSharePassword});

    FServer.ClearRequests();
    const auto task = TDLInfo::AddDownload(standin::ShareFileLink(2), QString(), dsQueued);
    Run(task, 20000);
    ASSERT_EQ(task->State(), dsDone) << task->StatusText().toStdString();
    const QString path = AppOptions().DefaultPath + standin::ShareFileName(2);
    EXPECT_EQ(task->LocalPath(), path);
    EXPECT_EQ(ReadFile(path), standin::FileBytes(0, standin::ShareFileSize(2), 2));

    const auto requests = FServer.RequestsTo(standin::kShareHost);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Path, "/login");
    EXPECT_EQ(requests[0].Body, "login=demo&password=%D0%BF%D0%B0%D1%80%D0%BE%D0%BB%D1%8C");
    EXPECT_EQ(requests[1].Path, "/file/2");
    EXPECT_EQ(requests[2].Path, "/get/2");
    EXPECT_FALSE(requests[2].Cookies.value("share_session").isEmpty()) << "the download carries the login";
    EXPECT_EQ(requests[2].Header("Referer"), standin::ShareFileLink(2).toUtf8());
}

} // namespace
} // namespace sonaris::test
