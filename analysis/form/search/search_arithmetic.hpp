// Small arithmetic that several files of the design-point search share.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>

namespace kestra {

// The span index of a 0-based position or a count held as an int (the search
// routines count in int, as the work areas do).
inline std::size_t formIx(int i) { return static_cast<std::size_t>(i); }

// x·y and |x|, summed in order from the first element (without the scaling of
// the numerical library's DNRM2, which may differ in the last bits).
inline double formDot(std::span<const double> x, std::span<const double> y) {
  double s = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) s += x[i] * y[i];
  return s;
}
inline double formNorm(std::span<const double> x) { return std::sqrt(formDot(x, x)); }

// |t| with the sign of y, zero counting as positive (Fortran's SIGN).
inline double formSign(double t, double y) { return y >= 0.0 ? std::fabs(t) : -std::fabs(t); }

// (3 - √5) / 2, the golden-section fraction of the Brent minimiser and of the
// RFCRC line search.
inline constexpr double kGoldenFraction = 0.3819660112501051;

}  // namespace kestra
