// The deterministic evaluation ("DETERM"): the model at one chosen point
// instead of an integration over the random variables, its values reported
// as messages and stored as a result part "DETERM" (analysis/
// start_point_entries.hpp, DTSTOR).
//
// ZDTEVE (the model has single events) evaluates the analysed event at the
// origin of the standard normal space (point type 2) or at the mean, in V, of
// the single events' starting points (point type 3); ZDTVAR (no single
// events) evaluates the analysed variable (run word "VA") along its
// calculation sequence at the mean-based (1) or median-based (4) point, with
// the listed variables at their given values (kind 1) or probabilities
// (kind 2, taken as the standard normal fractile). Both work in the system
// context; they are the defaults of the method-driver table.
//
// The result's variable list holds model records in calculation order, a
// correlated group replaced by its coordinates' records; for ZDTVAR each
// listed record carries the kind of value given for its variable (0 none).
//
// Status: 0 success; 1 a failed evaluation or result store; 2 work space
// exhausted; 11 interrupted (no message, no result).
#pragma once

namespace kestra {

void ZDTEVE(int& status);
void ZDTVAR(int& status);

}  // namespace kestra
