// Digamma function and cotangent. psi is computed in special_function_core.hpp;
// DPSI gives the events of that computation their SETERR reports.
#include "numerics/digamma.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "numerics/chebyshev.hpp"
#include "numerics/chebyshev_series.hpp"
#include "numerics/machine_constants.hpp"
#include "numerics/numerical_errors.hpp"
#include "numerics/special_function_core.hpp"

namespace kestra {
namespace {

// 2/pi = 0.625 + kPi2Rec: 0.625 times an integer below 2^50 is exact, so the
// large part of the reduced argument keeps every digit.
constexpr double kPi2Rec = 0.011619772367581343075535053490057;

}  // namespace

double DPSI(double x) {
  using special_detail::SpecialEvent;
  return special_detail::psiCore<special_detail::ReportingFamily>(
      x, [](SpecialEvent e, int) -> std::optional<double> {
        switch (e) {
          case SpecialEvent::zero:
            SETERR("DPSI    X IS 0", 14, 2, 2);
            break;
          case SpecialEvent::negativeInteger:
            SETERR("DPSI    X IS A NEGATIVE INTEGER", 31, 3, 2);
            break;
          case SpecialEvent::nearPole:
            SETERR("DPSI    ANSWER LT HALF PRECISION BECAUSE X TOO NEAR NEGATIVE INTEGER", 68, 1, 1);
            break;
          default:  // DCSEVL reports its own errors
            break;
        }
        return std::nullopt;  // a fatal error never comes back; after a warning the value is kept
      });
}

double DCOT(double x) {
  struct Constants {
    int nterms;
    double xmax;
    double xmin;
    double sqeps;
  };
  static const Constants c = [] {
    Constants k{};
    k.nterms = INITDS(chebyshev::COTCS, static_cast<int>(chebyshev::COTCS.size()), seriesAccuracy());
    k.xmax = 1.0 / SVMACHD(4);
    k.xmin = std::exp(std::max(std::log(SVMACHD(1)), -std::log(SVMACHD(2))) + 0.01);
    k.sqeps = std::sqrt(SVMACHD(4));
    return k;
  }();

  double y = std::fabs(x);
  if (y < c.xmin) SETERR("DCOT    DABS(X) IS ZERO OR SO SMALL DCOT OVERFLOWS", 50, 2, 2);
  if (y > c.xmax) SETERR("DCOT    NO PRECISION BECAUSE DABS(X) IS BIG", 43, 3, 2);

  // y * (2/pi), split into its integer part a (the quadrant count) and the
  // fraction y, without losing the fraction's digits for large arguments.
  double a = std::trunc(y);
  const double yrem = y - a;
  const double prodbg = 0.625 * a;
  a = std::trunc(prodbg);
  y = (prodbg - a) + 0.625 * yrem + kPi2Rec * y;
  const double a2 = std::trunc(y);
  a += a2;
  y -= a2;
  const bool odd = std::fmod(a, 2.0) != 0.0;
  if (odd) y = 1.0 - y;

  if (std::fabs(x) > 0.5 && y < std::fabs(x) * c.sqeps) {
    SETERR("DCOT    ANSWER LT HALF PRECISION, ABS(X) TOO BIG OR X NEAR N*PI (N.NE.0)", 72, 1, 1);
  }

  double cot = 0.0;
  if (y <= 0.25) {
    if (y == 0.0) SETERR("DCOT    X IS A MULTIPLE OF PI", 29, 4, 2);
    // The series holds down to the smallest reduced arguments, where it gives
    // cot(y pi/2) ~ (2/pi)/y; 1/y would be wrong by the factor pi/2.
    cot = (0.5 + DCSEVL(32.0 * y * y - 1.0, chebyshev::COTCS, c.nterms)) / y;
  } else if (y <= 0.5) {
    // Half-angle argument: cot(2u) = (cot(u)^2 - 1)/(2 cot(u)).
    cot = (0.5 + DCSEVL(8.0 * y * y - 1.0, chebyshev::COTCS, c.nterms)) / (0.5 * y);
    cot = (cot * cot - 1.0) * 0.5 / cot;
  } else {
    cot = (0.5 + DCSEVL(2.0 * y * y - 1.0, chebyshev::COTCS, c.nterms)) / (0.25 * y);
    cot = (cot * cot - 1.0) * 0.5 / cot;
    cot = (cot * cot - 1.0) * 0.5 / cot;
  }
  if (x != 0.0) cot = x > 0.0 ? std::fabs(cot) : -std::fabs(cot);
  if (odd) cot = -cot;
  return cot;
}

}  // namespace kestra
