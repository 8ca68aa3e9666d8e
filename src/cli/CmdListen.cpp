// "listen "ARTIST - TITLE"": finds the track, queues its download with the
// saved bitrate rule, plays the file while it arrives, then lets the download
// finish.
#include "catalogue/VKAudio.h"
#include "cli/CliCommand.h"
#include "cli/CliPlayback.h"
#include "cli/CliSiteLogin.h"
#include "cli/QueueRunner.h"
#include "core/Options.h"
#include "core/SignalWatcher.h"
#include "downloads/DLInfo.h"
#include "downloads/Scheduler.h"
#include "downloads/TrackDownload.h"
#include "playback/AudioEngine.h"
#include "playback/AudioStream.h"
#include "playback/PreplayMusic.h"
#include "vk/VKApi.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace sonaris::cli {
namespace {

// The player of a pre-listen on the terminal: status texts as lines, the
// stream played by PlayToEnd.
class TTerminalPlayer final : public IPrelistenPlayer {
public:
    explicit TTerminalPlayer(TAudioEngine& engine) : FEngine(engine) {}

    void SetStatusText(const QString& text) override {
        if (!text.isEmpty() && text != FStatus)
            CliPrint(text);
        FStatus = text;
    }
    const QString& Status() const { return FStatus; }
    TAudioStream* Stream() const override { return FStream.get(); }
    void OpenAndPlay(const QString& path, std::int64_t expectedSize) override {
        FStream = TAudioStream::Open(FEngine, path, expectedSize);
        if (FStream)
            SetStatusText(QFileInfo(path).fileName());
    }
    void SetSliderMaximum(int) override {}
    void SetDownloadMark(int) override {}
    void SetPlaybackMark(int) override {}
    bool SeekPending() const override { return false; }
    void HideTaskButtons() override {}

private:
    TAudioEngine& FEngine;
    std::unique_ptr<TAudioStream> FStream;
    QString FStatus;
};

// Runs the pre-listen until the file plays or the track turns out to be
// missing, starting the download when its task is queued. False when an end
// signal (Ctrl-C) came first.
bool WaitForSound(TPreplayMusic& prelisten, const TTerminalPlayer& player) {
    QEventLoop loop;
    TSignalWatcher watcher(TSignalWatcher::EndSignals());
    bool interrupted = false;
    watcher.OnSignal = [&](int) {
        interrupted = true;
        loop.quit();
    };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        const auto task = prelisten.Task();
        if (task && task->State() == dsQueued && !task->HasWorker())
            StartDownloadWorker(task);
        if (player.Stream() || player.Status() == QStringLiteral("Не найден") ||
            (prelisten.Phase() >= 0 && !task))
            loop.quit();
    });
    watch.start(100);
    loop.exec();
    return !interrupted;
}

int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    const QString email = TakeOption(args, QStringLiteral("--login"));
    ExpectWords(args, 1, -1);
    const QString query = args.join(QLatin1Char(' '));
    const qsizetype dash = query.indexOf(QStringLiteral(" - "));
    if (dash <= 0)
        throw ECliUsage(QStringLiteral("ждется \"ИСПОЛНИТЕЛЬ - НАЗВАНИЕ\""));
    const QString artist = query.left(dash).trimmed();
    const QString title = query.mid(dash + 3).trimmed();
    // The saved bitrate rule decides without asking (for this run only).
    AppOptions().AutoBitrate = true;

    TVKApi api;
    LogInToSite(api, ctx, email);
    OpenQueue();
    TAudioEngine engine;
    TTerminalPlayer player(engine);
    TPrelistenTracks tracks;
    tracks.Find = [&](const QString& a, const QString& t) {
        TVKAudio* track = api.TrackAt(api.FindTrack(a, t));
        if (track)
            UseDefaultBitrateEvents(*track); // the probe's end chooses the file
        return track;
    };
    tracks.Search = [&](const QString& a, const QString& t, std::function<void()> done) {
        api.SearchAudioPageInBackground(a + " " + t, 0, std::move(done));
    };
    TPreplayMusic prelisten(player, tracks, artist, title, nullptr);
    if (!WaitForSound(prelisten, player)) {
        prelisten.Terminate();
        return CloseInterruptedQueue() ? 130 : ecFailure;
    }

    int code = ecFailure;
    if (player.Stream())
        code = PlayToEnd(*player.Stream(), [&] { prelisten.FollowStep(); });
    prelisten.Terminate();
    // The download goes on to its end (Ctrl-C there pauses it).
    if (const auto task = prelisten.Task(); task && task->State() != dsDone) {
        CliPrint(QStringLiteral("Закачка продолжается: %1").arg(task->LocalPath()));
        const int downloaded = RunQueue({task});
        if (code != 130)
            code = downloaded;
    }
    if (!CloseQueue())
        return ecFailure;
    return code == 130 ? ecOk : code;
}

[[maybe_unused]] const bool registered = RegisterCliCommand(
    {QStringLiteral("listen"), QStringLiteral("найти трек и слушать его, пока он скачивается"),
     QStringLiteral("listen \"ИСПОЛНИТЕЛЬ - НАЗВАНИЕ\" [--login EMAIL]"), &Run});

} // namespace
} // namespace sonaris::cli
