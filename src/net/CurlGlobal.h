#pragma once

namespace sonaris {

// libcurl's process-wide set-up, done once by whichever thread first makes a
// handle. Throws EHttpError when it fails.
void InitCurl();

} // namespace sonaris
