#pragma once

#include "plugins/PluginHost.h"

#include <QString>
#include <functional>
#include <mutex>

struct IPlugAPI;

namespace sonaris {

// The work a plugin does for one task while its ProcessLink runs: where its
// status texts and progress go. Made on the download thread around the call;
// SetStatusText and SetProgress of that thread reach it, and the status
// callback (from any thread of the plugin while the call runs) through its
// address.
class TPluginWork {
public:
    explicit TPluginWork(TPluginStatus onStatus);
    ~TPluginWork();
    TPluginWork(const TPluginWork&) = delete;
    TPluginWork& operator=(const TPluginWork&) = delete;

    // The work of the calling thread, null outside ProcessLink.
    static TPluginWork* Current();

    void Status(int state, const QString& text);
    // A text for the task, which stays active.
    void Text(const QString& text);
    // The last text with the share done, when 0 <= position <= maximum.
    void Progress(int position, int maximum);

private:
    TPluginStatus FOnStatus;
    std::mutex FLock;
    QString FLastText;
    TPluginWork* FOuter = nullptr;
};

// The one API object every plugin is given (TAPI): HTTP on the cookie jar
// that every download shares, cookies, status texts and the video quality
// question. Any thread may call it.
class TAPI {
public:
    static TAPI& Instance();
    IPlugAPI* Interface();

    // SetStatusText outside a task's work (the program's status line).
    void SetOnStatusText(std::function<void(const QString&)> handler);
    // ChooseVideoQuality: the caption and format number; returns the choice.
    // Without a handler the format comes back unchanged.
    void SetOnChooseVideoQuality(std::function<int(const QString&, int)> handler);

    void StatusText(const QString& text);
    int ChooseVideoQuality(const QString& caption, int format);

private:
    TAPI() = default;
    std::mutex FLock;
    std::function<void(const QString&)> FOnStatusText;
    std::function<int(const QString&, int)> FOnChooseVideoQuality;
};

} // namespace sonaris
