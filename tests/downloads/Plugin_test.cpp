// The hand-off to a plugin, with an in-process fake behind the plugin host.
#include "DownloadTestEnv.h"

#include "core/Errors.h"
#include "core/Options.h"
#include "downloads/DownloadQueue.h"
#include "downloads/Scheduler.h"
#include "plugins/PluginHost.h"
#include "support/StubPluginHost.h"
#include "support/TestSeams.h"

#include <QFile>
#include <mutex>

namespace sonaris::test {
namespace {

// Claims "plugin://" links; answers with the scripted code, optionally
// reporting a status first, or raises.
class TFakePlugins final : public TStubPluginHost {
public:
    int FindPlugin(const QString& link) override {
        return link.startsWith(QStringLiteral("plugin://")) ? 0 : -1;
    }
    // Info index 0 is the plugin name that the task quotes in its text for an unknown result code
    // (case 7 in ResultCodes).
    QString GetInfo(int, int index) override { return index == 0 ? QStringLiteral("Фейк") : QString(); }
    // The message is set even when the plugin is not busy. Only the returned flag decides whether
    // the start is refused.
    bool IsBusy(int, QString& message) override {
        message = BusyMessage;
        return Busy;
    }
    // Sends two statuses first; the caller must ignore the second because 42 is no known state.
    // Then it either throws or rewrites the link and file name through the out-parameters and
    // returns the scripted code with its own message.
    TPluginResult ProcessLink(int, QString& link, QString& fileName, const TPluginStatus& onStatus) override {
        Log("process " + link);
        onStatus(dsActive, QStringLiteral("Плагин думает"));
        onStatus(42, QStringLiteral("no such state")); // ignored
        if (Raise)
            throw ESonarisError(QStringLiteral("Плагин сломался"));
        link = FileLink;
        fileName = FileName;
        return {Code, QStringLiteral("Сообщение плагина")};
    }
    void SetActive(int, bool active) override { Log(active ? "active 1" : "active 0"); }
    int ImageIndex(int) override { return 3; }

    // Calls can be appended from a thread other than the test's, so Log and TakeCalls both take
    // FLock.
    void Log(const QString& line) {
        std::lock_guard lock(FLock);
        Calls << line;
    }
    // Returns the log and empties it, so each case of a table sees only the calls its own task
    // made.
    QStringList TakeCalls() {
        std::lock_guard lock(FLock);
        return std::exchange(Calls, {});
    }

    // Scripted answers that a test sets before it runs a task.
    bool Busy = false;
    QString BusyMessage;
    bool Raise = false;
    int Code = 0;
    QString FileLink;
    QString FileName;

private:
    std::mutex FLock;
    QStringList Calls;
};

// Ownership of the fake moves into the plugin host. FPlugins is a non-owning pointer that is valid
// only while that host is installed. The host is removed after the base TearDown has run.
class PluginTest : public TDownloadTest {
protected:
    void SetUp() override {
        TDownloadTest::SetUp();
        auto plugins = std::make_unique<TFakePlugins>();
        FPlugins = plugins.get();
        SetPluginHost(std::move(plugins));
    }
    void TearDown() override {
        TDownloadTest::TearDown();
        SetPluginHost(nullptr);
    }
    TFakePlugins* FPlugins = nullptr;
};

// Result codes 1 and 2 send the task back to the queue, 3 ends it in an error, and an unknown code
// and a thrown error also end it in an error. Only code 0 fetches the link the plugin returned.
TEST_F(PluginTest, ResultCodes) {
    struct TCase {
        int Code;
        bool Raise;
        TDLState State;
        QString Text;
    };
    const TCase cases[] = {
        {0, false, dsDone, QStringLiteral("Готово")},
        {1, false, dsQueued, QStringLiteral("Сообщение плагина")},
        {2, false, dsQueued, QStringLiteral("Сообщение плагина")},
        {3, false, dsError, QStringLiteral("Сообщение плагина")},
        {7, false, dsError, QStringLiteral("Плагин \"Фейк\" вернул неизвестный код 7")},
        {0, true, dsError, QStringLiteral("Плагин сломался")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        FPlugins->Code = c.Code;
        FPlugins->Raise = c.Raise;
        FPlugins->FileLink = FileUrl("/gen/4000");
        // The plugin's name holds a slash and a colon. Both are dropped before the name is joined
        // to DefaultPath, which gives "..Плагин файл.bin" below.
        FPlugins->FileName = QStringLiteral("../Плагин: файл.bin");
        // Requests are cleared for each case, so the failure branch can check that this case
        // fetched nothing.
        FServer.ClearRequests();
        auto task = TDLInfo::AddDownload(QStringLiteral("plugin://page/1"), QString(), dsQueued);
        EXPECT_EQ(task->PluginIndex(), 0);
        EXPECT_EQ(task->IconIndex(), 3);
        Run(task);
        EXPECT_EQ(task->State(), c.State);
        EXPECT_EQ(task->StatusText(), c.Text);
        // SetActive(false) follows ProcessLink in every case, including the one where the plugin
        // throws.
        EXPECT_EQ(FPlugins->TakeCalls(), QStringList({"active 1", "process plugin://page/1", "active 0"}));
        const QString expected = AppOptions().DefaultPath + QStringLiteral("..Плагин файл.bin");
        if (c.Code == 0 && !c.Raise) {
            EXPECT_EQ(task->LocalPath(), expected);
            EXPECT_EQ(task->DownloadURL(), FileUrl("/gen/4000"));
            EXPECT_EQ(ReadFile(expected), standin::FileBytes(0, 4000));
            QFile::remove(expected);
        } else {
            EXPECT_TRUE(FServer.Requests().empty()) << "nothing is fetched";
            EXPECT_FALSE(QFile::exists(expected));
        }
        // The queue is emptied so the next case's task does not share the list with earlier ones.
        DownloadQueue().Clear();
    }
}

// The busy check logs nothing. An empty call log therefore shows that neither SetActive nor
// ProcessLink ran, and the busy message becomes the task's status text.
TEST_F(PluginTest, BusyPluginIsAskedFirstAndNothingStarts) {
    FPlugins->Busy = true;
    FPlugins->BusyMessage = QStringLiteral("Плагин занят");
    auto task = TDLInfo::AddDownload(QStringLiteral("plugin://page/2"), QString(), dsQueued);
    AppOptions().DownloadsRunning = true;
    RunScheduler();
    StartTaskAction(task);
    EXPECT_FALSE(task->HasWorker());
    EXPECT_EQ(task->StatusText(), QStringLiteral("Плагин занят"));
    EXPECT_TRUE(FPlugins->TakeCalls().isEmpty());
}

// Code 2 leaves the task queued, so a later scheduler pass hands it to the plugin again. With code
// 0 and a real link, that pass completes it.
TEST_F(PluginTest, WaitingPluginIsOfferedAgainByTheScheduler) {
    FPlugins->Code = 2;
    auto task = TDLInfo::AddDownload(QStringLiteral("plugin://page/3"), QString(), dsQueued);
    AppOptions().DownloadsRunning = true;
    RunScheduler();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(task->State(), dsQueued);
    FPlugins->Code = 0;
    FPlugins->FileLink = FileUrl("/gen/100");
    RunScheduler();
    ASSERT_TRUE(WaitFor([&] { return task->State() == dsDone; }));
    // The worker is let finish before the fixture tears down the plugin host.
    WaitIdle();
}

} // namespace
} // namespace sonaris::test
