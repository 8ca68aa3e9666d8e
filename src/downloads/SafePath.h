#pragma once

#include <QString>

namespace sonaris {

// Joins folder and a relative name made from text that came from the network
// (a filled file-name template, a plugin's file name, the end of an address)
// so that the result stays inside folder: "/" and "\" separate components,
// empty components are dropped, "." and ".." become "_", control characters
// become "_" and unpaired surrogates U+FFFD, and each component is
// cut to the file system's name limit of 255 bytes, keeping the extension of
// the last one. An empty name becomes "_".
QString ConfinedPath(const QString& folder, const QString& relative);

// One component as above (separators become "_").
QString ConfinedName(const QString& name);

} // namespace sonaris
