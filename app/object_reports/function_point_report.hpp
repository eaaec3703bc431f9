// The single-point calculation of a function (the Print Function Value and
// Print Function Gradient dialogs): the function's title box, the argument
// values, its options and the value of each coordinate; or the gradient of
// each coordinate by each argument, by forward differences ("Numerical"),
// by the function library ("Analytical") or both side by side ("Check").
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// The most coordinates a report evaluates, and the most argument names it
// lists (further arguments are labelled by their number).
inline constexpr int kPointMaxDimension = 820;

// Prints the table "FUSVAR" for the function NAME evaluated in its IDIM
// coordinates at VALUES (its arguments in order). ISTAT 0 when printed or
// stopped by the user; 1 refused (no such function, IDIM above 820, the
// function not identified); -10 the table printer failed.
void RPFVAL(std::string_view NAME, int IDIM, std::span<const double> VALUES, int& ISTAT);

// Prints the table "FUGRAD" for METHOD "Numerical", "Analytical" or "Check".
// VALUES is shifted one argument at a time for the differences and restored
// after each shifted evaluation. ISTAT as RPFVAL; 1 also when METHOD needs
// analytical gradients that the function does not provide.
void RPFGRA(std::string_view METHOD, std::string_view NAME, int IDIM, std::span<double> VALUES, int& ISTAT);

}  // namespace kestra
