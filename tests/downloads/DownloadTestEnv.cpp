#include "DownloadTestEnv.h"

#include "core/Options.h"
#include "core/ServiceHosts.h"
#include "downloads/ActiveJobs.h"
#include "downloads/DLItemProcess.h"
#include "downloads/DownloadQueue.h"
#include "downloads/ListLoader.h"
#include "downloads/Scheduler.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>

namespace sonaris::test {

void TDownloadTest::SetUp() {
    ASSERT_TRUE(FDir.isValid());
    TOptionsPlaces places;
    places.ExeDir = Dir() + QStringLiteral("exe/");
    places.LocalAppData = Dir() + QStringLiteral("appdata/");
    places.DownloadDir = Dir() + QStringLiteral("dl/");
    places.DataOverride = Dir() + QStringLiteral("data/");
    places.SettingsFile = Dir() + QStringLiteral("settings.ini");
    InitAppOptions(places);
    // The data folder must exist before any list is saved into it.
    QDir().mkpath(AppOptions().DataPath);
    // Downloads stay stopped, so no task starts unless a test starts it or turns running on.
    AppOptions().DownloadsRunning = false;
    ScriptedDialogs().Clear();
    FServer.Start();
    ServiceHosts().AddConnectTo(FServer.ConnectToAll());
    TDLItemProcess::SetTimeouts(2000, 2000);
}

void TDownloadTest::TearDown() {
    // List loading is ended before the queue is emptied, so a load still in progress cannot add
    // tasks afterwards.
    FinishDownloadListLoading();
    DownloadQueue().HoldSaves(false);
    AppOptions().DownloadsRunning = false;
    DownloadQueue().SetAutoSavePath(QString());
    DownloadQueue().Clear();
    // A job still running when the test ends fails the test here rather than leaking into the next
    // one.
    EXPECT_TRUE(WaitIdle());
    ServiceHosts().ClearConnectTo();
    FServer.Stop();
}

QString TDownloadTest::FileUrl(const QString& path) {
    return QStringLiteral("http://") + standin::kFilesHost + path;
}

std::shared_ptr<TDLInfo> TDownloadTest::Queue(const QString& url, const QString& name, TDLState state) {
    return TDLInfo::AddDownload(url, Dir() + name, state);
}

void TDownloadTest::Run(const std::shared_ptr<TDLInfo>& task, int timeoutMs) {
    // The test stops at once if no worker could be started, instead of waiting out the time-out.
    ASSERT_TRUE(StartDownloadWorker(task));
    ASSERT_TRUE(WaitFor([&] { return !task->HasWorker(); }, timeoutMs));
    WaitIdle();
}

bool TDownloadTest::WaitIdle(int timeoutMs) {
    // A few more turns of the loop deliver the repaints and let finished threads go.
    const bool idle = WaitFor([] { return ActiveJobCount.load() == 0; }, timeoutMs);
    // The condition is never true, so this only keeps the event loop turning for 20 ms after the
    // jobs are done.
    WaitFor([] { return false; }, 20);
    return idle;
}

QByteArray TDownloadTest::ReadFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty bytes, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TDownloadTest::WriteFile(const QString& path, const QByteArray& bytes) {
    // Missing parent folders are created first, so a path deep in a new folder can be written
    // directly.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace sonaris::test
