/*
 * Sets the download queue's completion callback, replacing any earlier one, so that each finished
 * file shows a seven-second popup and plays the downloaded signal.
 */
#include "ui/popup/DownloadSignals.h"

#include "downloads/DownloadQueue.h"
#include "playback/SignalSound.h"
#include "ui/popup/PopupForm.h"

namespace sonaris {

namespace {
constexpr int kDownloadedPopupLifeMs = 7000;
} // namespace

void AttachDownloadSignals() {
    DownloadQueue().OnDownloaded = [](const QString& path) {
        ShowDownloadedPopup(path, kDownloadedPopupLifeMs);
        PlaySignal(sgDownloaded);
    };
}

} // namespace sonaris
