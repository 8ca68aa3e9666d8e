// The per-chunk work of a download besides writing: the status text and the
// repaint request (coalesced), which the transfer pays for every chunk.
#include "core/UiBridge.h"
#include "downloads/DLInfo.h"
#include "downloads/DLItemProcess.h"
#include "downloads/DownloadQueue.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace sonaris;

// Each iteration stands for one more 16 KiB chunk of a fixed total, so the text is built for a new
// received count every time.
static void BM_ProgressText(benchmark::State& state) {
    std::int64_t received = 0;
    for (auto _ : state) {
        received += 16384;
        benchmark::DoNotOptimize(TDLItemProcess::ProgressText(12345678, received, 95));
    }
}
BENCHMARK(BM_ProgressText);

static void BM_ChunkStatusAndRepaint(benchmark::State& state) {
    auto task = TDLInfo::AddDownload(QStringLiteral("http://a/b"), QStringLiteral("/tmp/b"), dsActive);
    std::int64_t received = 0;
    for (auto _ : state) {
        received += 16384;
        // The percent only has to change: received grows by 16384 a step, so it cycles 84, 68, 52
        // and so on.
        task->SetPercent(int(received % 100));
        task->SetStatusText(TDLItemProcess::ProgressText(12345678, received, 95));
        task->Repaint();
    }
    // Hands the event loop whatever the timed calls posted before the task leaves the list.
    QCoreApplication::processEvents();
    task->RemoveFromList();
}
BENCHMARK(BM_ChunkStatusAndRepaint);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The application object and the Qt bridge are set up before any benchmark runs.
    SetUiBridge(CreateQtUiBridge());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
