// The computations behind both families of special functions: the family that
// reports through SETERR (DGAMMA, D9LGMC, DLNGAM, DPSI, DERFC, SVERFD) and the
// family that returns a status code (SVGAMMST, SVLGMCST, SVLGAMST, SVPSIST,
// SVERFCST, SVERFST). Each formula is written here once.
//
// What the two families do differently comes in from outside:
// - a family type says how a Chebyshev series is sized (INITDS in single
//   precision, or SVINITST in double precision with the whole table as the
//   fallback) and evaluated (DCSEVL, which reports its own misuse, or SVCSEVST,
//   which returns a status), and which companion it calls (D9LGMC or SVLGMCST
//   for the Stirling correction, the platform's erfc or SVERFCST inside erf);
// - each function hands its core an event handler that says what an event
//   means to it: the handler issues the SETERR report or sets the status, and
//   answers the value to return at once, or std::nullopt to go on with the
//   computation (a warning that keeps the value; a fatal SETERR never comes
//   back). A failed series event carries the status of the series evaluation.
//
// The term counts and bounds are first-call constants of each family, so each
// family still sizes its own series from its own accuracy.
//
// Only the special-function files of the numerical library include this.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>

#include "numerics/machine_constants.hpp"
#include "numerics/math_constants.hpp"
#include "numerics/special_functions/chebyshev.hpp"
#include "numerics/special_functions/chebyshev_series.hpp"
#include "numerics/special_functions/core_companions.hpp"
#include "numerics/special_functions/zero_expansions.hpp"

namespace kestra::special_detail {

using math::kLnSqrt2Pi;
using math::kLnSqrtPiOver2;
using math::kPi;
using math::kSqrtPi;

inline double D1(int k) { return SVMACHD(k); }

// sin(pi y) with the argument reduced exactly: y - n, n the nearest integer,
// is exact in floating point, where pi y itself would carry an error of order
// y times the rounding unit (the whole value next to a pole).
inline double sinPi(double y) {
  const double n = std::nearbyint(y);
  const double s = std::sin(kPi * (y - n));
  return std::fmod(n, 2.0) == 0.0 ? s : -s;
}

// pi cot(pi x), reduced the same way; 0 only where x is an integer.
inline double piCotPi(double x) {
  const double r = x - std::nearbyint(x);
  if (r == 0.0) return 0.0;
  return kPi * std::cos(kPi * r) / std::sin(kPi * r);
}

// |(x - aint(x - 0.5))/x|: the relative distance of x from the nearest
// integer, small when x is so close to a pole that half the digits are lost.
inline double poleDistance(double x) { return std::fabs((x - std::trunc(x - 0.5)) / x); }

// The accuracy a series is sized for: a tenth of D1(3) for the functions' own
// series, D1(3) itself for the small Stirling correction.
enum class SeriesAccuracy { tenthOfEpsilon, epsilon };

// What can go wrong inside a computation; each core names the events it raises.
enum class SpecialEvent {
  zero,               // x = 0 where the function has a pole
  negativeInteger,    // x a negative integer (a pole)
  nearPole,           // -10 <= x < -0.5 so close to a negative integer that half the digits are lost
  nearPoleReflected,  // the same closeness for x < -10 (reflection formula)
  overflow,           // the argument is too big for the result
  underflow,          // the result underflows
  belowTen,           // the Stirling correction asked for x < 10
  seriesFailed,       // a series (or companion) evaluation failed; the status family only
};

// The SETERR family: term counts from INITDS (summed in single precision),
// series from DCSEVL, the Stirling correction D9LGMC, erfc of the platform.
// Nothing here fails with a status: these routines report through SETERR.
struct ReportingFamily {
  static int terms(std::span<const double> table, SeriesAccuracy accuracy) {
    const float eta = accuracy == SeriesAccuracy::epsilon ? static_cast<float>(D1(3)) : seriesAccuracy();
    return INITDS(table, static_cast<int>(table.size()), eta);
  }
  static double series(double x, std::span<const double> table, int n, int& status) {
    status = 0;
    return DCSEVL(x, table, n);
  }
  static double stirlingCorrection(double x, int& status) {
    status = 0;
    return D9LGMC(x);
  }
  static double erfcAboveOne(double y, int& status) {
    status = 0;
    return std::erfc(y);
  }
};

// The status family: term counts from SVINITST in double precision (the whole
// table when the accuracy cannot be reached), series from SVCSEVST, the
// Stirling correction SVLGMCST, erfc from SVERFCST; each passes its status on.
struct StatusFamily {
  static int terms(std::span<const double> table, SeriesAccuracy accuracy) {
    const double eta = accuracy == SeriesAccuracy::epsilon ? D1(3) : D1(3) / 10.0;
    const int n = static_cast<int>(table.size());
    int status = 0;
    const int count = SVINITST(table, n, eta, status);
    return status == 0 ? count : n;
  }
  static double series(double x, std::span<const double> table, int n, int& status) {
    return SVCSEVST(x, table, n, status);
  }
  static double stirlingCorrection(double x, int& status) { return SVLGMCST(x, status); }
  static double erfcAboveOne(double y, int& status) { return SVERFCST(y, status); }
};

// x = (n + 1) + y with 0 <= y < 1: the series gives the function at 1 + y,
// and n recurrence steps (up when n > 0, down when n < 0) carry it to x.
struct UnitShift {
  double y;
  int n;
};

inline UnitShift shiftToUnitInterval(double x) {
  int n = static_cast<int>(x);
  if (x < 0.0) --n;
  return {x - n, n - 1};
}

// Before the downward recurrence over `steps` steps, which divides by x,
// x + 1, ...: x = 0, x a negative integer, x < -0.5 close to one.
template <class OnEvent>
std::optional<double> checkDownwardRecurrence(double x, int steps, double dxrel, OnEvent& onEvent) {
  if (x == 0.0) {
    if (const auto v = onEvent(SpecialEvent::zero, 0)) return v;
  }
  if (x < 0.0 && x + (steps - 2) == 0.0) {
    if (const auto v = onEvent(SpecialEvent::negativeInteger, 0)) return v;
  }
  if (x < -0.5 && poleDistance(x) < dxrel) {
    if (const auto v = onEvent(SpecialEvent::nearPole, 0)) return v;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Stirling correction ln Gamma(x) - ((x - 0.5) ln x - x + ln sqrt(2 pi)), x >= 10.
// Events: belowTen, underflow (x >= XMAX), seriesFailed.

struct StirlingConstants {
  int nalgm;
  double xbig;
  double xmax;
};

template <class Family>
const StirlingConstants& stirlingConstants() {
  // The correction is small, so its series needs only D1(3) itself as accuracy.
  static const StirlingConstants c = [] {
    StirlingConstants k{};
    k.nalgm = Family::terms(chebyshev::ALGMCS, SeriesAccuracy::epsilon);
    k.xbig = 1.0 / std::sqrt(D1(3));
    k.xmax = std::exp(std::min(std::log(D1(2) / 12.0), -std::log(12.0 * D1(1))));
    return k;
  }();
  return c;
}

template <class Family, class OnEvent>
double stirlingCore(double x, OnEvent onEvent) {
  const StirlingConstants& c = stirlingConstants<Family>();
  if (x < 10.0) {
    if (const auto v = onEvent(SpecialEvent::belowTen, 0)) return *v;
  }
  if (x >= c.xmax) {
    if (const auto v = onEvent(SpecialEvent::underflow, 0)) return *v;
  }
  if (x < c.xbig) {
    const double t = 10.0 / x;
    int status = 0;
    const double s = Family::series(2.0 * t * t - 1.0, chebyshev::ALGMCS, c.nalgm, status);
    if (status != 0) {
      if (const auto v = onEvent(SpecialEvent::seriesFailed, status)) return *v;
    }
    return s / x;
  }
  return 1.0 / (12.0 * x);
}

// The Stirling correction for any x >= 10: beyond 1e300, where D9LGMC would
// report its underflow (from about 3.7e306), its leading term 1/(12 x), which
// is then the whole correction to the last digit (or 0).
inline double stirlingCorrectionAnySize(double x) { return x < 1.0e300 ? D9LGMC(x) : 1.0 / (12.0 * x); }

// ---------------------------------------------------------------------------
// Gamma(x). Events: zero, negativeInteger, nearPole (value kept by the SETERR
// family), overflow (x > XMAX), underflow (x < XMIN), nearPoleReflected,
// seriesFailed (the series or the Stirling correction).

struct GammaConstants {
  int ngam;
  double xmin;
  double xmax;
  double dxrel;
};

template <class Family>
const GammaConstants& gammaConstants() {
  static const GammaConstants c = [] {
    GammaConstants g{};
    g.ngam = Family::terms(chebyshev::GAMCS, SeriesAccuracy::tenthOfEpsilon);
    D9GAML(g.xmin, g.xmax);
    g.dxrel = std::sqrt(D1(4));
    return g;
  }();
  return c;
}

template <class Family, class OnEvent>
double gammaCore(double x, OnEvent onEvent) {
  const GammaConstants& c = gammaConstants<Family>();
  const double y = std::fabs(x);
  if (y <= 10.0) {
    const UnitShift u = shiftToUnitInterval(x);
    int status = 0;
    const double cs = Family::series(2.0 * u.y - 1.0, chebyshev::GAMCS, c.ngam, status);
    if (status != 0) {
      if (const auto v = onEvent(SpecialEvent::seriesFailed, status)) return *v;
    }
    double g = 0.9375 + cs;  // Gamma(1 + y)
    if (u.n == 0) return g;
    if (u.n > 0) {
      for (int i = 1; i <= u.n; ++i) g *= u.y + i;
      return g;
    }
    const int steps = -u.n;
    if (const auto v = checkDownwardRecurrence(x, steps, c.dxrel, onEvent)) return *v;
    // The integer i - 1 is formed first: (x + i) - 1 loses x when x is tiny.
    for (int i = 1; i <= steps; ++i) g /= x + (i - 1);
    return g;
  }

  // XMAX of D9GAML lies a little below the true overflow bound (it is found
  // to 0.005 and lowered by 0.01): beyond XMAX + 0.02 Gamma certainly
  // overflows; in between the value itself decides.
  if (x > c.xmax + 0.02) {
    if (const auto v = onEvent(SpecialEvent::overflow, 0)) return *v;
  }
  if (x < c.xmin) {
    if (const auto v = onEvent(SpecialEvent::underflow, 0)) return *v;
  }
  int status = 0;
  const double corr = Family::stirlingCorrection(y, status);
  if (status != 0) {
    if (const auto v = onEvent(SpecialEvent::seriesFailed, status)) return *v;
  }
  // y^(y - 1/2) e^-y as two powers and an exponential, each rounded once: the
  // exponential of the whole exponent (near 709 at the top) would carry that
  // exponent's rounding, some 1e-14, into the value.
  const double h = std::pow(y, 0.5 * (y - 0.5));
  const double g = h * (h * std::exp(-y)) * (std::exp(corr) * math::kSqrt2Pi);
  if (x > 0.0) {
    if (std::isinf(g)) {
      if (const auto v = onEvent(SpecialEvent::overflow, 0)) return *v;
    }
    return g;
  }
  if (poleDistance(x) < c.dxrel) {
    if (const auto v = onEvent(SpecialEvent::nearPoleReflected, 0)) return *v;
  }
  const double s = sinPi(y);
  if (s == 0.0) {
    if (const auto v = onEvent(SpecialEvent::negativeInteger, 0)) return *v;
  }
  return -kPi / (y * s * g);
}

// ---------------------------------------------------------------------------
// ln|Gamma(x)|. For |x| <= 10 the logarithm of what `gamma` (the family's
// gamma function) returns; beyond, Stirling's formula with D9LGMC in both
// families. Events: overflow (|x| too big), negativeInteger, nearPole.

// sum_k c[k] z^k over the whole table, by Horner's rule.
inline double powerSeries(std::span<const double> c, double z) {
  double s = 0.0;
  for (auto it = c.rbegin(); it != c.rend(); ++it) s = s * z + *it;
  return s;
}

// ln Gamma(x) for 0.75 <= x <= 2.5, from its Taylor series about the zeros 1
// and 2 in z = x - 1 or x - 2 (both exact here): the logarithm of a gamma
// value near 1 would keep only its absolute accuracy, and so lose the
// relative accuracy of the small result.
inline double lnGammaNearOneOrTwo(double x) {
  if (x < 1.25) {
    const double z = x - 1.0;
    return z * (-math::kEuler + z * powerSeries(kZetaOverK, z));
  }
  const double z = x - 2.0;
  return z * ((1.0 - math::kEuler) + z * powerSeries(kZetaMinusOneOverK, z));
}

template <class Gamma, class OnEvent>
double lnGammaCore(double x, Gamma gamma, OnEvent onEvent) {
  static const double xmax = D1(2) / std::log(D1(2));
  static const double dxrel = std::sqrt(D1(4));
  const double y = std::fabs(x);
  if (x >= 0.75 && x <= 2.5) return lnGammaNearOneOrTwo(x);
  if (y <= 10.0) return std::log(std::fabs(gamma(x)));
  if (y > xmax) {
    if (const auto v = onEvent(SpecialEvent::overflow, 0)) return *v;
  }
  if (x > 0.0) return kLnSqrt2Pi + (x - 0.5) * std::log(x) - x + D9LGMC(y);
  const double s = std::fabs(sinPi(y));
  if (s == 0.0) {
    if (const auto v = onEvent(SpecialEvent::negativeInteger, 0)) return *v;
  }
  const double r = kLnSqrtPiOver2 + (x - 0.5) * std::log(y) - x - std::log(s) - D9LGMC(y);
  if (std::fabs((x - std::trunc(x - 0.5)) * r / x) < dxrel) {
    if (const auto v = onEvent(SpecialEvent::nearPole, 0)) return *v;
  }
  return r;
}

// ---------------------------------------------------------------------------
// psi(x); for x < -10 the reflection term pi cot(pi x) with the argument
// reduced exactly, so that no argument short of an integer loses digits or
// stops. Events: zero, negativeInteger, nearPole (value kept by the SETERR
// family), seriesFailed.

struct PsiConstants {
  int ntpsi;
  int ntapsi;
  double xbig;
  double dxrel;
};

template <class Family>
const PsiConstants& psiConstants() {
  static const PsiConstants c = [] {
    PsiConstants k{};
    k.ntpsi = Family::terms(chebyshev::PSICS, SeriesAccuracy::tenthOfEpsilon);
    k.ntapsi = Family::terms(chebyshev::APSICS, SeriesAccuracy::tenthOfEpsilon);
    k.xbig = 1.0 / std::sqrt(D1(3));
    k.dxrel = std::sqrt(D1(4));
    return k;
  }();
  return c;
}

template <class Family, class OnEvent>
double psiCore(double x, OnEvent onEvent) {
  const PsiConstants& c = psiConstants<Family>();
  const double y = std::fabs(x);
  if (x >= 1.1 && x <= 1.9) {
    // Next to the zero x0 the series would keep only its absolute accuracy:
    // the Taylor series in d = x - x0 (x minus the double part of x0 is
    // exact) keeps the relative accuracy of the small result.
    const double d = (x - kPsiZeroHigh) - kPsiZeroLow;
    return d * powerSeries(kPsiAtZero, d);
  }
  if (y <= 10.0) {
    const UnitShift u = shiftToUnitInterval(x);
    int status = 0;
    double psi = Family::series(2.0 * u.y - 1.0, chebyshev::PSICS, c.ntpsi, status);  // psi(1 + y)
    if (status != 0) {
      if (const auto v = onEvent(SpecialEvent::seriesFailed, status)) return *v;
    }
    if (u.n == 0) return psi;
    if (u.n > 0) {
      for (int i = 1; i <= u.n; ++i) psi += 1.0 / (u.y + i);
      return psi;
    }
    const int steps = -u.n;
    if (const auto v = checkDownwardRecurrence(x, steps, c.dxrel, onEvent)) return *v;
    // The integer i - 1 is formed first: (x + i) - 1 loses x when x is tiny.
    for (int i = 1; i <= steps; ++i) psi -= 1.0 / (x + (i - 1));
    return psi;
  }

  double aux = 0.0;
  if (y < c.xbig) {
    const double t = 10.0 / y;
    int status = 0;
    aux = Family::series(2.0 * t * t - 1.0, chebyshev::APSICS, c.ntapsi, status);
    if (status != 0) {
      if (const auto v = onEvent(SpecialEvent::seriesFailed, status)) return *v;
    }
  }
  if (x < 0.0) {
    const double cot = piCotPi(x);
    if (cot == 0.0 && std::nearbyint(x) == x) {
      if (const auto v = onEvent(SpecialEvent::negativeInteger, 0)) return *v;
    }
    return std::log(std::fabs(x)) - 0.5 / x + aux - cot;
  }
  return std::log(x) - 0.5 / x + aux;
}

// ---------------------------------------------------------------------------
// erfc(x). Events: underflow (x > XMAX), seriesFailed.

struct ErfcConstants {
  int nterf;
  int nterfc;
  int nterc2;
  double xsml;
  double xmax;
  double sqeps;
};

template <class Family>
const ErfcConstants& erfcConstants() {
  static const ErfcConstants c = [] {
    ErfcConstants k{};
    k.nterf = Family::terms(chebyshev::ERFCS, SeriesAccuracy::tenthOfEpsilon);
    k.nterfc = Family::terms(chebyshev::ERFCCS, SeriesAccuracy::tenthOfEpsilon);
    k.nterc2 = Family::terms(chebyshev::ERC2CS, SeriesAccuracy::tenthOfEpsilon);
    k.xsml = -std::sqrt(-std::log(kSqrtPi * D1(3)));
    const double t = std::sqrt(-std::log(kSqrtPi * D1(1)));
    k.xmax = t - 0.5 * std::log(t) / t - 0.01;
    k.sqeps = std::sqrt(2.0 * D1(3));
    return k;
  }();
  return c;
}

template <class Family, class OnEvent>
double erfcCore(double x, OnEvent onEvent) {
  const ErfcConstants& c = erfcConstants<Family>();
  if (std::isnan(x)) return x;
  if (x <= c.xsml) return 2.0;
  if (x > c.xmax) {
    if (const auto v = onEvent(SpecialEvent::underflow, 0)) return *v;
  }
  const double y = std::fabs(x);
  int status = 0;
  if (y <= 1.0) {
    if (y < c.sqeps) return 1.0 - 2.0 * x / kSqrtPi;
    const double cs = Family::series(2.0 * x * x - 1.0, chebyshev::ERFCS, c.nterf, status);
    if (status != 0) {
      if (const auto v = onEvent(SpecialEvent::seriesFailed, status)) return *v;
    }
    return 1.0 - x * (1.0 + cs);
  }
  const double s = y * y;
  const double cs = s <= 4.0 ? Family::series((8.0 / s - 5.0) / 3.0, chebyshev::ERC2CS, c.nterc2, status)
                             : Family::series(8.0 / s - 1.0, chebyshev::ERFCCS, c.nterfc, status);
  if (status != 0) {
    if (const auto v = onEvent(SpecialEvent::seriesFailed, status)) return *v;
  }
  double r = std::exp(-s) / y * (0.5 + cs);
  if (x < 0.0) r = 2.0 - r;
  return r;
}

// ---------------------------------------------------------------------------
// erf(x), with the family's erfc for 1 < |x| <= XBIG. Events: seriesFailed.

struct ErfConstants {
  int nterf;
  double xbig;
  double sqeps;
};

template <class Family>
const ErfConstants& erfConstants() {
  static const ErfConstants c = [] {
    ErfConstants k{};
    k.nterf = Family::terms(chebyshev::ERFCS, SeriesAccuracy::tenthOfEpsilon);
    k.xbig = std::sqrt(-std::log(kSqrtPi * D1(3)));
    k.sqeps = std::sqrt(2.0 * D1(3));
    return k;
  }();
  return c;
}

template <class Family, class OnEvent>
double erfCore(double x, OnEvent onEvent) {
  const ErfConstants& c = erfConstants<Family>();
  if (std::isnan(x)) return x;
  const double y = std::fabs(x);
  int status = 0;
  if (y <= 1.0) {
    if (y <= c.sqeps) return 2.0 * x / kSqrtPi;
    const double cs = Family::series(2.0 * x * x - 1.0, chebyshev::ERFCS, c.nterf, status);
    if (status != 0) {
      if (const auto v = onEvent(SpecialEvent::seriesFailed, status)) return *v;
    }
    return x * (1.0 + cs);
  }
  if (y <= c.xbig) {
    const double complement = Family::erfcAboveOne(y, status);
    if (status != 0) {
      if (const auto v = onEvent(SpecialEvent::seriesFailed, status)) return *v;
    }
    return std::copysign(1.0 - complement, x);
  }
  return std::copysign(1.0, x);
}

}  // namespace kestra::special_detail
