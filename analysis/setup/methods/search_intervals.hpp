// The search interval of a random variable for the design-point search, as the
// analysis settings commands keep it: VARIABLE.SIN names a SEARVAR record
// (-1 none) holding the space in force (1 model space, 2 u-space), four
// switches and four values in the order lower model, lower u, upper model,
// upper u. Least form for the analysis set-up: reading only; the dialog
// stores them.
#pragma once

#include <string_view>

namespace kestra {

// The bounds of the variable of record RECORD (NAME blank) or named NAME:
// SPACE, the switches (true: the bound is on) and values of the lower and the
// upper bound of that space. STATUS 0; -1 no such variable (reported).
void PIGEOB(int record, std::string_view name, int& space, bool& lowerOn, double& lower, bool& upperOn,
            double& upper, int& status);

}  // namespace kestra
