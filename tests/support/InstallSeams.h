#pragma once

namespace sonaris::test {

// Installs the test doubles of every seam; called by the test mains once the
// application object exists.
void InstallTestSeams();

// Runs the event loop briefly so that workers finishing after the last test
// end and delete themselves, as they would in the running program.
void FinishPendingWork();

} // namespace sonaris::test
