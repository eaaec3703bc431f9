// Digamma function and cotangent. psi is computed in special_function_core.hpp;
// DPSI gives the events of that computation their SETERR reports.
#include "numerics/special_functions/digamma.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "numerics/machine_constants.hpp"
#include "numerics/numerical_errors.hpp"
#include "numerics/special_functions/chebyshev.hpp"
#include "numerics/special_functions/chebyshev_series.hpp"
#include "numerics/special_functions/special_function_core.hpp"

namespace kestra {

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
    double xmin;
    double sqeps;
  };
  static const Constants c = [] {
    Constants k{};
    k.xmin = std::exp(std::max(std::log(SVMACHD(1)), -std::log(SVMACHD(2))) + 0.01);
    k.sqeps = std::sqrt(SVMACHD(4));
    return k;
  }();

  const double y = std::fabs(x);
  if (y < c.xmin) SETERR("DCOT    DABS(X) IS ZERO OR SO SMALL DCOT OVERFLOWS", 50, 2, 2);
  // Every finite double has its cotangent: only an infinite argument (or one
  // that is not a number) has none.
  if (!(y <= std::numeric_limits<double>::max())) {
    SETERR("DCOT    NO PRECISION BECAUSE DABS(X) IS BIG", 43, 3, 2);
  }

  // The platform's tangent reduces its argument by pi/2 with enough digits of
  // pi for every double, so that tan and its reciprocal keep full relative
  // accuracy at any size and next to the zeros of cot (odd multiples of pi/2),
  // where a reduction with a rounded pi leaves only the rounding error.
  const double t = std::tan(x);
  // Next to a multiple of pi the value is steep: the last bit of x moves it
  // by a relative |x| D1(4)/|t|, as before.
  if (y > 0.5 && std::fabs(t) < y * c.sqeps * (0.5 * special_detail::kPi)) {
    SETERR("DCOT    ANSWER LT HALF PRECISION, ABS(X) TOO BIG OR X NEAR N*PI (N.NE.0)", 72, 1, 1);
  }
  if (t == 0.0) SETERR("DCOT    X IS A MULTIPLE OF PI", 29, 4, 2);
  return 1.0 / t;
}

}  // namespace kestra
