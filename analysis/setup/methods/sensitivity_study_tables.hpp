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
// DRSENS numbers the input values chosen for sensitivity (descriptor word 15)
// so that every sensitivity result has a fixed position: in the main context
// (the global event's when there is one, else the system's) 1, 2, 3 ... in
// variable order and, within a variable, input order; a flagged input value
// of an inner context (the system of a nested analysis, a generated
// distribution) takes the number of the outer variable's input value it
// stands for (word 30), 0 when that has none. Each variable with input values
// gets its own list of numbers (word 16); a joint variable hands each member
// its part of the list.
#pragma once

namespace kestra {

// STATUS 0 success, 2 work space exhausted.
void DRSENS(int& status);
void DRPAST(int& status);

}  // namespace kestra
