// The distribution report of the Print Distribution dialog: a variable's
// definition (distribution, input parameters, extreme-value assignment) and
// a table of values, distribution function, its complement and density at
// fixed probabilities, on a grid of the standard normal variable, at given
// probabilities or at given values.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// MODE 0 low resolution (19 fixed probabilities), N > 0 high resolution with
// N points of V from -4 to 4, -1 fractiles at the probabilities POINTS, -2
// probabilities at the values POINTS. ISTAT 0; -1 the distribution's name is
// not known; -2 its parameter names cannot be listed; -10 the table printer
// failed (its text issued at severity 3). A variable that cannot be printed
// is reported and skipped.
void RPDIST(std::span<const std::string> NAMES, int MODE, std::span<const double> POINTS, int& ISTAT);

// Defines (when needed) and activates the definition table (PART 0 for the
// first variable of a report, 1 for a later one) or the value table (PART 2)
// of MODE; a box "Distribution of NAME" when NAME is not blank. ITAB the
// table's number; ISTAT 0 or -10 after a reported failure.
void RPDITB(int PART, int MODE, std::string_view NAME, int& ITAB, int& ISTAT);

}  // namespace kestra
