// The standard normal functions of the distribution library (see the header).

#include "distributions/standard_normal.hpp"

#include <array>
#include <cmath>
#include <limits>

#include "numerics/machine_constants.hpp"
#include "numerics/math_constants.hpp"
#include "numerics/special_functions/error_functions.hpp"
#include "numerics/special_functions/gamma_functions.hpp"

namespace kestra {

namespace {

// The bounds that keep the standard normal routines inside the representable
// range, derived from the machine constants exactly as the library constants
// of the registry are, so that both agree without this unit needing the
// registry's initialisation.
struct NormalBounds {
  double tiny;    // smallest safe number
  double lnTiny;  // its logarithm (about -672.98)
  double big;     // largest safe number
  double lnBig;   // its logarithm (about 674.29)
  double sqBig;   // its square root
  double cbEps;   // cube root of the unit roundoff
  double eps08;   // unit roundoff to the power 0.8
};

NormalBounds makeBounds() {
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
}

// The module's constants, made when first asked for: start-up code of other
// files may reach the normal routines before this file's own start-up code.
const NormalBounds& bounds() {
  static const NormalBounds b = makeBounds();
  return b;
}

using math::kLnSqrt2Pi;
using math::kSqrt2;
using math::kSqrtPi;
constexpr double kRSqrt2Pi = math::kInvSqrt2Pi;
// A ln p above ln 1/2 is the fractile of the upper half, computed from its complement.
using math::kLnHalf;

// The module's state: the tail bound of DISSND, -1 until the first call.
struct StandardNormalState {
  double xlim = -1.0;
};

StandardNormalState g_normal;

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

double DISXLIM() { return g_normal.xlim; }

void DISSND(int option, double v, double& density, double& probability, int& status) {
  const NormalBounds& b = bounds();
  status = 0;
  if (g_normal.xlim < 0.0) {
    const double t = SVMACHD(1);
    const double c = std::sqrt(-std::log(kSqrtPi * t));
    g_normal.xlim = (c - 0.01 - 0.5 * std::log(c) / c) * kSqrt2;
  }
  const bool saturated = std::fabs(v) > b.sqBig || (v >= g_normal.xlim && (option == 3 || option == 5)) ||
                         (v <= -g_normal.xlim && (option == 2 || option == 4));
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
    // DISSND's upper tail of a in [0, 5), where nothing saturates.
    const double q = std::erfc(a / kSqrt2) * 0.5;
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
  lnQ = a < 26.0 ? std::log(0.5 * std::erfc(a / kSqrt2))
                 : -kLnSqrt2Pi - 0.5 * a * a + std::log(normalMillsRatio(a));
  if (v <= 0.0) {
    return lnQ;
  }
  return std::log1p(-std::exp(lnQ));
}

namespace {

// ln 1e-300: down to it Wichura's rational fractile (algorithm AS 241, PPND16)
// holds its relative error of about 1e-16; deeper tails take Halley steps.
constexpr double kLnWichuraFloor = -690.77552789821368;
// ln 0.075: above it (and below one half) the central rational form holds.
constexpr double kLnCentral = -2.5902671654458267;

// (n[0] + n[1] r + ... + n[7] r^7)/(d[0] + ... + d[7] r^7) by Estrin's scheme:
// the pairs and powers of both polynomials are formed side by side, three
// steps deep where Horner's rule is seven. Every polynomial of this file has
// positive coefficients and is taken at r >= 0, so no order of the sums cancels.
inline double rational7(const std::array<double, 8>& n, const std::array<double, 8>& d, double r) {
  const double r2 = r * r;
  const double r4 = r2 * r2;
  const double num =
      (n[0] + n[1] * r + (n[2] + n[3] * r) * r2) + (n[4] + n[5] * r + (n[6] + n[7] * r) * r2) * r4;
  const double den =
      (d[0] + d[1] * r + (d[2] + d[3] * r) * r2) + (d[4] + d[5] * r + (d[6] + d[7] * r) * r2) * r4;
  return num / den;
}

// Wichura's coefficients, constant term first: numerator and denominator of
// the central form, and of the tail form for r = sqrt(-ln q) up to 5 and beyond.
constexpr std::array<double, 8> kCentralNum = {
    3.3871328727963666080e+0, 1.3314166789178437745e+2, 1.9715909503065514427e+3, 1.3731693765509461125e+4,
    4.5921953931549871457e+4, 6.7265770927008700853e+4, 3.3430575583588128105e+4, 2.5090809287301226727e+3};
constexpr std::array<double, 8> kCentralDen = {1.0,
                                               4.2313330701600911252e+1,
                                               6.8718700749205790830e+2,
                                               5.3941960214247511077e+3,
                                               2.1213794301586595867e+4,
                                               3.9307895800092710610e+4,
                                               2.8729085735721942674e+4,
                                               5.2264952788528545610e+3};
constexpr std::array<double, 8> kNearTailNum = {1.42343711074968357734e+0, 4.63033784615654529590e+0,
                                                5.76949722146069140550e+0, 3.64784832476320460504e+0,
                                                1.27045825245236838258e+0, 2.41780725177450611770e-1,
                                                2.27238449892691845833e-2, 7.74545014278341407640e-4};
constexpr std::array<double, 8> kNearTailDen = {1.0,
                                                2.05319162663775882187e+0,
                                                1.67638483018380384940e+0,
                                                6.89767334985100004550e-1,
                                                1.48103976427480074590e-1,
                                                1.51986665636164571966e-2,
                                                5.47593808499534494600e-4,
                                                1.05075007164441684324e-9};
constexpr std::array<double, 8> kFarTailNum = {6.65790464350110377720e+0, 5.46378491116411436990e+0,
                                               1.78482653991729133580e+0, 2.96560571828504891230e-1,
                                               2.65321895265761230930e-2, 1.24266094738807843860e-3,
                                               2.71155556874348757815e-5, 2.01033439929228813265e-7};
constexpr std::array<double, 8> kFarTailDen = {1.0,
                                               5.99832206555887937690e-1,
                                               1.36929880922735805310e-1,
                                               1.48753612908506148525e-2,
                                               7.86869131145613259100e-4,
                                               1.84631831751005468180e-5,
                                               1.42151175831644588870e-7,
                                               2.04426310338993978564e-15};

// The fractile of a probability within 0.425 of one half, q = p - 1/2.
inline double wichuraCentral(double q) {
  const double r = 0.180625 - q * q;
  return q * rational7(kCentralNum, kCentralDen, r);
}

// The fractile of the upper tail of probability e^lt (lt <= ln 0.075, above
// the floor), positive, from r = sqrt(-lt): it needs only the tail's
// logarithm.
inline double wichuraTailOf(double r) {
  if (r <= 5.0) {
    return rational7(kNearTailNum, kNearTailDen, r - 1.6);
  }
  return rational7(kFarTailNum, kFarTailDen, r - 5.0);
}
inline double wichuraTail(double lt) { return wichuraTailOf(std::sqrt(-lt)); }

// v with ln PHI(v) = lt for the deepest tails (below the floor): Acklam's
// estimate in sqrt(-2 lt), then Halley steps on ln PHI, each from one
// evaluation of ln PHI (the Mills ratio m = phi/PHI follows from it):
// f' = m, f'' = -m (v + m). The error falls with its cube, so a step below
// 1e-6 ends the iteration with its result kept.
double deepTailFractile(double lt) {
  const double r = std::sqrt(-2.0 * lt);
  const double vs =
      (((((-7.784894002430293e-03 * r - 3.223964580411365e-01) * r - 2.400758277161838e+00) * r -
         2.549732539343734e+00) *
            r +
        4.374664141464968e+00) *
           r +
       2.938163982698783e+00) /
      ((((7.784695709041462e-03 * r + 3.224671290700398e-01) * r + 2.445134137142996e+00) * r +
        3.754408661907416e+00) *
           r +
       1.0);
  const double h = std::fmax(1.0, std::fabs(vs));
  double vNew = vs;
  for (int step = 1; step <= 8; ++step) {
    const double v = vNew;
    const double lp0 = DISVLP(v);
    const double m = std::exp(-0.5 * v * v - lp0) * kRSqrt2Pi;
    const double newton = (lp0 - lt) / m;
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
  return vNew;
}

}  // namespace

double DISLPV(double lp) {
  const NormalBounds& b = bounds();
  if (lp < -0.5 * b.big) {
    return -std::sqrt(b.big);
  }
  double q = lp;
  if (lp >= -2.0 * b.tiny) {
    q = -b.tiny;
  }
  if (q > kLnHalf) {
    // The upper half: its tail 1 - p = -expm1(ln p) is exact, so the central
    // form takes p - 1/2 = 1/2 - (1 - p) without a logarithm.
    const double t = -std::expm1(q);
    return t > 0.075 ? wichuraCentral(0.5 - t) : wichuraTail(std::log(t));
  }
  if (q > kLnCentral) {
    return wichuraCentral(std::exp(q) - 0.5);
  }
  return q < kLnWichuraFloor ? deepTailFractile(q) : -wichuraTail(q);
}

double normalOfLogLog(double y) {
  // ln of -ln 0.075 (kLnCentral) and of the floor's -ln p: between them the
  // lower tail's Wichura form takes r = sqrt(-ln p) = e^(y/2) itself.
  constexpr double kLowerTail = 0.9517610230733607;
  constexpr double kLowerFloor = 6.537814919904156;
  if (y > kLowerTail && y <= kLowerFloor) return -wichuraTailOf(std::exp(0.5 * y));
  // w = -ln p below -ln(1 - 0.075): the upper tail t = 1 - e^-w is below
  // 0.075, Wichura's tail form.
  constexpr double kUpperTail = 0.0779615414697118;
  const double w = std::exp(y);
  if (w < kUpperTail && y > kLnWichuraFloor) {
    // ln(t/w) = -w/2 + ln(sinh(w/2)/(w/2)) = -w/2 + w^2/24 - w^4/2880 + w^6/181440
    // - w^8/9676800 + ...; the next term is below 1e-20 here.
    const double w2 = w * w;
    const double series =
        -0.5 * w + w2 * (1.0 / 24.0 + w2 * (-1.0 / 2880.0 + w2 * (1.0 / 181440.0 - w2 / 9676800.0)));
    return wichuraTail(y + series);
  }
  return DISLPV(-w);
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
  // p - 1/2 and 1 - p are exact where they are taken (p >= 1/4), so the
  // rational fractile sees p itself; only the smaller tail needs a logarithm.
  const double q = p - 0.5;
  if (std::fabs(q) <= 0.425) {
    v = wichuraCentral(q);
  } else if (q < 0.0) {
    v = DISLPV(std::log(p));
  } else {
    v = wichuraTail(std::log(0.5 - q));
  }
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
