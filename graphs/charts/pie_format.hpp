// Number formats of pie labels: the automatic format of the segment values
// and the text of one value in a format (mode 1 integer, 2 fixed point, 3
// exponent form; width; decimals).
#pragma once

#include <array>
#include <span>
#include <string>

namespace kestra {

// The largest mode, width and decimals that NICFMT gives for the values
// taken one by one (each as the step of a 0..0 axis).
std::array<int, 3> pieAutomaticFormat(std::span<const float> values);

// The value as label text in the format (NUMTXT): of a field of 20
// characters at least the format's width is taken, more when the number is
// longer.
std::string pieNumberText(float value, const std::array<int, 3>& format);

}  // namespace kestra
