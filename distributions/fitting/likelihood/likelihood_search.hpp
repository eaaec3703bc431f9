// What the maximum-likelihood fits with a lower bound share: one search of
// the fits' one-dimensional minimiser driven over a callable objective, and
// the first step and limits of the search over the lower bound.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>

#include "base/messages/messages.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/fit_minimiser.hpp"
#include "distributions/fitting/weighted_squares.hpp"
#include "numerics/root_finding.hpp"

namespace kestra {

// The value a search sees where the objective is undefined (a trial lower
// bound at an observation, a scale that the given parameters make negative):
// above every value a fit can meet, yet small enough that the minimiser's
// parabolas stay finite, so the search moves away from such points instead of
// failing on them.
inline constexpr double kUndefinedLikelihood = 1e100;

// One search: MODE, limits and tolerance as FITMIN takes them.
struct LineSearch {
  int mode = 1;
  double tol = 1e-8, start = 1.0, step = 0.0, low = 0.0, upp = 0.0;
  bool lowOn = false, uppOn = false;
};

// The loosest tolerance a search falls back to: the one the fits' searches
// were designed with.
inline constexpr double kLoosestLikelihoodTolerance = 1e-8;

// Drives FITMIN over F (x -> objective) until it ends. The point returned is
// the better of the minimiser's final point and the best point it evaluated,
// so the answer is never worse than a point already seen. The minimiser's
// refinement can stall in the rounding noise of a flat minimum before it
// meets a tight tolerance and then runs into its evaluation cap; such a
// search is repeated with a tolerance a hundred times looser, down to
// kLoosestLikelihoodTolerance. False when the search failed at every
// tolerance or every point it saw was undefined.
template <class Objective>
bool searchLine(const LineSearch& s, FitMinState& record, Objective&& F, double& x, double& fx) {
  const auto value = [&](double t) {
    const double v = F(t);
    return std::isfinite(v) && v < kUndefinedLikelihood ? v : kUndefinedLikelihood;
  };
  for (double tol = s.tol;; tol *= 100.0) {
    int status = 0;
    double step = s.step, point = s.start, f = 0.0;
    double best = 0.0, fbest = kUndefinedLikelihood;
    do {
      FITMIN(s.mode, tol, s.start, step, s.low, s.upp, s.lowOn, s.uppOn, point, f, status, record);
      if (status >= 1) {
        f = value(point);
        if (f < fbest) {
          best = point;
          fbest = f;
        }
      }
    } while (status >= 1);
    if (status == 0 && std::isfinite(point) && (!s.lowOn || point >= s.low) && (!s.uppOn || point <= s.upp)) {
      const double f0 = value(point);
      if (f0 <= fbest) {
        best = point;
        fbest = f0;
      }
    }
    if (status == 0 && fbest < kUndefinedLikelihood) {
      x = best;
      fx = fbest;
      return true;
    }
    if (status == 0 || tol >= kLoosestLikelihoodTolerance) return false;
  }
}

// The root of G, which rises with its argument: bracketed from START by
// doubling (G <= 0) and halving (G > 0), at most STEPS evaluations, then
// refined by the zero finder to TOL. False when no bracket is found within
// the steps (a sign that never changes), G is not finite on the way, or the
// root is not a positive number.
template <class Rising>
bool rootOfRising(Rising&& g, double start, int steps, double tol, double& root) {
  double v = start, lo = 0.0, flo = 0.0, hi = 0.0, fhi = 0.0;
  bool haveLo = false, haveHi = false;
  for (int k = 0; k < steps && !(haveLo && haveHi); ++k) {
    if (!(v > 0.0) || !std::isfinite(v)) return false;
    const double gv = g(v);
    if (std::isnan(gv)) return false;
    if (gv <= 0.0) {
      lo = v;
      flo = gv;
      haveLo = true;
      v *= 2.0;
    } else {
      hi = v;
      fhi = gv;
      haveHi = true;
      v /= 2.0;
    }
  }
  if (!(haveLo && haveHi) || !std::isfinite(flo) || !std::isfinite(fhi)) return false;
  std::array<double, kBrentZeroStateSize> state{};
  int status = 0;
  double t = lo, ft = 0.0, r = lo;
  for (int k = 0; k < steps; ++k) {
    r = brentZeroStep(lo, flo, hi, fhi, t, ft, tol, state, status);
    if (status != 1) break;
    ft = g(t);
  }
  root = r;
  return status == 0 && r > 0.0 && std::isfinite(r);
}

// The search over the lower bound: downward from just below the lowest
// observation, first step the distance from it to the next distinct value
// (ties at the lowest value would give a step of 0 and a search that never
// moves), down to twice the data's range below it. False when the data have
// no spread to take a step from.
inline bool lowerBoundSearch(std::span<const double> X, std::size_t n, double tol, LineSearch& s) {
  if (n < 2 || !(X[n - 1] > X[0]) || !std::isfinite(X[n - 1] - X[0])) return false;
  std::size_t k = 1;
  while (k < n && !(X[k] > X[0])) ++k;
  s.mode = 3;
  s.tol = tol;
  s.start = 0.0;
  s.step = X[k] - X[0];
  s.low = X[0] - 2.0 * (X[n - 1] - X[0]);
  s.upp = X[0];
  s.lowOn = s.uppOn = true;
  return true;
}

// True while the fitting entry runs a fit on observations it has checked
// itself (finite values, positive weights, at least one): the fit's own test
// would read a million observations again for nothing.
inline bool& observationsChecked() {
  static thread_local bool checked = false;
  return checked;
}

// Marks the observations checked for the life of the value.
struct CheckedObservations {
  CheckedObservations() { observationsChecked() = true; }
  ~CheckedObservations() { observationsChecked() = false; }
  CheckedObservations(const CheckedObservations&) = delete;
  CheckedObservations& operator=(const CheckedObservations&) = delete;
};

// Observations and weights that a likelihood can be formed from: all finite,
// weights positive.
inline bool finiteData(std::span<const double> X, std::span<const double> W, std::size_t n) {
  if (n == 0) return false;
  if (observationsChecked()) return true;
  // A NaN weight is caught by the sum, so the smallest weight tells whether
  // all are positive.
  const ObservationScan scan = scanObservations(X, W, n);
  return scan.finite && scan.leastWeight > 0.0;
}

// The first words of a fit's refusals: of the whole fit and of its lower
// bound, e.g. "Cannot fit the Gamma distribution:".
struct FitRefusalNames {
  std::string_view whole, lowerBound;
};

// A given parameter that must be positive and is not: its name and value.
inline void refuseNonPositive(std::string_view name, double value, int& ISTAT) {
  MSGPUT(name);
  MSGADDDBL(1, value, "Pretty", 0);
  MSGADDTXT(1, "<= 0");
  MSGUSE(kFitMessageSeverity);
  ISTAT = 1;
}

// Observations a likelihood can be formed from (finiteData); false, with
// the refusal issued, otherwise.
inline bool observationsAccepted(const FitRefusalNames& names, std::span<const double> X,
                                 std::span<const double> W, std::size_t n, int& ISTAT) {
  if (finiteData(X, W, n)) return true;
  refuseFit(names.whole, "the observations are not all finite numbers", ISTAT);
  return false;
}

// The parameters a call frees: LISTA's first NFIT positions (1 to 3), the
// lower bound (3) freed only as the last of them.
struct FreedParameters {
  std::size_t nfit = 1;
  bool fitLow = false, fit1 = false, fit2 = false;
};

inline FreedParameters freedParameters(int NFIT, std::span<const int> LISTA) {
  FreedParameters p;
  p.nfit = static_cast<std::size_t>(std::clamp(NFIT, 1, 3));
  p.fitLow = LISTA[p.nfit - 1] == 3;
  for (std::size_t k = 0; k < (p.fitLow ? p.nfit - 1 : p.nfit); ++k) {
    p.fit1 = p.fit1 || LISTA[k] == 1;
    p.fit2 = p.fit2 || LISTA[k] == 2;
  }
  return p;
}

// A given lower bound LOW not below the lowest observation X1: refused;
// false.
inline bool refuseGivenBound(double x1, double low, int& ISTAT) {
  MSGPUT("Cannot fit since a fractile:");
  MSGADDDBL(1, x1, "Pretty", 8);
  MSGADDTXT(1, "is less or equal lower bound:");
  MSGADDDBL(1, low, "Pretty", 8);
  MSGUSE(kFitMessageSeverity);
  ISTAT = 1;
  return false;
}

// The checks every bounded fit makes once its own parameters are accepted: a
// given lower bound below the lowest observation, finite given parameters,
// and a spread in the data for a fitted lower bound. False, with the refusal
// issued, at the first that fails.
inline bool boundAndDataAccepted(const FitRefusalNames& names, bool fitLow, std::span<const double> X,
                                 std::size_t n, std::span<const double> PAR, int& ISTAT) {
  const double x1 = X[0];
  if (!fitLow && !(PAR[2] < x1)) return refuseGivenBound(x1, PAR[2], ISTAT);
  if (!std::isfinite(PAR[0]) || !std::isfinite(PAR[1]) || !std::isfinite(PAR[2])) {
    refuseFit(names.whole, "a given parameter is not a finite number", ISTAT);
    return false;
  }
  if (fitLow && !(n >= 2 && X[n - 1] > x1)) {
    refuseFit(names.lowerBound, "it needs at least two different observations", ISTAT);
    return false;
  }
  return true;
}

// A fit that ended on the limit LIMIT of a parameter's search: kept, with a
// warning that names the parameter, since the likelihood still rises beyond
// the limit and the fitted law is a boundary case.
inline void warnAtSearchLimit(std::string_view parameter, double limit) {
  MSGPUT("Warning: the fitted");
  MSGADDTXT(1, parameter);
  MSGADDTXT(1, "stopped at the limit of its search:");
  MSGADDDBL(1, limit, "Pretty", 8);
  MSGPUT("The likelihood still rises beyond it: the fitted law is a boundary case");
  MSGUSE(kFitMessageSeverity);
}

// Whether POINT lies on the end END of a search over [LOW, UPP], to a
// thousandth of its width (a search that runs into its end stops short of it
// by about its last step).
inline bool atSearchLimit(double point, double end, double low, double upp) {
  return std::fabs(point - end) <= 1e-3 * (upp - low);
}

// The profile at a lower bound LOW: the better of the two signs of the mean
// where both are possible (a negative mean only below a negative bound).
// ONE(a, b) answers the profile, and its parameters a and b, for the sign
// SIGNCASE names.
template <class One>
double betterOfTwoSigns(bool twoSigns, double low, int& signCase, One&& one, double& a, double& b) {
  signCase = 1;
  double f = one(a, b);
  if (twoSigns && low < 0.0) {
    signCase = 2;
    double a2 = 0.0, b2 = 0.0;
    const double f2 = one(a2, b2);
    if (f2 < f) {
      f = f2;
      a = a2;
      b = b2;
    }
  }
  return f;
}

// The maximum of the profile likelihood PROFILE(low, a, b) (negative
// log-likelihood at LOW, parameters a and b at its minimum): with the lower
// bound fitted, the search S over it and the profile where it ends; else the
// profile at the given LOW. A fitted bound that ends within EDGE of the
// data's range of the lowest observation is refused, since there the
// likelihood grows without bound; so is a likelihood with no maximum. False,
// with the refusal issued, then.
template <class Profile>
bool maximiseProfile(const FitRefusalNames& names, bool fitLow, const LineSearch& s, FitMinState& record,
                     std::span<const double> X, std::size_t n, double edge, Profile&& profile, double& low,
                     double& a, double& b, int& ISTAT) {
  double f = INFINITY;
  if (fitLow) {
    double ta = 0.0, tb = 0.0, fl = 0.0;
    const auto objective = [&](double t) { return profile(t, ta, tb); };
    if (searchLine(s, record, objective, low, fl)) f = profile(low, a, b);
    if (std::isfinite(f) && !(X[0] - low > edge * (X[n - 1] - X[0]))) {
      refuseFit(names.lowerBound, "the likelihood grows without bound as it nears the lowest observation",
                ISTAT);
      return false;
    }
    if (std::isfinite(f) && atSearchLimit(low, s.low, s.low, s.upp)) warnAtSearchLimit("Lower-Bound", s.low);
  } else {
    f = profile(low, a, b);
  }
  if (!std::isfinite(f)) {
    refuseFit(names.whole, "the likelihood has no maximum for these data and given parameters", ISTAT);
    return false;
  }
  return true;
}

}  // namespace kestra
