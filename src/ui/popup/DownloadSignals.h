#pragma once

namespace sonaris {

// What the desktop program does when a download completes: the popup with
// the file's name (seven seconds) and the signal sound, each as its setting says.
void AttachDownloadSignals();

} // namespace sonaris
