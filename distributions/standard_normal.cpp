// The standard normal functions of the distribution library (see the header).

#include "distributions/standard_normal.hpp"

#include <cmath>
#include <limits>

#include "numerics/error_functions.hpp"
#include "numerics/gamma_functions.hpp"
#include "numerics/machine_constants.hpp"

namespace kestra {

namespace {

// The bounds that keep the standard normal routines inside the representable
// range, derived from the machine constants exactly as the library constants
// of the registry are, so that both agree without this unit needing the
// registry's initialisation.
struct NormalBounds {
  double tiny;     // smallest safe number
  double lnTiny;   // its logarithm (about -672.98)
  double big;      // largest safe number
  double lnBig;    // its logarithm (about 674.29)
  double sqBig;    // its square root
  double cbEps;    // cube root of the unit roundoff
  double eps08;    // unit roundoff to the power 0.8
};

const NormalBounds& bounds() {
  static const NormalBounds b = [] {
    NormalBounds r{};
    r.tiny = std::pow(SVMACHD(1), 0.95);
    r.lnTiny = std::log(r.tiny);
    // The exponent is 0.95 as held in single precision, as the registry has it.
    r.big = std::pow(SVMACHD(2), static_cast<double>(0.95F));
    r.lnBig = std::log(r.big);
    r.sqBig = std::sqrt(r.big);
    const double eps = SVMACHD(3);
    r.cbEps = std::cbrt(eps);
    r.eps08 = std::pow(eps, 0.8);
    return r;
  }();
  return b;
}

constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kSqrtPi = 1.7724538509055159;
const double kRSqrt2Pi = 1.0 / std::sqrt(6.283185307179586);
constexpr double kLnSqrt2Pi = 0.9189385332046728;
constexpr double kLn2 = 0.6931471805599;  // the threshold below which p is under one half

// The tail bound of DISSND, -1 until the first call.
double xlim = -1.0;

}  // namespace

// The Mills ratio R(a) = Q(a)/phi(a) for a >= 5 by the convergents of its
// continued fraction, rescaled whenever they grow past the square root of the
// largest safe number. Ends when two successive ratios agree exactly (bounded
// so that a NaN cannot loop).
double normalMillsRatio(double a) {
  const double sqBig = bounds().sqBig;
  double aPrev = 0.0, aCur = 1.0, bPrev = 1.0, bCur = a;
  double ratio = 1.0 / a;
  for (int n = 1; n < 100000; ++n) {
    const double aNext = a * aCur + n * aPrev;
    const double bNext = a * bCur + n * bPrev;
    aPrev = aCur;
    aCur = aNext;
    bPrev = bCur;
    bCur = bNext;
    const double next = aCur / bCur;
    if (next == ratio || std::isnan(next)) {
      return next;
    }
    ratio = next;
    if (std::fabs(aCur) > sqBig || std::fabs(bCur) > sqBig) {
      aCur /= sqBig;
      bCur /= sqBig;
      aPrev /= sqBig;
      bPrev /= sqBig;
    }
  }
  return ratio;
}

double DISXLIM() { return xlim; }

void DISSND(int option, double v, double& density, double& probability, int& status) {
  const NormalBounds& b = bounds();
  status = 0;
  if (xlim < 0.0) {
    const double t = SVMACHD(1);
    const double c = std::sqrt(-std::log(kSqrtPi * t));
    xlim = (c - 0.01 - 0.5 * std::log(c) / c) * kSqrt2;
  }
  const bool saturated = std::fabs(v) > b.sqBig || (v >= xlim && (option == 3 || option == 5)) ||
                         (v <= -xlim && (option == 2 || option == 4));
  if (saturated) {
    density = 0.0;
    if (option == 2 || option == 4) {
      probability = v >= 0.0 ? 1.0 : 0.0;
    } else {
      probability = v < 0.0 ? 1.0 : 0.0;
    }
    status = 2;
    return;
  }
  if (option != 2 && option != 3) {
    const double ld = std::log(kRSqrt2Pi) - 0.5 * v * v;
    if (option == 6) {
      density = ld;
      return;
    }
    if (ld < b.lnTiny || ld > b.lnBig) {
      density = 0.0;
      status = 2;
      return;
    }
    density = std::exp(ld);
    if (option != 2 && option != 3 && option != 4 && option != 5) {
      return;
    }
  }
  const double x = v / kSqrt2;
  if (option == 2 || option == 4) {
    probability = v >= 0.0 ? (std::erf(x) + 1.0) * 0.5 : std::erfc(-x) * 0.5;
  } else {
    probability = v >= 0.0 ? std::erfc(x) * 0.5 : (std::erf(-x) + 1.0) * 0.5;
  }
}

double DISVLP(double v) {
  if (std::isnan(v)) {
    return v;
  }
  const double a = std::fabs(v);
  double lnQ;
  if (a < 5.0) {
    double dens = 0.0, q = 0.0;
    int st = 0;
    DISSND(3, a, dens, q, st);
    if (v <= 0.0) {
      return std::log(q);
    }
    return std::log1p(-q);
  }
  // erfc keeps its relative precision until it underflows near 26.5;
  // beyond, the Mills ratio's continued fraction (which converges fast there).
  if (a > 1e150) {
    // ln Q = -a^2/2 is beyond the doubles.
    return v <= 0.0 ? -std::numeric_limits<double>::infinity() : 0.0;
  }
  lnQ = a < 26.0 ? std::log(0.5 * std::erfc(a / kSqrt2)) : -kLnSqrt2Pi - 0.5 * a * a + std::log(normalMillsRatio(a));
  if (v <= 0.0) {
    return lnQ;
  }
  return std::log1p(-std::exp(lnQ));
}

double DISLPV(double lp) {
  const NormalBounds& b = bounds();
  if (lp < -0.5 * b.big) {
    return -std::sqrt(b.big);
  }
  double q = lp;
  if (lp >= -2.0 * b.tiny) {
    q = -b.tiny;
  }
  double lt = q;
  bool negate = false;
  if (q > -kLn2) {
    lt = std::log(-q * SVEXPM1X(q));
    negate = true;
  }
  // The estimate: P. J. Acklam's rational approximation of the fractile of
  // the smaller tail (relative error about 1e-9), central for tails above
  // 0.02425 and in sqrt(-2 ln p) below, which needs ln p only.
  double vs;
  const double pt = std::exp(lt);
  if (pt < 0.02425) {
    const double r = std::sqrt(-2.0 * lt);
    vs = (((((-7.784894002430293e-03 * r - 3.223964580411365e-01) * r - 2.400758277161838e+00) * r -
            2.549732539343734e+00) * r + 4.374664141464968e+00) * r + 2.938163982698783e+00) /
         ((((7.784695709041462e-03 * r + 3.224671290700398e-01) * r + 2.445134137142996e+00) * r +
           3.754408661907416e+00) * r + 1.0);
  } else {
    const double c = pt - 0.5, r = c * c;
    vs = (((((-3.969683028665376e+01 * r + 2.209460984245205e+02) * r - 2.759285104469687e+02) * r +
            1.383577518672690e+02) * r - 3.066479806614716e+01) * r + 2.506628277459239e+00) * c /
         (((((-5.447609879822406e+01 * r + 1.615858368580409e+02) * r - 1.556989798598866e+02) * r +
            6.680131188771972e+01) * r - 1.328068155288572e+01) * r + 1.0);
  }
  // Halley steps on ln PHI(v) = lt, each from one evaluation of ln PHI
  // (the Mills ratio m = phi/PHI follows from it): f' = m, f'' = -m (v + m).
  // The error falls with its cube: from the estimate's 1e-9 one step leaves
  // rounding only, so a step below 1e-6 ends the iteration with its result
  // kept (a poorer start takes more steps, never a wrong result).
  const double h = std::fmax(1.0, std::fabs(vs));
  double vNew = vs;
  for (int step = 1; step <= 8; ++step) {
    const double v = vNew;
    const double lp0 = DISVLP(v);
    const double m = std::exp(-0.5 * v * v - lp0) * kRSqrt2Pi;
    const double f = lp0 - lt;
    const double newton = f / m;
    const double delta = newton / (1.0 + 0.5 * newton * (v + m));
    vNew = v - delta;
    if (!std::isfinite(vNew)) {
      vNew = v;
      break;
    }
    if (std::fabs(delta) <= 1e-6 * h) {
      break;
    }
  }
  return negate ? -vNew : vNew;
}

void DISPTV(double p, double& v, int& status) {
  v = 0.0;
  if (!(p > 0.0 && p < 1.0)) {
    status = 1;
    return;
  }
  status = 0;
  if (p == 0.5) {
    return;
  }
  v = DISLPV(std::log(p));
}

double DISMLR(double v) { return std::exp(-0.5 * v * v - DISVLP(v)) * kRSqrt2Pi; }

double DISLSE(double la, double lb, double sa, double sb, double& sign) {
  if (la - lb == 0.0 && sa != sb) {
    sign = 0.0;
    return 0.0;
  }
  double m, d;
  if (la >= lb) {
    m = la;
    sign = sa;
    d = lb - la;
  } else {
    m = lb;
    sign = sb;
    d = la - lb;
  }
  if (std::isinf(d)) {
    // The smaller number is exactly 0: the sum is the larger one.
    return m;
  }
  if (sa == sb) {
    // ln(e^d + 1) as ln(1 + x), exact where e^d is small.
    return m + std::log1p(std::exp(d));
  }
  return m + std::log(-d) + std::log(SVEXPM1X(d));
}

}  // namespace kestra
