#pragma once

#include <QString>

namespace sonaris {

// The video quality chooser (the window of TDialogs::ChooseVideoQuality) for
// a caption and a format number: the chosen result, 11 to 16, or mrCancel (2)
// when the window was closed. From a worker the window opens on the
// user-interface thread and the worker waits for the answer; the window
// thread goes on processing events meanwhile. Here, below every area, so that
// the plugin host can offer it to plugins.
int ChooseVideoQuality(const QString& caption, int format);

} // namespace sonaris
