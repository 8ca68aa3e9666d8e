#pragma once

#include "ui/controls/ImageList.h"

#include <QImage>

namespace sonaris {

// The two plugin image lists, 32 x 32 and 16 x 16: entry 0 is the default
// picture ("Skins/Default_32.bmp", white transparent), then one picture per
// plugin that brought one, in load order, at the plugin's ImageIndex. Made
// from the installed plugin host the first time they are asked for.
const TImageList& PluginLargeImages();
const TImageList& PluginSmallImages();
// Made again (after the host changed; tests).
void ResetPluginImages();

// The 16 x 16 copy of a picture: bilinear in 24-bit colour, target pixel
// (x, y) taken from source position (x(W-1)/16, y(H-1)/16).
QImage ScaleTo16(const QImage& source);

} // namespace sonaris
