// Special functions with status codes.
#include "numerics/status_functions.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "numerics/chebyshev.hpp"
#include "numerics/chebyshev_series.hpp"
#include "numerics/digamma.hpp"
#include "numerics/gamma_functions.hpp"
#include "numerics/incomplete_beta.hpp"
#include "numerics/machine_constants.hpp"

namespace kestra {
namespace {

constexpr double kSq2pil = 0.91893853320467274178032973640562;   // ln sqrt(2 pi)
constexpr double kSqpi2l = 0.225791352644727432363097614947441;  // ln sqrt(pi/2)
constexpr double kPi = std::numbers::pi;
constexpr double kSqrtPi = 1.772453850905516027298167483341145;

double D1(int k) { return SVMACHD(k); }

// Term count for a series at the given accuracy; the whole table when the
// accuracy cannot be reached.
int termCount(std::span<const double> table, double accuracy) {
  const int n = static_cast<int>(table.size());
  int status = 0;
  const int count = SVINITST(table, n, accuracy, status);
  return status == 0 ? count : n;
}

double seriesAccuracyDouble() { return D1(3) / 10.0; }

// Relative distance of a negative x to its nearest integer: x = -2.9 gives trunc(-3.4) = -3, so
// 0.1 / 2.9, about 0.034. For positive x the truncation can pick the wrong neighbour (2.9 gives
// 2), so callers test it only for x < 0.
double poleDistance(double x) { return std::fabs((x - std::trunc(x - 0.5)) / x); }

}  // namespace

// Correction term of Stirling's formula for ln Gamma(x), x >= 10: a Chebyshev series in (10/x)^2
// divided by x, then the bare 1/(12x) once x reaches xbig, then 0 from xmax on.
double SVLGMCST(double x, int& status) {
  struct Constants {
    int nalgm;
    double xbig;
    double xmax;
  };
  static const Constants c = [] {
    Constants k{};
    k.nalgm = termCount(chebyshev::ALGMCS, D1(3));
    k.xbig = 1.0 / std::sqrt(D1(3));
    // The smaller of D1(2)/12 and 1/(12·D1(1)), compared as logarithms so that the reciprocal is
    // never formed.
    k.xmax = std::exp(std::min(std::log(D1(2) / 12.0), -std::log(12.0 * D1(1))));
    return k;
  }();
  status = 0;
  if (x < 10.0) {
    status = 1;
    return 0.0;
  }
  if (x >= c.xmax) return 0.0;
  if (x < c.xbig) {
    const double t = 10.0 / x;
    int st = 0;
    // The argument maps x = 10 to 1 and large x towards -1, the interval of the series; x = 20
    // gives 2·0.25 - 1 = -0.5.
    const double v = SVCSEVST(2.0 * t * t - 1.0, chebyshev::ALGMCS, c.nalgm, st);
    if (st != 0) {
      // Shifted by one so that a series code of 1 is not mistaken for the status 1 of x < 10.
      status = 1 + st;
      return 0.0;
    }
    return v / x;
  }
  // From xbig on, 1/x^2 is at most D1(3), so the later terms no longer count beside the leading
  // one.
  return 1.0 / (12.0 * x);
}

// Up to |x| = 10 a series gives Gamma on [1, 2] and the recurrence Gamma(x + 1) = x·Gamma(x)
// carries it to x. Beyond that Stirling's formula gives Gamma(|x|), and reflection turns it into
// the value for negative x.
double SVGAMMST(double x, int& status) {
  struct Constants {
    int ngam;
    double xmin;
    double xmax;
    double dxrel;
  };
  static const Constants c = [] {
    Constants k{};
    k.ngam = termCount(chebyshev::GAMCS, seriesAccuracyDouble());
    D9GAML(k.xmin, k.xmax);
    k.dxrel = std::sqrt(D1(4));
    return k;
  }();
  status = 0;
  double y = std::fabs(x);
  if (y <= 10.0) {
    // Splits x into n + y with y in [0, 1], then counts the recurrence steps. x = 3.7 ends with y
    // = 0.7 and n = 2, so Gamma(1.7) is multiplied by 1.7 and 2.7. x = -1.5 ends with y = 0.5 and
    // n = -3, so Gamma(1.5) is divided by -1.5, -0.5 and 0.5.
    int n = static_cast<int>(x);
    if (x < 0.0) --n;
    y = x - n;
    --n;
    int st = 0;
    const double cs = SVCSEVST(2.0 * y - 1.0, chebyshev::GAMCS, c.ngam, st);
    if (st > 0) {
      status = 3;
      return 0.0;
    }
    double g = 0.9375 + cs;
    if (n == 0) return g;
    if (n > 0) {
      for (int i = 1; i <= n; ++i) g *= y + i;
      return g;
    }
    n = -n;
    // Must come before the division loop, where one factor would be zero. For x = -2, n is 4 here
    // and x + 2 = 0.
    if (x == 0.0 || (x < 0.0 && x + (n - 2) == 0.0)) {
      status = 2;
      return 0.0;
    }
    if (x < -0.5 && poleDistance(x) < c.dxrel) status = 4;  // the value is still returned
    for (int i = 1; i <= n; ++i) g /= x + (i - 1);
    return g;
  }

  if (x > c.xmax) {
    status = 1;
    return 0.0;
  }
  if (x < c.xmin) return 0.0;
  int st = 0;
  // y is above 10 here, so a nonzero code can only come from the series; it is reported as 3
  // whatever its number.
  const double corr = SVLGMCST(y, st);
  if (st != 0) {
    status = 3;
    return 0.0;
  }
  const double g = std::exp((y - 0.5) * std::log(y) - y + kSq2pil + corr);
  if (x > 0.0) return g;
  if (poleDistance(x) < c.dxrel) {
    status = 2;
    return 0.0;
  }
  const double s = std::sin(kPi * y);
  if (s == 0.0) {
    status = 2;
    return 0.0;
  }
  // Reflection: Gamma(-y) = -pi / (y·sin(pi·y)·Gamma(y)), with g holding Gamma(y).
  return -kPi / (y * s * g);
}

double SVLGAMST(double x, int& status) {
  static const double xmax = D1(2) / std::log(D1(2));
  static const double dxrel = std::sqrt(D1(4));
  status = 0;
  const double y = std::fabs(x);
  // The status of SVGAMMST passes through unchanged, so code 4 can accompany a finite logarithm.
  if (y <= 10.0) return std::log(std::fabs(SVGAMMST(x, status)));
  if (y > xmax) {
    status = 1;
    return 0.0;
  }
  if (x > 0.0) return kSq2pil + (x - 0.5) * std::log(x) - x + D9LGMC(y);
  const double s = std::fabs(std::sin(kPi * y));
  if (s == 0.0) {
    status = 2;
    return 0.0;
  }
  // Logarithm of the reflection formula. ln pi minus ln sqrt(2 pi) from Stirling's formula leaves
  // ln sqrt(pi/2), and x = -y accounts for the signs of the other terms.
  const double r = kSqpi2l + (x - 0.5) * std::log(y) - x - std::log(s) - D9LGMC(y);
  // Here the pole distance is weighted by |r|: the larger the logarithm, the closer x may come to
  // an integer before it is rejected.
  if (std::fabs((x - std::trunc(x - 0.5)) * r / x) < dxrel) {
    status = 3;
    return 0.0;
  }
  return r;
}

// Follows the reduction of SVGAMMST, but the recurrence psi(x + 1) = psi(x) + 1/x adds terms
// instead of multiplying: psi(3.7) = psi(1.7) + 1/1.7 + 1/2.7.
double SVPSIST(double x, int& status) {
  struct Constants {
    int ntpsi;
    int ntapsi;
    double xbig;
    double dxrel;
  };
  static const Constants c = [] {
    Constants k{};
    k.ntpsi = termCount(chebyshev::PSICS, seriesAccuracyDouble());
    k.ntapsi = termCount(chebyshev::APSICS, seriesAccuracyDouble());
    k.xbig = 1.0 / std::sqrt(D1(3));
    k.dxrel = std::sqrt(D1(4));
    return k;
  }();
  status = 0;
  double y = std::fabs(x);
  if (y <= 10.0) {
    int n = static_cast<int>(x);
    if (x < 0.0) --n;
    y = x - n;
    --n;
    int st = 0;
    double psi = SVCSEVST(2.0 * y - 1.0, chebyshev::PSICS, c.ntpsi, st);
    if (n == 0) {
      status = st;
      return psi;
    }
    if (st > 0) {
      status = st;
      return 0.0;
    }
    if (n > 0) {
      for (int i = 1; i <= n; ++i) psi += 1.0 / (y + i);
      return psi;
    }
    n = -n;
    if (x == 0.0 || (x < 0.0 && x + (n - 2) == 0.0)) {
      status = 2;
      return 0.0;
    }
    // Unlike SVGAMMST, closeness to a pole gives up the value here.
    if (x < -0.5 && poleDistance(x) < c.dxrel) {
      status = 3;
      return 0.0;
    }
    for (int i = 1; i <= n; ++i) psi -= 1.0 / (x + (i - 1));
    return psi;
  }

  double aux = 0.0;
  if (y < c.xbig) {
    const double t = 10.0 / y;
    int st = 0;
    aux = SVCSEVST(2.0 * t * t - 1.0, chebyshev::APSICS, c.ntapsi, st);
    if (st > 0) {
      status = st;
      return 0.0;
    }
  }
  // Reflection uses psi(1 + y) = psi(y) + 1/y with y = -x. That turns -0.5/y into +0.5/y, which is
  // again -0.5/x, so both signs of x share the same leading terms.
  if (x < 0.0) return std::log(std::fabs(x)) - 0.5 / x + aux - kPi * DCOT(kPi * x);
  return std::log(x) - 0.5 / x + aux;
}

double SVERFCST(double x, int& status) {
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
    k.nterf = termCount(chebyshev::ERFCS, seriesAccuracyDouble());
    k.nterfc = termCount(chebyshev::ERFCCS, seriesAccuracyDouble());
    k.nterc2 = termCount(chebyshev::ERC2CS, seriesAccuracyDouble());
    k.xsml = -std::sqrt(-std::log(kSqrtPi * D1(3)));
    const double t = std::sqrt(-std::log(kSqrtPi * D1(1)));
    // One correction step towards the x where exp(-x^2) / (x·sqrt(pi)) falls to D1(1), less a
    // margin of 0.01.
    k.xmax = t - 0.5 * std::log(t) / t - 0.01;
    k.sqeps = std::sqrt(2.0 * D1(3));
    return k;
  }();
  status = 0;
  if (x <= c.xsml) return 2.0;
  if (x > c.xmax) return 0.0;
  const double y = std::fabs(x);
  int st = 0;
  if (y <= 1.0) {
    if (y < c.sqeps) return 1.0 - 2.0 * x / kSqrtPi;
    const double cs = SVCSEVST(2.0 * x * x - 1.0, chebyshev::ERFCS, c.nterf, st);
    if (st != 0) {
      status = 2;
      return 0.0;
    }
    return 1.0 - x * (1.0 + cs);
  }
  const double s = y * y;
  // Each quotient maps its range of s onto [-1, 1]: s from 1 to 4 gives 1 down to -1, and s from 4
  // upwards gives 1 down towards -1.
  const double cs = s <= 4.0 ? SVCSEVST((8.0 / s - 5.0) / 3.0, chebyshev::ERC2CS, c.nterc2, st)
                             : SVCSEVST(8.0 / s - 1.0, chebyshev::ERFCCS, c.nterfc, st);
  if (st != 0) {
    status = 2;
    return 0.0;
  }
  double r = std::exp(-s) / y * (0.5 + cs);
  // The series worked with |x|; erfc(-y) = 2 - erfc(y) restores the sign.
  if (x < 0.0) r = 2.0 - r;
  return r;
}

double SVERFST(double x, int& status) {
  struct Constants {
    int nterf;
    double xbig;
    double sqeps;
  };
  static const Constants c = [] {
    Constants k{};
    k.nterf = termCount(chebyshev::ERFCS, seriesAccuracyDouble());
    k.xbig = std::sqrt(-std::log(kSqrtPi * D1(3)));
    k.sqeps = std::sqrt(2.0 * D1(3));
    return k;
  }();
  status = 0;
  if (x == 0.0) return 0.0;
  const double y = std::fabs(x);
  int st = 0;
  if (y <= 1.0) {
    if (y <= c.sqeps) return 2.0 * x / kSqrtPi;
    const double cs = SVCSEVST(2.0 * x * x - 1.0, chebyshev::ERFCS, c.nterf, st);
    if (st != 0) {
      status = 2;
      return 0.0;
    }
    return x * (1.0 + cs);
  }
  if (y <= c.xbig) {
    // Above 1, erf comes from its complement at |x|, and copysign applies the odd symmetry. Past
    // xbig the complement is too small to change 1.
    const double complement = SVERFCST(y, st);
    if (st != 0) {
      status = 2;
      return 0.0;
    }
    return std::copysign(1.0 - complement, x);
  }
  return std::copysign(1.0, x);
}

double SVIBETAQ(double x, double p, double q) {
  int status = 0;
  return SVIBETAQ(x, p, q, status);
}

double SVIBETAQ(double x, double p, double q, int& status) {
  // The flag value 1 stands for "probability 0" to the callers, and they
  // cannot tell it from a bad argument; the status can.
  status = 0;
  // Written as a negated conjunction so that a NaN, which fails every comparison, is rejected too.
  if (!(x >= 0.0 && x <= 1.0 && p > 0.0 && q > 0.0)) {
    status = 1;
    return 1.0;
  }
  const detail::BetaTail tail = detail::betaTail(x, p, q);
  // A swapped tail holds the complement v, so the result is ln(1 - v). A small tail without a
  // value counts as 0: flag 1 if direct, ln 1 = 0 if swapped.
  if (tail.small) {
    if (!tail.swapped) return tail.smallHasValue ? tail.logSmall : 1.0;
    return tail.smallHasValue ? DLNREL(-std::exp(tail.logSmall)) : 0.0;
  }
  const double s = tail.sum;
  // A sum of 0.25 gives ln 0.25 = -1.386 directly and ln 0.75 = -0.288 when swapped.
  if (s > 0.0 && s < 1.0) return tail.swapped ? DLNREL(-s) : std::log(s);
  if (s == 0.0) return tail.swapped ? 0.0 : 1.0;
  if (s == 1.0) return tail.swapped ? 1.0 : 0.0;
  return 1.0;
}

}  // namespace kestra
