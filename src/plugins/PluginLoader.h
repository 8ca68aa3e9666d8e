#pragma once

#include "plugins/PluginHost.h"

#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

class QLibrary;

namespace sonaris {

// What the host keeps of one loaded plugin.
struct TPlugInfo {
    int ImageIndex = 0; // in both plugin image lists; 0 is the default picture
    QLibrary* Module = nullptr;
    QString LinkPattern; // GetInfo 4, read at load time
};

// The plugin host over real libraries: every "*.so" of one folder, in name
// order, loaded once and kept until the host is destroyed, which releases the
// plugins and unloads the libraries in load order. A library that cannot be
// loaded, is not a plugin of this interface version, or fails while it is
// made ready is skipped; Messages() names each with the reason.
class TPluginHost final : public IPluginHost {
public:
    explicit TPluginHost(const QString& folder);
    ~TPluginHost() override;
    TPluginHost(const TPluginHost&) = delete;
    TPluginHost& operator=(const TPluginHost&) = delete;

    const QStringList& Messages() const { return FMessages; }
    const TPlugInfo& Info(int plugin) const;

    int Count() const override;
    int FindPlugin(const QString& link) override;
    QString GetInfo(int plugin, int index) override;
    bool IsBusy(int plugin, QString& message) override;
    TPluginResult ProcessLink(int plugin, QString& link, QString& fileName,
                              const TPluginStatus& onStatus) override;
    void SetActive(int plugin, bool active) override;
    int ImageIndex(int plugin) override;
    QByteArray IconData(int plugin) override;
    TAccountCheck CheckAccount(int plugin, const TPluginCredentials& account) override;
    TPluginCredentials ApplySettings(int plugin, const TPluginCredentials& account) override;

private:
    struct TLoaded;
    void LoadFile(const QString& path);
    TLoaded* At(int plugin) const;

    std::vector<std::unique_ptr<QLibrary>> FLibraries; // every library opened, in load order
    std::vector<std::unique_ptr<TLoaded>> FPlugins;
    QStringList FMessages;
    int FIcons = 0;
    // Calls into plugin code running now; a library is not unloaded under one.
    std::atomic<int> FCalls{0};
    friend class TCallScope;
};

// Start-up: loads the plugins of the program's "Plugins" folder (never the
// data folder, the working folder or an environment path), installs the host
// and returns the skip messages.
QStringList LoadPlugins();
// The same for another folder (tests).
QStringList LoadPlugins(const QString& folder);
// The end of the run: no plugin is called after this.
void UnloadPlugins();

} // namespace sonaris
