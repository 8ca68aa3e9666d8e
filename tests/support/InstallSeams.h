#pragma once

namespace sonaris::test {

// Installs the test doubles of every seam; called by the test mains once the
// application object exists.
void InstallTestSeams();

} // namespace sonaris::test
