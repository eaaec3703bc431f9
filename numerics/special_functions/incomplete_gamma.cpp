// Incomplete gamma functions and their series and continued fractions.
#include "numerics/special_functions/incomplete_gamma.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/machine_constants.hpp"
#include "numerics/math_constants.hpp"
#include "numerics/numerical_errors.hpp"
#include "numerics/special_functions/gamma_functions.hpp"
#include "numerics/special_functions/incomplete_beta.hpp"
#include "numerics/special_functions/special_function_core.hpp"

namespace kestra {
namespace {

using math::kEuler;
using special_detail::D1;

// sign(1, v): +1 for v >= 0, -1 otherwise.
double signOf(double v) { return v < 0.0 ? -1.0 : 1.0; }

// e^t, where an exponent below ln D1(1) first clears the pending error number:
// the result underflows quietly to 0.
double expClearingUnderflow(double t) {
  static const double bot = std::log(D1(1));
  if (t < bot) SVERROFF();
  return std::exp(t);
}

// DGAMIT's h = 1 - sign·e^t for x > 1 and a < x (1 where e^t is negligible),
// with its warning when h keeps less than half the digits.
double gammaStarComplement(double t, double sign) {
  static const double alneps = -std::log(D1(3));
  static const double sqeps = std::sqrt(D1(4));
  double h = 1.0;
  if (t > -alneps) h = 1.0 - sign * std::exp(t);
  if (std::fabs(h) <= sqeps) {
    SVERROFF();
    SETERR("DGAMIT  RESULT LT HALF PRECISION", 32, 1, 1);
  }
  return h;
}

// The sum s = 1 + p1 + p2 + ... with p_k = r_1 r_2 ... r_k, the form in which
// D9LGIC and D9LGIT evaluate their continued fractions; ratio(k, r_(k-1))
// gives r_k. Stops once |p_k| < eps·s; false when maxTerms terms are not enough.
template <class Ratio>
bool sumContinuedFraction(int maxTerms, Ratio ratio, double& s) {
  static const double eps = 0.5 * D1(3);
  double r = 0.0;
  double p = 1.0;
  s = p;
  for (int k = 1; k <= maxTerms; ++k) {
    r = ratio(static_cast<double>(k), r);
    p *= r;
    s += p;
    if (std::fabs(p) < eps * s) return true;
  }
  return false;
}

// The continued fraction of D9LGIT: its sum S, and whether 200 terms settled it.
bool lowerFractionSum(double a, double x, double& s) {
  const double ax = a + x;
  const double a1x = ax + 1.0;
  return sumContinuedFraction(
      200,
      [&](double fk, double r) {
        const double t = (a + fk) * x * (1.0 + r);
        return t / ((ax + fk) * (a1x + fk) - t);
      },
      s);
}

// The continued fraction of D9LGIC: its sum S, and whether 300 terms settled it.
bool upperFractionSum(double a, double x, double& s) {
  const double xpa = x + 1.0 - a;
  const double xma = x - 1.0 - a;
  return sumContinuedFraction(
      300,
      [&](double fk, double r) {
        const double t = fk * (a - fk) * (1.0 + r);
        return -t / ((xma + 2.0 * fk) * (xpa + 2.0 * fk) + t);
      },
      s);
}

// ln P(a, x) (lower) and ln Q(a, x) (upper), the regularised incomplete gamma
// ratios, for large a next to x, where the continued fractions need more than
// their 200 or 300 terms. They are the limit of the incomplete beta function,
// P(a, x) = lim I_(x/b)(a, b) as b grows, with a relative error of order
// a^2/b: b a power of 2 far above a^2 keeps x/b exact and the error far below
// rounding, and the beta function's expansions answer in bounded time.
// Beyond a = 1e100 no such b is a double; there both ratios are of order 1
// next to x, Gamma(a) overflows and x^-a underflows, so that every caller's
// result is infinite or 0 whatever the ratio: the normal approximation serves.
detail::LogBetaTails logGammaRatios(double a, double x) {
  if (a > 1.0e100) {
    const double z = (x - a) / std::sqrt(2.0 * a);
    detail::LogBetaTails r;
    r.lower = std::log(std::max(0.5 * std::erfc(-z), D1(1)));
    r.upper = std::log(std::max(0.5 * std::erfc(z), D1(1)));
    return r;
  }
  const double b = std::ldexp(1.0, std::max(200, 2 * std::ilogb(a) + 80));
  return detail::logBetaTails(x / b, a, b);
}

// ln M, M = sum_(n>=0) x^n/((a + 1)(a + 2)...(a + n)) = 1/h* of D9LGIT, for
// 0 < x <= a, from P(a, x) = x^a e^-x M/Gamma(a + 1): ln M = ln P(a, x) +
// ln Gamma(a + 1) + x - a ln x. For a >= 10 Stirling's formula turns the last
// three into 1/2 ln a + ln sqrt(2 pi) + (its correction) + a (-ln(1 - u) - u),
// u = (a - x)/a, free of the cancellation of their large terms.
double logKummerSum(double a, double x) {
  const double lnP = logGammaRatios(a, x).lower;
  if (a < 10.0) return lnP + DLNGAM(a + 1.0) + x - a * std::log(x);
  const double u = (a - x) / a;
  double w = 0.0;  // -ln(1 - u) - u = u^2/2 + u^3/3 + ...
  if (u < 0.125) {
    double power = u;
    for (int k = 2; k <= 40; ++k) {
      power *= u;
      const double term = power / k;
      w += term;
      if (term <= 0.25 * D1(4) * w) break;
    }
  } else {
    w = -std::log1p(-u) - u;
  }
  return lnP + 0.5 * std::log(a) + math::kLnSqrt2Pi + special_detail::stirlingCorrectionAnySize(a) + a * w;
}

// ln gamma*(a, x) for 0 < x <= a: D9LGIT, or where its fraction does not
// settle, -a ln x + ln P(a, x) from the limit above.
double logGammaStarBelowPeak(double a, double x, double algap1) {
  double s = 0.0;
  if (lowerFractionSum(a, x, s)) return D9LGIT(a, x, algap1);
  return -a * std::log(x) + logGammaRatios(a, x).lower;
}

// ln Gamma(a, x) for large x: D9LGIC, or where its fraction does not settle
// (large a next to x), ln Gamma(a) + ln Q(a, x) from the limit above.
double logUpperGammaAbovePeak(double a, double x, double alx) {
  double s = 0.0;
  if (upperFractionSum(a, x, s)) return D9LGIC(a, x, alx);
  return DLNGAM(a) + logGammaRatios(a, x).upper;
}

// (Gamma(1 + a) - 1)/a for |a| < 0.1 from the Taylor series of 1/Gamma about
// 0: 1/Gamma(1 + a) = 1 + a g(a), so (Gamma(1 + a) - 1)/a = -g/(1 + a g).
double gammaOnePlusMinusOneOverA(double a) {
  const double g = detail::reciprocalGammaSlope(a);
  return -g / (1.0 + a * g);
}

// Gamma(a, x) for |a| <= 0.001 and 0 < x < 1, where Gamma(a) - gamma(a, x)
// cancels completely (Gamma(a) is near 1/a). From
// gamma(a, x) = x^a/a + x^a sum_(n>=1) (-x)^n/(n! (a + n)):
// Gamma(a, x) = (Gamma(1 + a) - 1)/a - (x^a - 1)/a - x^a sum_(n>=1) ...,
// each part free of cancellation; at a = 0 it is E1(x).
double upperGammaNearZero(double a, double x, double alx) {
  static const double eps = 0.5 * D1(3);
  double term = 1.0;
  double sum = 0.0;
  for (int n = 1; n <= 100; ++n) {
    term *= -x / n;
    const double t = term / (a + n);
    sum += t;
    if (std::fabs(t) < eps * std::fabs(sum)) break;
  }
  const double ax = a * alx;
  const double xaMinusOneOverA = a == 0.0 ? alx : std::expm1(ax) / a;
  return gammaOnePlusMinusOneOverA(a) - xaMinusOneOverA - std::exp(ax) * sum;
}

// ln gamma*(a, x) for a > 0 and x > 0, by the branches of DGAMIT, for the
// arguments where gamma* itself underflows.
double logGammaStar(double a, double x) {
  const double alx = std::log(x);
  const double algap1 = DLNGAM(a + 1.0);
  if (x <= 1.0) {
    // With ln Gamma(a + 1) passed as 0 the series returns its sum S itself.
    return std::log(D9GMIT(a, x, 0.0, 1.0, alx)) - algap1;
  }
  if (a >= x) return logGammaStarBelowPeak(a, x, algap1);
  const double h = gammaStarComplement(std::log(a) + logUpperGammaAbovePeak(a, x, alx) - algap1, 1.0);
  return -a * alx + std::log(std::fabs(h));
}

}  // namespace

double DGAMI(double a, double x) {
  // Written so that an argument that is not a number fails its test too.
  if (!(a > 0.0)) SETERR("DGAMI   A MUST BE GT ZERO", 25, 1, 2);
  if (!(x >= 0.0)) SETERR("DGAMI   X MUST BE GE ZERO", 25, 2, 2);
  if (x == 0.0) return 0.0;
  // The whole integral; beyond the double range it overflows to infinity.
  if (std::isinf(x)) return std::exp(DLNGAM(a));
  // gamma(a, x) = x^a Gamma(a) gamma*(a, x), the first two factors in logarithms.
  static const double alnbig = std::log(D1(2));
  const double lnFactor = DLNGAM(a) + a * std::log(x);
  const double gstar = DGAMIT(a, x);
  if (lnFactor <= alnbig && gstar >= D1(1)) return std::exp(lnFactor) * gstar;
  // x^a Gamma(a) overflows, or gamma* underflows, although their product need
  // not: multiply in logarithms.
  return std::exp(lnFactor + logGammaStar(a, x));
}

double DGAMIT(double a, double x) {
  static const double alneps = -std::log(D1(3));

  if (!(x >= 0.0)) SETERR("DGAMIT  X IS NEGATIVE", 21, 2, 2);
  if (std::isnan(a)) return a;
  if (std::isinf(x)) {
    // gamma* = x^-a P(a, x): 0 for a > 0, 1 at a = 0, unbounded below.
    if (a > 0.0) return 0.0;
    return a == 0.0 ? 1.0 : std::numeric_limits<double>::infinity();
  }
  const double alx = x != 0.0 ? std::log(x) : 0.0;
  const double sga = signOf(a);
  const double ainta = std::trunc(a + 0.5 * sga);
  const double aeps = a - ainta;

  if (x == 0.0) {
    if (ainta > 0.0 || aeps != 0.0) return SVGAMREC(a + 1.0);
    return 0.0;
  }

  double algap1 = 0.0;
  double sgngam = 0.0;
  if (x <= 1.0) {
    // At a negative integer the series needs neither value.
    if (a >= -0.5 || aeps != 0.0) SVLGAMSG(a + 1.0, algap1, sgngam);
    return D9GMIT(a, x, algap1, sgngam, alx);
  }

  if (a >= x) return expClearingUnderflow(logGammaStarBelowPeak(a, x, DLNGAM(a + 1.0)));

  // x > 1 and a < x: gamma* = x^-a (1 - Gamma(a, x)/Gamma(a)) with Gamma(a, x)
  // from the continued fraction.
  const double alng = logUpperGammaAbovePeak(a, x, alx);
  double h = 1.0;
  if (!(aeps == 0.0 && ainta <= 0.0)) {
    SVLGAMSG(a + 1.0, algap1, sgngam);
    const double t = std::log(std::fabs(a)) + alng - algap1;
    if (t > alneps) return -sga * sgngam * expClearingUnderflow(t - a * alx);
    h = gammaStarComplement(t, sga * sgngam);
  }
  const double e = expClearingUnderflow(-a * alx + std::log(std::fabs(h)));
  return h < 0.0 ? -e : e;
}

double DGAMIC(double a, double x) {
  static const double eps = 0.5 * D1(3);
  static const double sqeps = std::sqrt(D1(4));
  static const double alneps = -std::log(D1(3));

  if (!(x >= 0.0)) SETERR("DGAMIC  X IS NEGATIVE", 21, 2, 2);
  if (std::isnan(a)) return a;
  if (std::isinf(x)) return 0.0;
  if (x == 0.0) {
    if (a <= 0.0) SETERR("DGAMIC  X = 0 AND A LE 0 SO DGAMIC IS UNDEFINED", 47, 3, 2);
    return std::exp(DLNGAM(a + 1.0) - std::log(a));
  }

  const double alx = std::log(x);
  const double sga = signOf(a);
  const double ma = std::trunc(a + 0.5 * sga);
  const double aeps = a - ma;
  bool izero = false;
  double sgngam = 1.0;
  double algap1 = 0.0;
  double sgngs = 1.0;
  double alngs = 0.0;

  if (x >= 1.0) {
    if (a < x) return std::exp(logUpperGammaAbovePeak(a, x, alx));
    algap1 = DLNGAM(a + 1.0);
    double s = 0.0;
    if (!lowerFractionSum(a, x, s)) {
      // Large a next to x: Gamma(a) Q(a, x) in logarithms (infinity where it
      // overflows, as Gamma(a) does).
      return std::exp(DLNGAM(a) + logGammaRatios(a, x).upper);
    }
    alngs = D9LGIT(a, x, algap1);
  } else {
    // a next to 0: the series about a = 0 itself, on either side of 0.
    if (ma == 0.0 && std::fabs(aeps) <= 0.001) return upperGammaNearZero(a, x, alx);
    if (a <= 0.5 && std::fabs(aeps) <= 0.001) {
      // a at or next to a non-positive integer: Gamma(a) is huge or infinite
      // and the difference Gamma(a) - gamma(a, x) loses everything; use the
      // series for that case when it is accurate enough.
      const double fm = -ma;
      double e = 2.0;
      if (fm > 1.0) e = 2.0 * (fm + 2.0) / (fm * fm - 1.0);
      e -= alx * std::pow(x, -0.001);
      if (e * std::fabs(aeps) <= eps) return D9GMIC(a, x, alx);
      // Too far from the integer for that series, too near for the
      // difference below: start next to 0 and recur down,
      // Gamma(c - 1, x) = (Gamma(c, x) - x^(c-1) e^-x)/(c - 1); for x < 1 the
      // powers of x dominate and nothing cancels. The recurrence runs on
      // h(c) = Gamma(c, x) x^-c e^x, h(c - 1) = (x h(c) - 1)/(c - 1), which
      // stays of order 1 where Gamma(a, x) itself overflows: the factor
      // x^a e^-x comes last, and an overflow is infinity, never inf - inf.
      double h = upperGammaNearZero(aeps, x, alx) * std::exp(x - aeps * alx);
      for (double c = aeps; c > a + 0.5; c -= 1.0) h = (x * h - 1.0) / (c - 1.0);
      const double lnFactor = a * alx - x;
      if (lnFactor < 700.0) return h * std::exp(lnFactor);
      return std::copysign(std::exp(lnFactor + std::log(std::fabs(h))), h);
    }
    SVLGAMSG(a + 1.0, algap1, sgngam);
    const double gstar = D9GMIT(a, x, algap1, sgngam, alx);
    if (gstar == 0.0) {
      izero = true;
    } else {
      alngs = std::log(std::fabs(gstar));
      sgngs = signOf(gstar);
    }
  }

  // Gamma(a, x) = Gamma(a) (1 - x^a gamma*(a, x)).
  double h = 1.0;
  if (!izero) {
    double t = a * alx + alngs;
    if (t > alneps) {
      const double sgng = -sgngs * sga * sgngam;
      t += algap1 - std::log(std::fabs(a));
      return sgng * expClearingUnderflow(t);
    }
    if (t > -alneps) h = 1.0 - sgngs * std::exp(t);
    if (std::fabs(h) < sqeps) {
      SVERROFF();
      SETERR("DGAMIC  RESULT LT HALF PRECISION", 32, 1, 1);
    }
  }
  const double sgng = signOf(h) * sga * sgngam;
  return sgng * expClearingUnderflow(std::log(std::fabs(h)) + algap1 - std::log(std::fabs(a)));
}

double D9LGIC(double a, double x, double ALX) {
  const double xpa = x + 1.0 - a;
  double s = 0.0;
  const bool converged = upperFractionSum(a, x, s);
  if (!converged) SETERR("D9LGIC  NO CONVERGENCE IN 300 TERMS OF CONTINUED FRACTION", 57, 1, 2);
  return a * ALX - x + std::log(s / xpa);
}

double D9LGIT(double a, double x, double ALGAP1) {
  static const double sqeps = std::sqrt(D1(4));
  if (x <= 0.0 || a < x) SETERR("D9LGIT  X SHOULD BE GT 0.0 AND LE A", 35, 2, 2);
  double s = 0.0;
  // Large a a little below x: the fraction needs more than its 200 terms;
  // -ln h* comes from ln P(a, x) instead.
  if (!lowerFractionSum(a, x, s)) return -x - ALGAP1 + logKummerSum(a, x);
  const double hstar = 1.0 - x * s / (a + x + 1.0);
  if (hstar < sqeps) SETERR("D9LGIT  RESULT LESS THAN HALF PRECISION", 39, 1, 1);
  return -x - ALGAP1 - std::log(hstar);
}

double D9GMIT(double a, double x, double ALGAP1, double SGNGAM, double /*ALX*/) {
  static const double eps = 0.5 * D1(3);
  static const double bot = std::log(D1(1));
  if (x <= 0.0) SETERR("D9GMIT  X SHOULD BE GT 0", 24, 1, 2);

  const double ma = a < 0.0 ? std::trunc(a - 0.5) : std::trunc(a + 0.5);
  const double aeps = a - ma;
  const double ae = a < -0.5 ? aeps : a;

  double t = 1.0;
  double te = ae;
  double s = t;
  bool converged = false;
  for (int k = 1; k <= 200; ++k) {
    const double fk = k;
    te = -x * te / fk;
    t = te / (ae + fk);
    s += t;
    if (std::fabs(t) < eps * std::fabs(s)) {
      converged = true;
      break;
    }
  }
  if (!converged) SETERR("D9GMIT  NO CONVERGENCE IN 200 TERMS OF TAYLOR-S SERIES", 54, 2, 2);

  if (a >= -0.5) return std::exp(-ALGAP1 + std::log(s));

  // a below -0.5: the terms of the series up to the nearest negative integer
  // are summed separately, since Gamma(a + 1) may be huge there.
  double algs = -DLNGAM(1.0 + aeps) + std::log(s);
  s = 1.0;
  const double m = -ma - 1.0;
  if (m > 0.0) {
    t = 1.0;
    for (double k = 1.0; k <= m; k += 1.0) {
      t = x * t / (aeps - (m + 1.0 - k));
      s += t;
      if (std::fabs(t) < eps * std::fabs(s)) break;
    }
  }
  algs = -ma * std::log(x) + algs;
  if (s == 0.0 || aeps == 0.0) return std::exp(algs);

  const double sgng2 = SGNGAM * signOf(s);
  const double alg2 = -x - ALGAP1 + std::log(std::fabs(s));
  double result = 0.0;
  if (alg2 > bot) result = sgng2 * std::exp(alg2);
  if (algs > bot) result += std::exp(algs);
  return result;
}

double D9GMIC(double a, double x, double ALX) {
  static const double eps = 0.5 * D1(3);
  static const double bot = std::log(D1(1));
  if (a > 0.0) SETERR("D9GMIC  A MUST BE NEAR A NEGATIVE INTEGER", 41, 2, 2);
  if (x <= 0.0) SETERR("D9GMIC  X MUST BE GT ZERO", 25, 3, 2);

  const double ma = std::trunc(a - 0.5);
  const double fm = -ma;
  const double m = -ma;

  double te = 1.0;
  double t = 1.0;
  double s = t;
  bool converged = false;
  for (int k = 1; k <= 200; ++k) {
    const double fkp1 = k + 1;
    te = -x * te / (fm + fkp1);
    t = te / fkp1;
    s += t;
    if (std::fabs(t) < eps * s) {
      converged = true;
      break;
    }
  }
  if (!converged) SETERR("D9GMIC  NO CONVERGENCE IN 200 TERMS OF CONTINUED FRACTION", 57, 4, 2);

  double result = -ALX - kEuler + x * s / (fm + 1.0);
  if (m == 0.0) return result;
  if (m == 1.0) return -result - 1.0 + 1.0 / x;

  te = fm;
  t = 1.0;
  s = t;
  for (double k = 1.0; k <= m - 1.0; k += 1.0) {
    te = -x * te / k;
    t = te / (fm - k);
    s += t;
    if (std::fabs(t) < eps * std::fabs(s)) break;
  }
  for (double k = 1.0; k <= m; k += 1.0) result += 1.0 / k;

  const double sgng = std::fmod(m, 2.0) == 1.0 ? -1.0 : 1.0;
  const double alng = std::log(result) - DLNGAM(fm + 1.0);
  result = 0.0;
  if (alng > bot) result = sgng * std::exp(alng);
  if (s != 0.0) {
    const double v = std::exp(-fm * ALX + std::log(std::fabs(s) / fm));
    result += s < 0.0 ? -v : v;
  }
  if (result == 0.0 && s == 0.0) SETERR("D9GMIC  RESULT UNDERFLOWS", 25, 1, 1);
  return result;
}

}  // namespace kestra
