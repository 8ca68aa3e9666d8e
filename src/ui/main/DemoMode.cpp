#include "ui/main/DemoMode.h"

#include "core/Options.h"
#include "core/SecretStore.h"
#include "standin/Demo.h"
#include "standin/demo/DemoCatalogue.h"
#include "standin/update/UpdateServer.h"
#include "ui/main/WindowLayout.h"

#include <QDir>
#include <QStandardPaths>

namespace sonaris {

// Prepares a demo run: the services start in the initializer list, so a failure throws before any
// settings are touched; then the data folder is created, secrets are kept in memory only, and
// options and window layout are pointed at a Settings.ini inside that folder. FillAccount must
// come after the settings load, since it overwrites the login fields.
TDemoMode::TDemoMode(const QString& dataDir) : FServices(standin::StartDemoServices()) {
    const QString folder = QDir(dataDir.isEmpty() ? DefaultDataPath() : dataDir).absolutePath();
    QDir().mkpath(folder);
    SetSecretStore(CreateMemorySecretStore());
    TOptionsPlaces places = TOptionsPlaces::System();
    places.DataOverride = folder;
    places.SettingsFile = QDir(folder).filePath("Settings.ini");
    InitAppOptions(places);
    SetLayoutSettingsFile(places.SettingsFile);
}

TDemoMode::~TDemoMode() = default;

void TDemoMode::FillAccount() {
    TOptions& options = AppOptions();
    const standin::TDemoAccount& account = standin::TDemoCatalogue::Instance().Account();
    options.VKLogin = account.Email;
    options.VKPass = account.Password;
    options.SaveAudioPass = false;
    // The stand-in signs its installers with its own test key.
    options.UpdateKey = standin::TestUpdateKey();
}

QString TDemoMode::DefaultDataPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Sonaris-Demo/";
}

} // namespace sonaris
