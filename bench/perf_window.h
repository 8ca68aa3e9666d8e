#pragma once
// What the window benchmarks share: the desktop program's seams and settings
// for a data folder, as its main() sets them up (secrets kept in memory).
#include "core/Dialogs.h"
#include "core/Options.h"
#include "core/SecretStore.h"
#include "core/Shell.h"
#include "core/UiBridge.h"
#include "platform/DesktopShell.h"
#include "ui/WidgetDialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace sonaris::bench {

inline void UseDesktopSettings(const QString& dataDir) {
    SetUiBridge(CreateQtUiBridge());
    SetDialogs(CreateWidgetDialogs());
    SetShell(CreateDesktopShell());
    SetSecretStore(CreateMemorySecretStore());
    TOptionsPlaces places = TOptionsPlaces::System();
    places.DataOverride = QDir(dataDir).absolutePath();
    InitAppOptions(places);
    QDir().mkpath(AppOptions().DataPath);
    AppOptions().LoadOptions();
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The window thread's longest stall: the longest gap between the ticks of a
// 1 ms timer, from Start() until it is read.
class TStallMeter {
public:
    TStallMeter() {
        FTicker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FTicker, &QTimer::timeout, [this] {
            const qint64 now = FClock.nsecsElapsed();
            FLongest = std::max(FLongest, now - FLastTick);
            FLastTick = now;
        });
    }
    void Start() {
        FClock.start();
        FTicker.start(1);
    }
    double ElapsedMs() const { return double(FClock.nsecsElapsed()) / 1e6; }
    // Counts the gap up to now as well.
    double LongestMs() const { return double(std::max(FLongest, FClock.nsecsElapsed() - FLastTick)) / 1e6; }
    qint64 Elapsed() const { return FClock.elapsed(); }

private:
    QElapsedTimer FClock;
    QTimer FTicker;
    qint64 FLastTick = 0;
    qint64 FLongest = 0;
};

} // namespace sonaris::bench
