// The orderly end of the user-interface environment. TsTerminate runs the
// close-down steps (the journal's trailer, telling a parent) once and ends the
// process; after TsCloseDown the environment is closed but the process goes
// on, and later TsTerminate calls return at once. The rest of the frame
// (initialisation, main loop, forced exit) joins this file when it is built.
#pragma once

#include <functional>

namespace kestra {

// A step run by the first TsTerminate, in the order of installation (telling
// a parent, the application's wind-up).
void TsAddCloseDownStep(std::function<void()> step);
// The orderly end: runs the close-down steps once, then closes the journal
// with its trailer; ends the process (exit code 0) unless TsCloseDown
// cleared exit-on-terminate.
void TsTerminate();
// Clears exit-on-terminate and terminates: the process goes on.
void TsCloseDown();
// True once TsTerminate has run without ending the process.
bool TsTerminated();
// Back to the start state (exit-on-terminate set, not terminated, no steps).
// For tests.
void TsSessionEndReset();

}  // namespace kestra
