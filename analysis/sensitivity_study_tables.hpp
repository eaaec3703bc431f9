// Sensitivity numbering and parameter-study tables of the working model.
//
// What these do now: DRSENS numbers no parameters (every variable's word 16
// stays 0, so no input value has a sensitivity number); DRPAST sets up no
// parameter study (the study words of the pointer block are 0, so a run makes
// one pass). The sensitivity and parameter-study set-up replaces them without
// a change to their callers.
#pragma once

namespace kestra {

// STATUS 0 success, 2 work space exhausted.
void DRSENS(int& status);
void DRPAST(int& status);

}  // namespace kestra
