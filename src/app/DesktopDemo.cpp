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
    places.DownloadDir = QDir(demo.DataDir).filePath("Downloads");
    places.SettingsFile = QDir(demo.DataDir).filePath("Settings.ini");
    InitAppOptions(places);
    SetLayoutSettingsFile(places.SettingsFile);
    return demo.Services;
}

void KeepDemoFilesInside() {
    TOptions& options = AppOptions();
    const QString inside = QDir::cleanPath(options.DataPath) + '/';
    // Both paths end with '/', so "/d/Data2" is not taken as lying inside "/d/Data".
    auto outside = [&inside](const QString& folder) {
        return !QDir::cleanPath(QDir(folder).absolutePath()).append('/').startsWith(inside);
    };
    if (outside(options.DefaultPath))
        options.DefaultPath = inside + "Downloads/";
    if (outside(options.AudioPath))
        options.AudioPath = options.DefaultPath + "Music/";
}

} // namespace sonaris
