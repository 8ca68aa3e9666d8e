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

} // namespace sonaris::bench
