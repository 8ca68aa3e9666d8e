#pragma once

#include "core/WorkerThread.h"
#include "update/VersionFile.h"

#include <functional>
#include <memory>

namespace sonaris {

class THttpClient;

// Reads the version file shortly after start-up and reports a version later
// than the running one. Any failure (no connection, an error answer, a file
// that names no version) ends the check silently. Deletes itself when done.
class TVersionCheck final : public TWorkerThread {
public:
    TVersionCheck();
    ~TVersionCheck() override;

    // On the user-interface thread, only for a newer version.
    std::function<void(const TVersionInfo&)> OnNewVersion;

    // Stops the wait or the request at once; from any thread.
    void Cancel();

protected:
    void Execute() override;

private:
    std::unique_ptr<THttpClient> FClient;
};

} // namespace sonaris
