// Cutting a long remote name to the file-name limit: a name from the network
// (a title of 100 000 or 300 000 Latin or Cyrillic letters) confined to one
// path component. The work grows with the length of the name, so 300 000
// letters should take about three times as long as 100 000.

#include "downloads/SafePath.h"

#include <benchmark/benchmark.h>

namespace sonaris {
namespace {

QString LongName(qsizetype letters, bool cyrillic) {
    QString name(letters, cyrillic ? QChar(u'ж') : QChar(u'a'));
    return name + QStringLiteral(".mp3");
}

void BM_ConfinedName(benchmark::State& state) {
    const QString name = LongName(state.range(0), state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(ConfinedName(name));
}
BENCHMARK(BM_ConfinedName)->ArgsProduct({{100000, 300000}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sonaris

BENCHMARK_MAIN();
