#pragma once

namespace sonaris {

// libcurl's process-wide set-up, done once before the first handle.
void EnsureCurlInitialised();

} // namespace sonaris
