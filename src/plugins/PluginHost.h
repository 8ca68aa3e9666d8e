#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace sonaris {

// What a plugin answers to a link it should fetch.
struct TPluginResult {
    int Code = 0; // 0 download, 1 and 2 wait (queued again), 3 failed
    QString Message;
};

// Status callback handed to a plugin: a task state number and a text.
using TPluginStatus = std::function<void(int state, const QString& text)>;

// A plugin's account, as its settings window shows it.
struct TPluginCredentials {
    QString Login;
    QString Password;
    bool operator==(const TPluginCredentials&) const = default;
};

// CheckAccount answers.
enum TAccountCheck : int { acNotNeeded = 0, acValid = 1, acFailed = 2 };

// The plugin host as the program sees it: plugins by their index in load
// order. Without a host there are no plugins and every link answers -1.
// Every method may be called from any thread.
class IPluginHost {
public:
    virtual ~IPluginHost() = default;
    virtual int Count() const = 0;
    // Index of the first plugin whose link pattern matches the link, -1 for none.
    virtual int FindPlugin(const QString& link) = 0;
    // GetInfo: 0 name, 1 version, 2 author, 4 link pattern.
    virtual QString GetInfo(int plugin, int index) = 0;
    // IsBusy: true with a message when the plugin cannot take a task now.
    virtual bool IsBusy(int plugin, QString& message) = 0;
    // ProcessLink may replace link by the file's address and fill in a file
    // name; it may raise an ESonarisError.
    virtual TPluginResult ProcessLink(int plugin, QString& link, QString& fileName,
                                      const TPluginStatus& onStatus) = 0;
    virtual void SetActive(int plugin, bool active) = 0;
    // The plugin's picture in the plugin image lists (0: the default picture).
    virtual int ImageIndex(int plugin) = 0;
    // The picture file the plugin brought (BMP or PNG), empty when none.
    virtual QByteArray IconData(int plugin) = 0;
    // Asks the plugin whether the account works; may take a while (network).
    virtual TAccountCheck CheckAccount(int plugin, const TPluginCredentials& account) = 0;
    // Hands the account to the plugin; returns it as the plugin left it.
    virtual TPluginCredentials ApplySettings(int plugin, const TPluginCredentials& account) = 0;
};

// The process-wide host; nothing installed means no plugins.
IPluginHost* PluginHost();
void SetPluginHost(std::unique_ptr<IPluginHost> host);

// FindPlugin through the installed host; -1 without one.
int FindPlugin(const QString& link);

} // namespace sonaris
