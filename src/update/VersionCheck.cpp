#include "update/VersionCheck.h"

#include "core/UiBridge.h"
#include "net/HttpClient.h"
#include "update/Version.h"

namespace sonaris {

TVersionCheck::TVersionCheck() : FClient(CreateHttpClient(true)) {}

TVersionCheck::~TVersionCheck() = default;

void TVersionCheck::Cancel() {
    Terminate();
    FClient->Close();
}

void TVersionCheck::Execute() {
    // Start-up goes first.
    for (int waited = 0; waited < 500 && !Terminated(); waited += 50)
        msleep(50);
    if (Terminated())
        return;
    TVersionInfo info;
    try {
        info = FetchVersionInfo(*FClient);
    } catch (const ESonarisError&) {
        return;
    }
    if (!IsNewerVersion(info.Version) || Terminated() || !OnNewVersion)
        return;
    UiBridge().PostToUi([handler = OnNewVersion, info] { handler(info); });
}

} // namespace sonaris
