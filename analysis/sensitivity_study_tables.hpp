// Sensitivity numbering and parameter-study tables of the working model.
//
// DRPAST reads the parameter-study settings (one parameter, or two on a grid
// or in pairs), checks that each studied parameter is in the working model
// and holds a number, and keeps the values (real area) and a description of
// at most 28 characters (character area: "<parameter> of <variable>", or the
// variable name alone) in the study words of the pointer block. A parameter
// that cannot be studied is dropped with a warning; only exhausted work space
// gives status 2.
//
// What DRSENS does now: it numbers no parameters (every variable's word 16
// stays 0, so no input value has a sensitivity number). The sensitivity
// set-up replaces it without a change to its callers.
#pragma once

namespace kestra {

// STATUS 0 success, 2 work space exhausted.
void DRSENS(int& status);
void DRPAST(int& status);

}  // namespace kestra
