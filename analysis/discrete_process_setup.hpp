// The discrete-process set-up steps: resampling, recursion rules and their
// check.
//
// What these do now: nothing, with status 0; a discrete-process run then has
// no resampling and no recursion tables. The discrete-process set-up replaces
// them without a change to their callers.
#pragma once

namespace kestra {

// STATUS 0 success, positive on failure (2 work space exhausted).
void DRRSMP(int& status);
void DRRCRU(int& status);
void DRDPCK(int& status);

}  // namespace kestra
