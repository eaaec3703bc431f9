// The run's function tables (FNTABS): the compiled user-defined functions that
// the function variables of a run can reach.
//
// What DRREFU does now: it builds no compiled functions. It installs empty
// tables for the information queries of the function library, so that they
// keep answering from the model database, and succeeds. The function set-up
// that compiles formula, integration and response-surface functions into the
// work areas replaces it without a change to its callers.
#pragma once

namespace kestra {

// STATUS 0 success, 1 failure.
void DRREFU(int& status);

}  // namespace kestra
