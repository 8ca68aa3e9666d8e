#pragma once

#include "standin/StandIn.h"

#include <memory>

namespace sonaris::standin {

// Starts the stand-in in this process and routes every host of the program
// to it (a connect-to rule for all hosts), for the demo mode. The services run
// while the returned object lives; releasing it removes the route again.
std::shared_ptr<TStandIn> StartDemoServices();

} // namespace sonaris::standin
