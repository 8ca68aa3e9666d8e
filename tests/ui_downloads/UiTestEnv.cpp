/*
 * Gives every UI test settings rooted in its own temporary directory, a stopped and emptied
 * download queue, cleared dialog and shell records, and a recording signal player. The download
 * signals are attached to that player. TearDown stops downloads, clears the queue and waits for
 * running jobs to end before it drops the downloaded callback and the player. The file helpers
 * create missing parent folders, fill files with a repeated byte and read files back, returning an
 * empty array when the file cannot be opened.
 */
#include "UiTestEnv.h"

#include "core/Options.h"
#include "downloads/ActiveJobs.h"
#include "downloads/DownloadQueue.h"
#include "support/TestSeams.h"
#include "ui/popup/DownloadSignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sonaris::test {

void TUiTest::SetUp() {
    ASSERT_TRUE(FDir.isValid());
    TOptionsPlaces places;
    places.ExeDir = Dir() + "exe/";
    places.LocalAppData = Dir() + "appdata/";
    places.DownloadDir = Dir() + "dl/";
    places.SettingsFile = Dir() + "settings.ini";
    QDir().mkpath(places.ExeDir);
    InitAppOptions(places);
    AppOptions().DownloadsRunning = false;
    DownloadQueue().SetAutoSavePath(QString());
    DownloadQueue().Clear();
    ScriptedDialogs().Clear();
    RecordingShell().Calls.clear();
    auto player = std::make_unique<TRecordingSignalPlayer>();
    // The raw pointer is taken before ownership moves into SetSignalPlayer, so tests can read what
    // was played.
    FSignals = player.get();
    SetSignalPlayer(std::move(player));
    AttachDownloadSignals(); // as the desktop program does
}

void TUiTest::TearDown() {
    AppOptions().DownloadsRunning = false;
    DownloadQueue().Clear();
    EXPECT_TRUE(WaitIdle());
    DownloadQueue().OnDownloaded = nullptr;
    SetSignalPlayer(nullptr);
}

std::shared_ptr<TDLInfo> TUiTest::AddTask(const QString& name, TDLState state, qint64 bytes) {
    const QString path = Dir() + name;
    if (bytes > 0)
        WriteFile(path, bytes);
    return TDLInfo::AddDownload("http://files.standin.invalid/" + name, path, state);
}

void TUiTest::WriteFile(const QString& path, qint64 bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

QByteArray TUiTest::ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TUiTest::WaitIdle(int timeoutMs) {
    const bool idle = WaitFor([] { return ActiveJobCount.load() == 0; }, timeoutMs);
    // After the job counter reaches zero, this waits a further 20 ms on a condition that never
    // holds. Its result is ignored.
    WaitFor([] { return false; }, 20);
    return idle;
}

} // namespace sonaris::test
