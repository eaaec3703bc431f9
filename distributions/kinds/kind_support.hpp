// What the routines of several distributions share, inside the distribution
// library only: each distribution's routines (parameter conversion, the two
// value transformations, density and distribution function, moments,
// fractile derivatives, direct inverse) live in its own file, kind_<name>.cpp;
// the operations' files (computation_parameters.cpp, value_transformations.cpp,
// distribution_densities.cpp, distribution_moments.cpp,
// fractile_derivatives.cpp, inverse_distribution.cpp) keep the dispatch
// through the distribution table and define the helpers declared here that
// are not inline. Not part of the library's interface.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "distributions/registry/distribution_registry.hpp"
#include "distributions/standard_normal.hpp"
#include "numerics/math_constants.hpp"
#include "numerics/special_functions/gamma_functions.hpp"

namespace kestra::kinds {

inline const DisConstants& K() { return DISCONST; }
using math::kLn2;
using math::kLnHalf;
using math::kLnSqrt2Pi;
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A computation parameter; a missing one reads as 0.
inline double at(std::span<const double> p, std::size_t i) { return i < p.size() ? p[i] : 0.0; }

// ---- Parameter conversion (computation_parameters.cpp) ------------------------

inline constexpr std::size_t idx(int i) { return static_cast<std::size_t>(i); }

// The same for a count or position worked out in long long (the spline
// module's sums and products of counts).
inline std::size_t uz(long long v) { return static_cast<std::size_t>(v); }

// Refuses (IERR 1, severity 5) a CPAR without room for COUNT computation
// values.
bool roomFor(std::span<double> cpar, std::size_t count, int& ierr);

// Writes the computation values, refusing a CPAR without room for them.
inline bool store(std::span<double> cpar, std::initializer_list<double> values, int& ncpar, int& ierr) {
  if (!roomFor(cpar, values.size(), ierr)) return false;
  std::copy(values.begin(), values.end(), cpar.begin());
  ncpar = static_cast<int>(values.size());
  return true;
}

// The input values a routine reads must be there (DISCKP has checked the
// count for DISPAR's callers; direct callers are checked here).
bool enough(std::span<const double> par, std::size_t needed, int& ierr);

// The start every conversion routine shares: IERR 0, library initialised.
void begin(int& ierr);

// The opening of a conversion routine: begin, then refuse an input sequence
// the routine does not know (IERR 2) or too few input values (IERR 1).
bool accept(int inseq, std::initializer_list<int> known, std::span<const double> par, std::size_t needed,
            int& ierr);

// Input values that fail a conversion's checks (IERR 1).
inline void reject(int& ierr) { ierr = 1; }

// The standard deviation of a sequence given by mean and standard deviation
// or, when it is the CoV sequence, by mean and coefficient of variation.
inline double stdDev(int inseq, int covSeq, std::span<const double> par) {
  return inseq == covSeq ? par[1] * std::fabs(par[0]) : par[1];
}

// The distributions whose one input sequence is already the computation
// sequence: the first NEEDED input values are checked and copied.
template <class Valid>
void copyChecked(int inseq, int seq, std::span<const double> par, std::size_t needed, Valid valid, int& ncpar,
                 std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {seq}, par, needed, ierr)) return;
  if (!valid(par)) return reject(ierr);
  if (!roomFor(cpar, needed, ierr)) return;
  std::copy_n(par.begin(), needed, cpar.begin());
  ncpar = static_cast<int>(needed);
}

// ---- Value transformations (value_transformations.cpp) -------------------------

// PHI(-|v|), the smaller tail at v, with the status of the standard normal routine.
inline double smallerTail(double v, int& status) {
  double d = 0.0, q = 0.0;
  DISSND(2, -std::fabs(v), d, q, status);
  return q;
}

// The messages of the Z-to-V routines whose probability cannot be represented.
void tooCloseMessage(std::string_view head, double z, bool orOne);
void probabilityMessage(std::string_view head, double z, bool one);

// ln(e^b - 1) for b > 0 without overflow.
inline double logExpm1(double b) { return b > 1.0 ? b + std::log1p(-std::exp(-b)) : std::log(std::expm1(b)); }

// ln(1 - e^-x) for x > 0, exact for small and large x alike.
inline double log1mExp(double x) { return x < kLn2 ? std::log(-std::expm1(-x)) : std::log1p(-std::exp(-x)); }

// ---- Densities and distribution functions (distribution_densities.cpp) --------

inline bool wantsDensity(int opt) {
  return opt == 1 || opt == 4 || opt == 5 || opt == 6 || opt == 7 || opt == 8;
}
inline bool wantsF(int opt) { return opt == 2 || opt == 4 || opt == 7; }
inline bool wantsQ(int opt) { return opt == 3 || opt == 5 || opt == 8; }

// A value outside the support: density 0, F 0 below and 1 above (the
// complement the reverse); no logarithm of a zero density.
inline void outside(int opt, bool above, double& dens, double& prob, int& ierr) {
  dens = 0.0;
  if (opt == 6) {
    ierr = 2;
    return;
  }
  if (wantsF(opt)) {
    prob = above ? 1.0 : 0.0;
  } else if (wantsQ(opt)) {
    prob = above ? 0.0 : 1.0;
  }
}

// Density from its logarithm L: option 6 keeps L; otherwise L outside the
// exponent limits is status 2 (density 0). Returns true when the caller goes
// on to the distribution value. A density is a result, not a number worked
// on further: it is given down to the smallest normal double (e^-708.4),
// below the library's safe tiny number (e^-673) that guards intermediate
// values.
inline bool densityFromLog(int opt, double L, double& dens, int& ierr) {
  if (opt == 6) {
    dens = L;
    return false;
  }
  static const double lnSmallestNormal = std::log(std::numeric_limits<double>::min());
  if (!(L >= lnSmallestNormal && L <= K().DISLNBIG)) {
    dens = 0.0;
    ierr = 2;
    return false;
  }
  dens = std::exp(L);
  return true;
}

// 1 - e^u for u <= 0, refined to full relative precision below 0.001.
inline double oneMinusExp(double u) {
  double f = 1.0 - std::exp(u);
  if (f < 0.001) {
    f = -u * SVEXPM1X(u);
  }
  return f;
}

// The lower (1 - e^u) and upper (e^u) tails from an exponent u <= 0.
inline void expTails(int opt, double u, double& prob) {
  if (wantsF(opt)) {
    prob = oneMinusExp(u);
  } else if (wantsQ(opt)) {
    prob = std::exp(u);
  }
}

// Outputs of a discrete distribution from the logarithms of its tails and of
// the probability at k; the density is nonzero only on whole numbers.
void discreteOutputs(int opt, bool onInteger, double lnF, double lnG, double lnPk, double& dens, double& prob,
                     int& ierr);

// ln n! - ln(sqrt(2 pi n) (n/e)^n), the error of Stirling's formula, for n > 0.
double stirlingError(double n);

// x ln(x/m) + m - x, without cancellation when x is close to m.
double devianceTerm(double x, double m);

// ln(1 - e^l) for l < 0; -infinity when e^l rounds to 1.
inline double logOneMinusExp(double l) {
  const double e = std::exp(l);
  if (e >= 1.0) {
    return -std::numeric_limits<double>::infinity();
  }
  return l > -math::kLn2 ? std::log(-std::expm1(l)) : std::log1p(-e);
}

// Sum of the terms of a discrete tail relative to its first term, whose
// successive ratios `ratio(j)` fall below 1 and keep falling: stops once a
// term no longer changes the sum.
template <class Ratio>
double relativeTailSum(Ratio ratio, double first, double last, double step) {
  double s = 1.0, t = 1.0;
  for (double j = first; step > 0 ? j <= last : j >= last; j += step) {
    t *= ratio(j);
    s += t;
    if (t <= 1e-17 * s) {
      break;
    }
  }
  return s;
}

// The standard normal value V at which the chi-square distribution with dof
// degrees of freedom shifted by `shift` reaches its value at x, from the one
// tail that its series or fraction gives (kind_chi_square.cpp; the gamma
// distribution's Z to V calls it directly). Status 1 when x <= shift, as
// chiLogOneTail; v is then left as it was.
void chiStandardNormal(double dof, double shift, double x, double& v, int& ierr);

// Gamma shapes a above 1e10 (kind_chi_square.cpp), where the tails' series
// and fractions would need millions of terms: the standard normal value at
// which the gamma distribution of shape a (rate 1) reaches its value at
// x > 0, from Temme's uniform expansion (exact to rounding from a shape of
// 1e6 on for |x - a| < 0.09 a, everywhere from 1e10 on), and its inverse,
// the x at the standard normal value v. The tails of shapes from 1e6 on near
// their middle are taken from it too.
double largeShapeNormal(double a, double x);
double largeShapeFractile(double a, double v);

// ---- Moments (distribution_moments.cpp) ----------------------------------------

enum class Moment { Mean, Stdv, Skew, Kurt, Median, None };

// The moment a name asks for (trailing blanks do not count).
Moment which(std::string_view name);

// The four characteristics from raw moments m1..m4 of a standardised variable
// with location `loc` and scale `s`.
void fromRawMoments(Moment m, double loc, double s, double m1, double m2, double m3, double m4, double& value,
                    int& ierr);

inline int order(Moment m) {
  return m == Moment::Mean ? 1 : m == Moment::Stdv ? 2 : m == Moment::Skew ? 3 : 4;
}

// The characteristic m of the Burr/POD family from its raw moments
// m_r = kFactor · B(1 + r/c, k - r/c) (location loc, scale s).
void burrFamily(Moment m, double loc, double s, double k, double c, double kFactor, double& value, int& ierr);

// Central moments of a weight w(u) on [a, b] (u measured from a centre
// chosen by the caller, so that the moments keep their precision however far
// the centre lies from 0): 8-point Gauss-Legendre on `panels` equal panels.
// mean receives the first moment about u = 0, c2..c4 the central moments.
struct LocalMoments {
  double mass = 0.0, mean = 0.0, c2 = 0.0, c3 = 0.0, c4 = 0.0;
};

// The 8-point Gauss-Legendre rule on [-1, 1]: nodes +-x with weights g.
inline constexpr std::array<double, 4> kGaussX = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                                  0.9602898564975363};
inline constexpr std::array<double, 4> kGaussW = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                                  0.1012285362903763};

template <class Weight>
LocalMoments panelMoments(Weight w, double a, double b, int panels) {
  const auto& x = kGaussX;
  const auto& g = kGaussW;
  std::vector<double> us, ws;
  us.reserve(static_cast<std::size_t>(panels) * 8);
  ws.reserve(us.capacity());
  const double h = (b - a) / panels;
  for (int p = 0; p < panels; ++p) {
    const double mid = a + (p + 0.5) * h;
    for (std::size_t k = 0; k < x.size(); ++k) {
      for (double sgn : {-1.0, 1.0}) {
        const double u = mid + sgn * x[k] * h / 2.0;
        us.push_back(u);
        ws.push_back(g[k] * h / 2.0 * w(u));
      }
    }
  }
  LocalMoments m;
  double s1 = 0.0;
  for (std::size_t i = 0; i < us.size(); ++i) {
    m.mass += ws[i];
    s1 += ws[i] * us[i];
  }
  if (!(m.mass > 0.0)) return m;
  m.mean = s1 / m.mass;
  for (std::size_t i = 0; i < us.size(); ++i) {
    const double d = us[i] - m.mean, d2 = d * d;
    m.c2 += ws[i] * d2;
    m.c3 += ws[i] * d2 * d;
    m.c4 += ws[i] * d2 * d2;
  }
  m.c2 /= m.mass;
  m.c3 /= m.mass;
  m.c4 /= m.mass;
  return m;
}

// One characteristic from local moments (location loc, scale s of u).
void fromLocalMoments(Moment mm, double loc, double s, const LocalMoments& m, double& value, int& ierr);

// ---- Fractile derivatives (fractile_derivatives.cpp) ---------------------------

inline constexpr double kStep = 1e-5;  // step of every difference, absolute or relative

inline bool wantsDzdv(int iopt) { return (iopt & 1) != 0; }

inline double phiOf(double v) { return std::exp(K().DISLNRSQ2PI - 0.5 * v * v); }

// Writes the derivatives asked for from the gradient over the input
// sequence's parameters (grad[i] for the parameter at position i + 1).
void pick(std::span<const double> grad, std::span<const int> ipar, std::span<double> dzdp, int& ierr);

// d/dAlpha of the generalised gamma fractile (Alpha, B, C, Low) at (v, z),
// and dZ/dV; the gamma and chi-square derivatives are built on them.
double ggaAlphaDerivative(double alpha, double b, double c, double low, double v, double z, int& ierr);
double ggaDzdv(double alpha, double b, double c, double low, double v, double z);

// ---- Direct inverses of the discrete distributions (inverse_distribution.cpp) --

inline constexpr double kTailTolerance = 1e-10;

// Smallest k in (lo, hi] with pred(k), given pred(hi) and not pred(lo).
template <class Pred>
double integerBisection(double lo, double hi, Pred pred) {
  while (hi - lo > 1.0) {
    const double mid = std::floor(lo + (hi - lo) / 2.0);
    if (pred(mid)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return hi;
}

// The predicate "F(k) >= P" in the logarithm of the small tail.
template <class Tails>
auto reaches(Tails tails, double lnP, double lnQ) {
  const bool lower = lnP <= kLnHalf;
  return [=](double k) {
    double lnF, lnG, lnPk;
    tails(k, lnF, lnG, lnPk);
    return lower ? lnF >= lnP - kTailTolerance : lnG <= lnQ + kTailTolerance;
  };
}

// The standard normal value of the probability given by lnP and lnQ.
inline double normalOf(double lnP, double lnQ) { return lnP <= kLnHalf ? DISLPV(lnP) : -DISLPV(lnQ); }

// The smallest k in [lowest, highest] with pred(k) (pred(highest) holds),
// searched from a guess: steps of 1, 2, 4, ... away from it until the
// answer is bracketed, then bisection. A good guess (the Cornish-Fisher
// value) costs a handful of tail evaluations instead of the log2 of the
// range.
template <class Pred>
double gallopFrom(double guess, double lowest, double highest, Pred pred) {
  double k = std::clamp(std::floor(guess), lowest, highest);
  double lo, hi;
  if (pred(k)) {
    hi = k;
    double step = 1.0;
    lo = hi - step;
    while (lo >= lowest && pred(lo)) {
      hi = lo;
      step *= 2.0;
      lo = hi - step;
    }
    if (lo < lowest) {
      if (hi == lowest) return lowest;
      if (pred(lowest)) return lowest;
      lo = lowest;
    }
  } else {
    lo = k;
    double step = 1.0;
    hi = std::fmin(lo + step, highest);
    while (!pred(hi)) {
      if (hi >= highest) return highest;  // pred(highest) holds by contract
      lo = hi;
      step *= 2.0;
      hi = std::fmin(lo + step, highest);
    }
  }
  return integerBisection(lo, hi, pred);
}

}  // namespace kestra::kinds
