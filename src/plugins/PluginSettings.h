#pragma once

#include "plugins/PluginHost.h"

#include <QString>

namespace sonaris {

// A plugin's saved account: "<plugin name>.ini" in the data folder, section
// the plugin's name, keys "EditLogin" and "EditPass" (as its settings window
// names its boxes). The password itself lives in the keyring; the file holds
// an empty "EditPass". A password found in an older file is read and moved to
// the keyring. Without a keyring it is kept for the run only.
QString PluginSettingsPath(const QString& pluginName);
TPluginCredentials LoadPluginSettings(const QString& pluginName);
// Replaces the file as a whole; false with the reason when it failed.
bool SavePluginSettings(const QString& pluginName, const TPluginCredentials& account, QString* error);
// Saves the account unless one with a password is saved already (the demo's).
void SeedPluginSettings(const QString& pluginName, const TPluginCredentials& account);

} // namespace sonaris
