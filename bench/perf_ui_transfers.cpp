// The user-interface thread's CPU time while transfers run with the main
// window open (see bench/perf_ui_transfers.sh):
//   perf_ui_transfers DATA_DIR OUT_DIR URL...
// Queues one task per URL, lets the window's scheduler run them all at once
// and prints the window thread's CPU time against the wall time.
#include "downloads/DLInfo.h"
#include "downloads/DownloadQueue.h"
#include "perf_window.h"
#include "ui/main/MainForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <ctime>

using namespace sonaris;

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: perf_ui_transfers DATA_DIR OUT_DIR URL...\n");
        return 2;
    }
    bench::UseDesktopSettings(QString::fromLocal8Bit(argv[1]));
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + u'/';
    AppOptions().LimitThreads = argc - 3;

    TForm1 form;
    form.show();
    for (int i = 3; i < argc; ++i) {
        const QString url = QString::fromLocal8Bit(argv[i]);
        TDLInfo::AddDownload(url, out + QUrl(url).fileName(), dsQueued);
    }
    AppOptions().DownloadsRunning = true;

    const double cpuStart = ThreadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    int failed = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        int finished = 0;
        failed = 0;
        for (int row = 0; row < DownloadQueue().Count(); ++row) {
            const TDLState state = DownloadQueue().At(row)->State();
            finished += state == dsDone || state == dsError;
            failed += state == dsError;
        }
        if (finished == DownloadQueue().Count())
            app.quit();
    });
    poll.start(50);
    app.exec();
    const double cpu = ThreadCpuSeconds() - cpuStart;
    const double seconds = double(wall.elapsed()) / 1000.0;
    std::printf("%d transfers, %d failed: wall %.3f s, window thread CPU %.3f s = %.2f %% of one core\n",
                argc - 3, failed, seconds, cpu, 100.0 * cpu / seconds);
    form.close();
    return failed == 0 ? 0 : 1;
}
