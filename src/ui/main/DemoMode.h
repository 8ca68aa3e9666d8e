#pragma once

#include <QString>
#include <memory>

namespace sonaris {
namespace standin {
class TStandIn;
}

// "sonaris --demo": the stand-in services run inside the program and every
// host is routed to them; settings, layout, queue and password live in a data
// folder of the demo's own, so the user's data is never touched.
class TDemoMode {
public:
    // Starts the services and installs the demo's settings; dataDir empty
    // means the default demo folder. Throws ESonarisError when the services
    // cannot start.
    explicit TDemoMode(const QString& dataDir = QString());
    ~TDemoMode();

    // After the settings are loaded: the login window opens filled in with
    // the demo account, so the user only presses "Войти"; installers are
    // checked against the stand-in's test key.
    void FillAccount();

    static QString DefaultDataPath();

private:
    std::shared_ptr<standin::TStandIn> FServices;
};

} // namespace sonaris
