#include "app/DesktopDemo.h"

#include "core/Options.h"
#include "core/SecretStore.h"
#include "standin/Demo.h"
#include "ui/main/WindowLayout.h"

#include <QDir>

namespace sonaris {

std::shared_ptr<void> StartDesktopDemo(const QString& dataDir) {
    standin::TDemo demo = standin::StartDemo(dataDir);
    SetSecretStore(CreateMemorySecretStore());
    TOptionsPlaces places = TOptionsPlaces::System();
    places.DataOverride = demo.DataDir;
    places.SettingsFile = QDir(demo.DataDir).filePath("Settings.ini");
    InitAppOptions(places);
    SetLayoutSettingsFile(places.SettingsFile);
    return demo.Services;
}

} // namespace sonaris
