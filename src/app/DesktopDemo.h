#pragma once

#include <QString>
#include <memory>

namespace sonaris {

// "sonaris --demo": the stand-in services run inside the program and every
// host is routed to them (StartDemo); settings, layout, queue and password
// live in the demo's own data folder (dataDir, empty for the default one), so
// the user's data is never touched. The services run while the result lives.
// Throws ESonarisError when they cannot start.
std::shared_ptr<void> StartDesktopDemo(const QString& dataDir);

// After the demo's settings are loaded: the download and music folders lie
// inside the demo's data folder ("Downloads/" and "Downloads/Music/"), so
// trying the demo never writes among the user's files.
void KeepDemoFilesInside();

} // namespace sonaris
