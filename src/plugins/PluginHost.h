#pragma once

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

// The plugin host as the download engine sees it. Until plugin libraries are
// loaded there is none and every link answers -1.
class IPluginHost {
public:
    virtual ~IPluginHost() = default;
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
    // The plugin's picture in the plugin image lists.
    virtual int ImageIndex(int plugin) = 0;
};

// The process-wide host; nothing installed means no plugins.
IPluginHost* PluginHost();
void SetPluginHost(std::unique_ptr<IPluginHost> host);

// FindPlugin through the installed host; -1 without one.
int FindPlugin(const QString& link);

} // namespace sonaris
