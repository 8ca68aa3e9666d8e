// The window thread's longest stall while the player plays a track that is
// still downloading: the main window and the player against the in-process
// stand-in, the track asked for by name ("Прослушать трек") and its file sent
// at 128 kbit/s, measured from the request for SECONDS. Beside it, the same
// window left idle as long, for what the machine alone costs.
// One run per process, as the desktop program has one main window per run:
//   for i in 1 2 3; do perf_player_window [SECONDS]; done
// (QT_QPA_PLATFORM=offscreen and SDL_AUDIODRIVER=dummy need no screen or sound card)
#include "downloads/DownloadQueue.h"
#include "perf_window.h"
#include "playback/AudioEngine.h"
#include "playback/AudioStream.h"
#include "playback/PreplayMusic.h"
#include "standin/Demo.h"
#include "standin/demo/DemoCatalogue.h"
#include "ui/main/MainForm.h"
#include "ui/player/Cadenzor.h"
#include "vk/VKApi.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>

using namespace sonaris;

namespace {

struct TRun {
    double LongestStallMs = 0;
    double FirstSoundMs = -1; // from the request until the stream plays
    QString Status;           // the player's at the end
};

bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

double IdleStallMs(int seconds) {
    TForm1 form;
    form.show();
    bench::TStallMeter meter;
    meter.Start();
    WaitFor([] { return false; }, seconds * 1000);
    form.close();
    return meter.LongestMs();
}

TRun ListenOnce(standin::TStandIn& services, int seconds) {
    DownloadQueue().Clear();
    QTemporaryDir music;
    AppOptions().AudioPath = music.path() + u'/';
    TForm1 form;
    form.show();
    auto* query = form.findChild<QComboBox*>("SearchText");
    const QString artist = standin::TDemoCatalogue::Instance().Songs().front().Artist;
    query->setCurrentText(artist);
    form.SearchButtonClick();
    auto* tree = form.findChild<QTreeView*>("AudioTree");
    if (!WaitFor([&] { return tree->model()->rowCount() > 0 && !form.VClient()->SearchThread(); }, 20000)) {
        std::fprintf(stderr, "the search found nothing\n");
        return {};
    }
    tree->setCurrentIndex(tree->model()->index(0, 0));

    standin::TFault radio; // the file arrives as fast as a 128 kbit/s stream plays
    radio.PathPrefix = "/u";
    radio.BytesPerSecond = 16000;
    services.AddFault(radio);
    auto* player = form.findChild<TCadenzor*>();
    TRun run;
    bench::TStallMeter meter;
    meter.Start();
    form.ListenToTrack();
    WaitFor(
        [&] {
            if (run.FirstSoundMs < 0 && player->Stream() &&
                player->Stream()->State() == TStreamState::Playing)
                run.FirstSoundMs = meter.ElapsedMs();
            return meter.Elapsed() >= seconds * 1000;
        },
        seconds * 1000 + 1000);
    run.LongestStallMs = meter.LongestMs();
    run.Status = player->StatusText();
    services.ClearFaults();
    form.close();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QTemporaryDir data;
    bench::UseDesktopSettings(data.path());
    AppOptions().AutoBitrate = true;
    standin::FillDemoAccount(AppOptions());
    AppOptions().SaveAudioPass = true; // the stored account logs in without asking
    const auto services = standin::StartDemoServices();
    TAudioEngine engine;

    const TRun run = ListenOnce(*services, seconds);
    const double idle = IdleStallMs(seconds);
    std::printf("%d s, output \"%s\": longest stall %.1f ms while playing and downloading "
                "(first sound after %.0f ms, player: %s); idle window %.1f ms\n",
                seconds, qPrintable(engine.DriverName()), run.LongestStallMs, run.FirstSoundMs,
                qPrintable(run.Status), idle);
    return 0;
}
