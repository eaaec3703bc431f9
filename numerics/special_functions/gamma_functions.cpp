// Gamma, log-gamma and beta functions of the special-function library. Gamma,
// ln|Gamma| and the Stirling correction are computed in special_function_core.hpp;
// here each gives the events of its computation their SETERR reports.
#include "numerics/special_functions/gamma_functions.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "numerics/machine_constants.hpp"
#include "numerics/numerical_errors.hpp"
#include "numerics/special_functions/chebyshev.hpp"
#include "numerics/special_functions/chebyshev_series.hpp"
#include "numerics/special_functions/special_function_core.hpp"

namespace kestra {
namespace {

using special_detail::D1;
using special_detail::kLnSqrt2Pi;
using special_detail::ReportingFamily;
using special_detail::SpecialEvent;
using special_detail::stirlingCorrectionAnySize;

}  // namespace

double DGAMMA(double x) {
  return special_detail::gammaCore<ReportingFamily>(x, [](SpecialEvent e, int) -> std::optional<double> {
    switch (e) {
      case SpecialEvent::zero:
        SETERR("DGAMMA  X IS 0", 14, 4, 2);
        break;
      case SpecialEvent::negativeInteger:
        SETERR("DGAMMA  X IS A NEGATIVE INTEGER", 31, 4, 2);
        break;
      case SpecialEvent::overflow:
        SETERR("DGAMMA  X SO BIG GAMMA OVERFLOWS", 32, 3, 2);
        break;
      case SpecialEvent::underflow:
        SETERR("DGAMMA  X SO SMALL GAMMA UNDERFLOWS", 35, 2, 1);
        return 0.0;
      case SpecialEvent::nearPole:
        SETERR("DGAMMA  ANSWER LT HALF PRECISION BECAUSE X TOO NEAR NEGATIVE INTEGER", 68, 1, 1);
        break;
      case SpecialEvent::nearPoleReflected:
        SETERR("DGAMMA  ANSWER LT HALF PRECISION, X TOO NEAR NEGATIVE INTEGER", 61, 1, 1);
        break;
      default:  // DCSEVL and D9LGMC report their own errors
        break;
    }
    return std::nullopt;  // a fatal error never comes back; after a warning the value is kept
  });
}

double DLNGAM(double x) {
  // Its own report for a pole, before the gamma function would give its own.
  if (x < 0.0 && std::trunc(x) == x) SETERR("DLNGAM  X IS A NEGATIVE INTEGER", 31, 3, 2);
  return special_detail::lnGammaCore(x, DGAMMA, [](SpecialEvent e, int) -> std::optional<double> {
    switch (e) {
      case SpecialEvent::overflow:
        SETERR("DLNGAM  DABS(X) SO BIG DLNGAM OVERFLOWS", 39, 2, 2);
        break;
      case SpecialEvent::negativeInteger:
        SETERR("DLNGAM  X IS A NEGATIVE INTEGER", 31, 3, 2);
        break;
      case SpecialEvent::nearPole:
        SETERR("DLNGAM  ANSWER LT HALF PRECISION BECAUSE X TOO NEAR NEGATIVE INTEGER", 68, 1, 1);
        break;
      default:
        break;
    }
    return std::nullopt;  // a fatal error never comes back; after a warning the value is kept
  });
}

double D9LGMC(double x) {
  return special_detail::stirlingCore<ReportingFamily>(x, [](SpecialEvent e, int) -> std::optional<double> {
    switch (e) {
      case SpecialEvent::belowTen:
        SETERR("D9LGMC  X MUST BE GE 10", 23, 1, 2);
        break;
      case SpecialEvent::underflow:
        SETERR("D9LGMC  X SO BIG D9LGMC UNDERFLOWS", 34, 2, 1);
        return 0.0;
      default:  // DCSEVL reports its own errors
        break;
    }
    return std::nullopt;
  });
}

void D9GAML(double& XMIN, double& XMAX) {
  // 0.2258 and 0.9189 are ln sqrt(pi/2) and ln sqrt(2 pi) to four places, not
  // math::kLnSqrtPiOver2 and math::kLnSqrt2Pi: the bounds are found to 0.005
  // only, and the limits the gamma routines test against are these values.
  const double alnsml = std::log(D1(1));
  XMIN = -alnsml;
  bool converged = false;
  for (int i = 1; i <= 10 && !converged; ++i) {
    const double old = XMIN;
    const double xln = std::log(XMIN);
    XMIN -= XMIN * ((XMIN + 0.5) * xln - XMIN - 0.2258 + alnsml) / (XMIN * xln + 0.5);
    converged = std::fabs(XMIN - old) < 0.005;
  }
  if (!converged) SETERR("D9GAML  UNABLE TO FIND XMIN", 27, 1, 2);
  XMIN = -XMIN + 0.01;

  const double alnbig = std::log(D1(2));
  XMAX = alnbig;
  converged = false;
  for (int i = 1; i <= 20 && !converged; ++i) {
    const double old = XMAX;
    const double xln = std::log(XMAX);
    XMAX -= XMAX * ((XMAX - 0.5) * xln - XMAX + 0.9189 - alnbig) / (XMAX * xln - 0.5);
    converged = std::fabs(XMAX - old) < 0.005;
  }
  if (!converged) SETERR("D9GAML  UNABLE TO FIND XMAX", 27, 2, 2);
  XMAX -= 0.01;
  XMIN = std::max(XMIN, 1.0 - XMAX);
}

void SVLGAMSG(double x, double& lngam, double& sgngam) {
  lngam = DLNGAM(x);
  sgngam = 1.0;
  if (!(x <= 0.0)) return;  // positive (or not a number)
  // Gamma is negative between -2k - 1 and -2k, positive between -2k and -2k + 1.
  const int k = static_cast<int>(std::fmod(-std::trunc(x), 2.0) + 0.1);
  if (k == 0) sgngam = -1.0;
}

double SVGAMREC(double x) {
  if (x <= 0.0 && std::trunc(x) == x) return 0.0;
  int oldMode = 0;
  ENTSRC(oldMode, 1);
  double r = 0.0;
  double lngam = 0.0;
  double sgngam = 0.0;
  const bool small = std::fabs(x) <= 10.0;
  if (small) {
    r = 1.0 / DGAMMA(x);
  } else {
    SVLGAMSG(x, lngam, sgngam);
  }
  // Underflow or precision warnings of the gamma function are not errors of
  // its reciprocal.
  SVERROFF();
  int unused = 0;
  ENTSRC(unused, oldMode);
  if (!small) r = sgngam * std::exp(-lngam);
  return r;
}

double DBETA(double a, double b) {
  struct Constants {
    double xmin;
    double xmax;
    double alnsml;
  };
  static const Constants c = [] {
    Constants k{};
    D9GAML(k.xmin, k.xmax);
    k.alnsml = std::log(D1(1));
    return k;
  }();
  if (a <= 0.0 || b <= 0.0) SETERR("DBETA   BOTH ARGUMENTS MUST BE GT 0", 35, 2, 2);
  if (a + b < c.xmax) {
    // The smaller argument's gamma (huge for a tiny argument) multiplies the
    // ratio last, so that no intermediate overflows where B does not.
    const double p = std::min(a, b);
    const double q = std::max(a, b);
    return DGAMMA(p) * (DGAMMA(q) / DGAMMA(p + q));
  }
  const double r = DLBETA(a, b);
  if (r < c.alnsml) {
    // An underflowing beta function is 0 to every caller.
    SETERR("DBETA   A AND/OR B SO BIG BETA UNDERFLOWS", 41, 1, 1);
    return 0.0;
  }
  return std::exp(r);
}

double DLBETA(double a, double b) {
  const double p = std::min(a, b);
  const double q = std::max(a, b);
  if (p <= 0.0) SETERR("DLBETA  BOTH ARGUMENTS MUST BE GT ZERO", 38, 1, 2);
  if (p >= 10.0) {
    // Both large: Stirling's formula with the corrections.
    const double corr =
        stirlingCorrectionAnySize(p) + stirlingCorrectionAnySize(q) - stirlingCorrectionAnySize(p + q);
    return -0.5 * std::log(q) + kLnSqrt2Pi + corr + (p - 0.5) * std::log(p / (p + q)) +
           q * DLNREL(-p / (p + q));
  }
  if (q >= 10.0) {
    // p small, q large.
    const double corr = stirlingCorrectionAnySize(q) - stirlingCorrectionAnySize(p + q);
    return DLNGAM(p) + corr + p - p * std::log(p + q) + (q - 0.5) * DLNREL(-p / (p + q));
  }
  return std::log(DGAMMA(p) * (DGAMMA(q) / DGAMMA(p + q)));
}

double DLNREL(double x) {
  static const int nlnrel =
      INITDS(chebyshev::ALNRCS, static_cast<int>(chebyshev::ALNRCS.size()), seriesAccuracy());
  static const double xmin = -1.0 + std::sqrt(D1(4));
  if (x <= -1.0) SETERR("DLNREL  X IS LE -1", 18, 2, 2);
  if (x < xmin) SETERR("DLNREL  ANSWER LT HALF PRECISION BECAUSE X TOO NEAR -1", 54, 1, 1);
  if (std::fabs(x) <= 0.375) return x * (1.0 - x * DCSEVL(x / 0.375, chebyshev::ALNRCS, nlnrel));
  return std::log(1.0 + x);
}

double SVEXPM1X(double x) {
  struct Constants {
    int nterms;
    double xbnd;
  };
  // Terms of the Taylor series that reach full precision on |x| <= 0.5.
  static const Constants c = [] {
    const double alneps = std::log(D1(3));
    const double xn = 3.72 - 0.3 * alneps;
    const double xln = std::log((xn + 1.0) / 1.36);
    return Constants{static_cast<int>(xn - (xn * xln + alneps) / (xln + 1.36) + 1.5), D1(3)};
  }();
  if (std::fabs(x) > 0.5) {
    int oldMode = 0;
    ENTSRC(oldMode, 1);
    // Beyond x = 709 e^x overflows where e^x/x does not: halve the exponent.
    const double r = x > 700.0 ? std::exp(0.5 * x) / x * std::exp(0.5 * x) : (std::exp(x) - 1.0) / x;
    int unused = 0;
    ENTSRC(unused, oldMode);
    return r;
  }
  if (std::fabs(x) < c.xbnd) return 1.0;
  double r = 0.0;
  for (int i = 1; i <= c.nterms; ++i) r = 1.0 + r * x / (c.nterms + 2 - i);
  return r;
}

}  // namespace kestra
