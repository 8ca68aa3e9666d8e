#pragma once

#include <QString>

namespace sonaris {

// The read-only files the program ships ("Help/index.html", "Skins/ResUp.png",
// "Sound/trill.mp3") and its plugin folder ("Plugins", "Plugins/x.so"), found
// relative to the folder of the running program, so that an installed copy,
// the same copy moved to another prefix and the build folder all find theirs.
// The places, first one that exists wins:
//  - installed: <prefix>/share/sonaris/<relative>, and for plugins the
//    library folder <prefix>/<libdir>/sonaris/plugins;
//  - beside the program (one folder holding everything): <program folder>/<relative>;
//  - a program in the build folder: the source tree it was built from (plugins:
//    "Plugins" in the build folder).
// When none exists the installed place is returned (or, in the build folder,
// the source tree's), so a message can name where the file belongs.
QString ResourcePath(const QString& relative);

// The same for a program in programDir.
QString ResourcePath(const QString& relative, const QString& programDir);

} // namespace sonaris
