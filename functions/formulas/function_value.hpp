// The value of any function by its kind (FUNEVAL), declared apart from the
// formula evaluator that defines it so that a caller needs nothing else of
// the formula language.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// Value of any function by its sublibrary code: formula and integration
// functions through SYMINTEVAL, response surfaces loaded as the current
// surface for the one evaluation, library functions through FUNLIBVAL.
void FUNEVAL(int sublib, int funcno, std::span<const int> coords, std::span<const double> args,
             std::string_view callText, std::span<double> values, std::span<int> flags);

}  // namespace kestra
