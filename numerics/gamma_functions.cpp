// Gamma, log-gamma and beta functions of the special-function library.
#include "numerics/gamma_functions.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/chebyshev.hpp"
#include "numerics/chebyshev_series.hpp"
#include "numerics/machine_constants.hpp"
#include "numerics/numerical_errors.hpp"

namespace kestra {
namespace {

// Evaluates the gamma function, its logarithm, sign and reciprocal, the beta function and its
// logarithm, and two helpers for ln(1 + x) and (exp(x) - 1)/x. Up to |x| = 10 DGAMMA uses a
// Chebyshev series and a recurrence, and DLNGAM takes the logarithm of that; beyond 10 both use
// Stirling's formula with the correction from D9LGMC, and a reflection for negative x. The beta
// functions build on these and move to logarithms once a + b reaches the overflow limit. Limits
// and series lengths are computed once and kept in function-local statics.
constexpr double kSq2pil = 0.91893853320467274178032973640562;   // ln sqrt(2 pi)
constexpr double kSqpi2l = 0.225791352644727432363097614947441;  // ln sqrt(pi/2)
constexpr double kPi = std::numbers::pi;

double D1(int k) { return SVMACHD(k); }

struct GammaConstants {
  int ngam = 0;
  // DGAMMA reports underflow and returns 0 below xmin, and reports overflow above xmax; D9GAML
  // finds both.
  double xmin = 0.0;
  double xmax = 0.0;
  double dxrel = 0.0;
};

const GammaConstants& gammaConstants() {
  static const GammaConstants c = [] {
    GammaConstants g;
    g.ngam = INITDS(chebyshev::GAMCS, static_cast<int>(chebyshev::GAMCS.size()), seriesAccuracy());
    D9GAML(g.xmin, g.xmax);
    g.dxrel = std::sqrt(D1(4));
    return g;
  }();
  return c;
}

// |(x - aint(x - 0.5))/x|: the relative distance of x from the nearest
// integer, small when x is so close to a pole that half the digits are lost.
double poleDistance(double x) { return std::fabs((x - std::trunc(x - 0.5)) / x); }

}  // namespace

double DGAMMA(double x) {
  const GammaConstants& c = gammaConstants();
  double y = std::fabs(x);
  if (y <= 10.0) {
    // Gamma(1 + y) from the series for the fractional part y, then the
    // recurrence up or down to x.
    int n = static_cast<int>(x);
    // Truncation rounds negative x towards 0, so one more step down keeps y = x - n within 0..1.
    // For x = -2.5, n becomes -3 and y = 0.5; the series gives Gamma(1.5), and four divisions by
    // -2.5, -1.5, -0.5 and 0.5 lead to -0.945. For x = 3.5, Gamma(1.5) is multiplied by 1.5 and
    // 2.5.
    if (x < 0.0) --n;
    y = x - n;
    --n;
    double g = 0.9375 + DCSEVL(2.0 * y - 1.0, chebyshev::GAMCS, c.ngam);
    if (n == 0) return g;
    if (n > 0) {
      for (int i = 1; i <= n; ++i) g *= y + i;
      return g;
    }
    n = -n;
    if (x == 0.0) SETERR("DGAMMA  X IS 0", 14, 4, 2);
    if (x < 0.0 && x + (n - 2) == 0.0) SETERR("DGAMMA  X IS A NEGATIVE INTEGER", 31, 4, 2);
    if (x < -0.5 && poleDistance(x) < c.dxrel) {
      SETERR("DGAMMA  ANSWER LT HALF PRECISION BECAUSE X TOO NEAR NEGATIVE INTEGER", 68, 1, 1);
    }
    // The integer i - 1 is formed first: (x + i) - 1 loses x when x is tiny.
    for (int i = 1; i <= n; ++i) g /= x + (i - 1);
    return g;
  }

  if (x > c.xmax) SETERR("DGAMMA  X SO BIG GAMMA OVERFLOWS", 32, 3, 2);
  if (x < c.xmin) {
    SETERR("DGAMMA  X SO SMALL GAMMA UNDERFLOWS", 35, 2, 1);
    return 0.0;
  }
  // Stirling's formula for Gamma(|x|). D9LGMC accepts only arguments from 10 up, which holds here
  // because y > 10.
  const double g = std::exp((y - 0.5) * std::log(y) - y + kSq2pil + D9LGMC(y));
  if (x > 0.0) return g;
  if (poleDistance(x) < c.dxrel) {
    SETERR("DGAMMA  ANSWER LT HALF PRECISION, X TOO NEAR NEGATIVE INTEGER", 61, 1, 1);
  }
  const double s = std::sin(kPi * y);
  if (s == 0.0) SETERR("DGAMMA  X IS A NEGATIVE INTEGER", 31, 4, 2);
  // Reflection: Gamma(-y) = -pi/(y sin(pi y) Gamma(y)).
  return -kPi / (y * s * g);
}

double DLNGAM(double x) {
  // ln Gamma(x) grows like x ln x, so this bound keeps the result below the largest double.
  static const double xmax = D1(2) / std::log(D1(2));
  static const double dxrel = std::sqrt(D1(4));
  const double y = std::fabs(x);
  if (y <= 10.0) return std::log(std::fabs(DGAMMA(x)));
  if (y > xmax) SETERR("DLNGAM  DABS(X) SO BIG DLNGAM OVERFLOWS", 39, 2, 2);
  if (x > 0.0) return kSq2pil + (x - 0.5) * std::log(x) - x + D9LGMC(y);
  const double s = std::fabs(std::sin(kPi * y));
  if (s == 0.0) SETERR("DLNGAM  X IS A NEGATIVE INTEGER", 31, 3, 2);
  // Logarithm of the reflection formula with Stirling's formula put in for ln Gamma(y); x = -y
  // explains the signs.
  const double r = kSqpi2l + (x - 0.5) * std::log(y) - x - std::log(s) - D9LGMC(y);
  if (std::fabs((x - std::trunc(x - 0.5)) * r / x) < dxrel) {
    SETERR("DLNGAM  ANSWER LT HALF PRECISION BECAUSE X TOO NEAR NEGATIVE INTEGER", 68, 1, 1);
  }
  return r;
}

double D9LGMC(double x) {
  struct Constants {
    int nalgm;
    double xbig;
    double xmax;
  };
  // The correction is small, so its series needs only D1(3) itself as accuracy.
  static const Constants c = [] {
    Constants k{};
    k.nalgm = INITDS(chebyshev::ALGMCS, static_cast<int>(chebyshev::ALGMCS.size()),
                     static_cast<float>(D1(3)));
    k.xbig = 1.0 / std::sqrt(D1(3));
    // The smaller of two limits: 12x must not overflow, and 1/(12x) must not fall below D1(1).
    k.xmax = std::exp(std::min(std::log(D1(2) / 12.0), -std::log(12.0 * D1(1))));
    return k;
  }();
  if (x < 10.0) SETERR("D9LGMC  X MUST BE GE 10", 23, 1, 2);
  if (x >= c.xmax) {
    SETERR("D9LGMC  X SO BIG D9LGMC UNDERFLOWS", 34, 2, 1);
    return 0.0;
  }
  if (x < c.xbig) {
    // Maps x = 10 to 1 and large x towards -1; x = 20 gives t = 0.5 and the argument -0.5.
    const double t = 10.0 / x;
    return DCSEVL(2.0 * t * t - 1.0, chebyshev::ALGMCS, c.nalgm) / x;
  }
  // From xbig on, the later terms of the expansion are below rounding, so its first term is
  // enough.
  return 1.0 / (12.0 * x);
}

void D9GAML(double& XMIN, double& XMAX) {
  const double alnsml = std::log(D1(1));
  XMIN = -alnsml;
  bool converged = false;
  for (int i = 1; i <= 10 && !converged; ++i) {
    const double old = XMIN;
    const double xln = std::log(XMIN);
    // Newton step on Stirling's form of ln|Gamma(-XMIN)| = ln D1(1), leaving out the sine factor;
    // XMIN is held as a positive number until the loop ends.
    XMIN -= XMIN * ((XMIN + 0.5) * xln - XMIN - 0.2258 + alnsml) / (XMIN * xln + 0.5);
    converged = std::fabs(XMIN - old) < 0.005;
  }
  if (!converged) SETERR("D9GAML  UNABLE TO FIND XMIN", 27, 1, 2);
  // The 0.01 is twice the convergence tolerance, so the limit lies inside the valid range; XMAX
  // gets the same margin.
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
  // Keeps |x| + 1 within XMAX for negative x, so that Gamma(|x|), which the reflection divides by,
  // cannot overflow.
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
  // 1/Gamma is 0 at the poles, so they are answered before DGAMMA or DLNGAM can report them as
  // errors.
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
  // Beyond 10 the logarithm avoids dividing by a DGAMMA result that underflowed to 0 or stopping
  // on one that overflowed.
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
  // Both arguments are positive, so a and b lie below the overflow limit whenever their sum does.
  if (a + b < c.xmax) return DGAMMA(a) * DGAMMA(b) / DGAMMA(a + b);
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
    const double corr = D9LGMC(p) + D9LGMC(q) - D9LGMC(p + q);
    // The linear terms of the three Stirling formulas cancel. As p <= q, the argument of DLNREL
    // lies between -0.5 and 0, away from its singularity at -1, and ln(q/(p + q)) keeps its digits
    // when q is much larger than p.
    return -0.5 * std::log(q) + kSq2pil + corr + (p - 0.5) * std::log(p / (p + q)) +
           q * DLNREL(-p / (p + q));
  }
  if (q >= 10.0) {
    // p small, q large.
    const double corr = D9LGMC(q) - D9LGMC(p + q);
    return DLNGAM(p) + corr + p - p * std::log(p + q) + (q - 0.5) * DLNREL(-p / (p + q));
  }
  // Both are below 10 here. The ratio is formed first, so a huge Gamma(p) for tiny p meets a
  // factor near 1.
  return std::log(DGAMMA(p) * (DGAMMA(q) / DGAMMA(p + q)));
}

double DLNREL(double x) {
  static const int nlnrel =
      INITDS(chebyshev::ALNRCS, static_cast<int>(chebyshev::ALNRCS.size()), seriesAccuracy());
  static const double xmin = -1.0 + std::sqrt(D1(4));
  if (x <= -1.0) SETERR("DLNREL  X IS LE -1", 18, 2, 2);
  if (x < xmin) SETERR("DLNREL  ANSWER LT HALF PRECISION BECAUSE X TOO NEAR -1", 54, 1, 1);
  // For small x, 1 + x would round away the digits of x: at x = 1e-20 log(1 + x) is 0, while this
  // form returns x.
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
    const double r = (std::exp(x) - 1.0) / x;
    int unused = 0;
    ENTSRC(unused, oldMode);
    return r;
  }
  if (std::fabs(x) < c.xbnd) return 1.0;
  double r = 0.0;
  // Horner's scheme from the highest term down, the last divisor being 2. Three terms give 1 +
  // (x/2)(1 + x/3), that is 1 + x/2 + x²/6.
  for (int i = 1; i <= c.nterms; ++i) r = 1.0 + r * x / (c.nterms + 2 - i);
  return r;
}

}  // namespace kestra
