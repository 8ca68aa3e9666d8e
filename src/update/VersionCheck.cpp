#include "update/VersionCheck.h"

#include "core/UiBridge.h"
#include "net/HttpClient.h"
#include "update/Version.h"

namespace sonaris {

TVersionCheck::TVersionCheck() {
    try {
        FClient = CreateHttpClient(true);
    } catch (const ESonarisError&) {
        // A proxy setting the client cannot take: no check this time, as with any other failure.
    }
}

TVersionCheck::~TVersionCheck() = default;

void TVersionCheck::Cancel() {
    Terminate();
    if (FClient)
        FClient->Close();
}

void TVersionCheck::Execute() {
    // Start-up goes first.
    for (int waited = 0; waited < 500 && !Terminated(); waited += 50)
        msleep(50);
    if (Terminated() || !FClient)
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
