#pragma once

#include "update/SpeedMeter.h"
#include "update/VersionFile.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace sonaris {

class TTransfer;

// One state of the download for the window: bytes so far, total and the status text.
struct TUpdateProgress {
    std::int64_t Received = 0;
    std::int64_t Total = 0;
    QString Status;
};

// Fetches the installer of a version into a folder and checks its signature.
// The body goes to a temporary name beside the installer, which becomes the
// installer only once complete and verified; any failure or a cancel removes
// it, so no unchecked installer is ever left where it could be opened.
class TInstallerDownload {
public:
    // key: the UpdateKey setting (empty: the built-in key).
    TInstallerDownload(const TVersionInfo& info, const QString& folder, const QString& key);
    ~TInstallerDownload();

    QString InstallerPath() const { return FPath; }
    QString PartialPath() const { return FPath + QStringLiteral(".part"); }

    // On the downloading thread, at the transfer's start and at every chunk.
    std::function<void(const TUpdateProgress&)> OnProgress;

    // Downloads and verifies; returns the installer's path. Throws
    // EUpdateCancelled after Cancel(), EUpdateError with the user's message
    // for anything else.
    QString Run();
    // Breaks the connection; from any thread.
    void Cancel();

private:
    void Transfer();
    void Report();

    TVersionInfo FInfo;
    QString FPath;
    QString FKey;
    TSpeedMeter FMeter;
    std::mutex FLock; // guards FTransfer against Cancel
    std::unique_ptr<TTransfer> FTransfer;
    std::atomic<bool> FCancelled{false};
};

} // namespace sonaris
