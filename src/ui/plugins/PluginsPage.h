#pragma once

class QTreeWidget;

namespace sonaris {

// The options window's plugin page: one row per loaded plugin, 36 pixels
// high, with its large picture, name, version and author. A double click
// opens the plugin's settings window.
void FillPluginsTree(QTreeWidget* tree);

} // namespace sonaris
