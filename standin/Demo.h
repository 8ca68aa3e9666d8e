#pragma once

#include "standin/StandIn.h"

#include <QString>
#include <memory>

namespace sonaris {
class TOptions;
}

namespace sonaris::standin {

// Starts the stand-in in this process and routes every host of the program
// to it (a connect-to rule for all hosts), for the demo mode. The services run
// while the returned object lives; releasing it removes the route again.
std::shared_ptr<TStandIn> StartDemoServices();

// "--demo" of both programs: the services (as StartDemoServices) and the
// demo's own data folder, dataDir or, when empty, the default demo folder,
// made absolute and created; the user's data folder is never used. Throws
// ESonarisError when the folder cannot be made.
struct TDemo {
    std::shared_ptr<TStandIn> Services;
    QString DataDir;
};
TDemo StartDemo(const QString& dataDir);

// The demo account in the settings, so the login needs no typing, and the
// stand-in's test key, against which its installers are checked.
void FillDemoAccount(TOptions& options);

} // namespace sonaris::standin
