// The orderly end of the user-interface environment. TsTerminate closes the
// journal with its trailer, runs the close-down steps (telling a parent) once
// and ends the process; after TsCloseDown the environment is closed but the
// process goes on, and later TsTerminate calls return at once. Every end of
// the process that the environment makes goes through TsExit, so that a test
// can see it without ending its own process. The rest of the frame
// (initialisation, main loops, forced exit) is in ui/session.
#pragma once

#include <functional>

namespace kestra {

// A step run by the first TsTerminate, in the order of installation (telling
// a parent, the application's wind-up).
void TsAddCloseDownStep(std::function<void()> step);
// The orderly end: closes the journal with its trailer, then runs the
// close-down steps once; ends the process (TsExit 0) unless TsCloseDown
// cleared exit-on-terminate.
void TsTerminate();
// The code the orderly end gives the process: 0 unless set. Line mode sets 1
// as soon as a command is refused or fails (and an item notes input it had to
// leave out), so that the script that ran the commands learns that they did
// not all do what they were asked, however the run then ends.
void TsSetExitCode(int code);
// The code the orderly end would give now.
int TsExitCode();
// Clears exit-on-terminate and terminates: the process goes on.
void TsCloseDown();
// True once TsTerminate has run without ending the process.
bool TsTerminated();
// Ends the process with the code: through the exit hook when one is set
// (a hook that returns lets the caller go on), else std::exit.
void TsExit(int code);
// The exit hook (an empty one: std::exit). For tests.
void TsSetExitHook(std::function<void(int code)> hook);
// The session's end asked from outside: a signal that asks the program to
// end (SIGTERM, SIGINT, SIGHUP), or standard output that can no longer be
// written (its reader gone). False once taken.
bool TsEndRequested();
// When an end is asked and not yet taken: says why on standard error, sets
// exit code 1 (the run was cut short) and returns true; the caller then ends
// the session in order, as EXIT does, so that the model keeps the session's
// work. False when none is asked.
bool TsTakeEndRequest();
// Back to the start state (exit-on-terminate set, not terminated, no steps,
// exit code 0).
// The exit hook stays. For tests.
void TsSessionEndReset();

}  // namespace kestra
