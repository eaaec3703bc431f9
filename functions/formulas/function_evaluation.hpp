// Evaluation of a library function through one "FUNCVAL" query, with the
// failure text issued once per call.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// Values of the requested coordinates COORDS of a library function (sublibrary
// code 1 and above) at ARGS. VALUES and FLAGS have one place per coordinate;
// a failure sets the coordinate's flag, and the function's message (the
// reason of a failure or the warning of a value) is issued at severity 1 when
// it is not blank.
void FUNLIBVAL(int sublib, int funcno, std::span<const int> coords, std::span<const double> args,
               std::string_view callText, std::span<double> values, std::span<int> flags);

}  // namespace kestra
