// Error function and complementary error function.
#include "numerics/error_functions.hpp"

#include <cmath>

#include "numerics/chebyshev.hpp"
#include "numerics/chebyshev_series.hpp"
#include "numerics/machine_constants.hpp"
#include "numerics/numerical_errors.hpp"

namespace kestra {
namespace {

// Evaluates erf and erfc by splitting the real line into ranges, each with its own formula. Up to
// |x| = 1 both functions use the same Chebyshev series for erf; beyond that DERFC switches to two
// series scaled by exp(-x²)/|x|, while SVERFD takes 1 - std::erfc. Series lengths and range limits
// are computed once, on the first call, from the machine constants.
constexpr double kSqrtPi = 1.772453850905516027298167483341145;

}  // namespace

double DERFC(double x) {
  struct Constants {
    int nterf;
    int nterfc;
    int nterc2;
    double xsml;
    double xmax;
    double sqeps;
  };
  static const Constants c = [] {
    Constants k{};
    const float eta = seriesAccuracy();
    k.nterf = INITDS(chebyshev::ERFCS, static_cast<int>(chebyshev::ERFCS.size()), eta);
    k.nterfc = INITDS(chebyshev::ERFCCS, static_cast<int>(chebyshev::ERFCCS.size()), eta);
    k.nterc2 = INITDS(chebyshev::ERC2CS, static_cast<int>(chebyshev::ERC2CS.size()), eta);
    // Below this negative limit exp(-x²)/(|x| sqrt(pi)), the distance of erfc from 2, is lost in
    // rounding.
    k.xsml = -std::sqrt(-std::log(kSqrtPi * SVMACHD(3)));
    const double t = std::sqrt(-std::log(kSqrtPi * SVMACHD(1)));
    // t ignores the factor 1/x in erfc's tail; the second term corrects for it and 0.01 is margin.
    k.xmax = t - 0.5 * std::log(t) / t - 0.01;
    k.sqeps = std::sqrt(2.0 * SVMACHD(3));
    return k;
  }();

  if (x <= c.xsml) return 2.0;
  if (x > c.xmax) {
    // The smallest positive double rather than 0, so that callers taking its
    // logarithm stay finite.
    SETERR("DERFC   X SO BIG ERFC UNDERFLOWS", 32, 1, 1);
    return SVMACHD(1);
  }
  const double y = std::fabs(x);
  if (y <= 1.0) {
    if (y < c.sqeps) return 1.0 - 2.0 * x / kSqrtPi;
    return 1.0 - x * (1.0 + DCSEVL(2.0 * x * x - 1.0, chebyshev::ERFCS, c.nterf));
  }
  const double s = y * y;
  double r = 0.0;
  if (s <= 4.0) {
    // The argument runs from 1 at s = 1 to -1 at s = 4; the branch below maps s = 4 to 1 and large
    // s towards -1.
    r = std::exp(-s) / y * (0.5 + DCSEVL((8.0 / s - 5.0) / 3.0, chebyshev::ERC2CS, c.nterc2));
  } else {
    r = std::exp(-s) / y * (0.5 + DCSEVL(8.0 / s - 1.0, chebyshev::ERFCCS, c.nterfc));
  }
  if (x < 0.0) r = 2.0 - r;
  return r;
}

double SVERFD(double x) {
  struct Constants {
    int nterf;
    double xbig;
    double sqeps;
  };
  static const Constants c = [] {
    Constants k{};
    k.nterf = INITDS(chebyshev::ERFCS, static_cast<int>(chebyshev::ERFCS.size()), seriesAccuracy());
    k.xbig = std::sqrt(-std::log(kSqrtPi * SVMACHD(3)));
    k.sqeps = std::sqrt(2.0 * SVMACHD(3));
    return k;
  }();
  const double y = std::fabs(x);
  if (y <= 1.0) {
    if (y <= c.sqeps) return 2.0 * x / kSqrtPi;
    return x * (1.0 + DCSEVL(2.0 * x * x - 1.0, chebyshev::ERFCS, c.nterf));
  }
  // Above 1, erfc(y) is below 0.16, so the subtraction keeps its digits; near 0 it would cancel.
  if (y <= c.xbig) return std::copysign(1.0 - std::erfc(y), x);
  return std::copysign(1.0, x);
}

}  // namespace kestra
