// What the least-squares fits on cumulative probabilities share: the weighted
// squares of a model's standard normal values against the data's, the
// regression of a scale through the origin, and the search over a fitted
// lower bound around an inner fit of the other parameters.
//
// A point whose model value cannot be formed makes the whole trial undefined
// (scored above every defined trial): leaving it out would let a worse model
// score better on fewer points.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "base/messages/messages.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/registry/distribution_registry.hpp"

#include "distributions/fitting/likelihood/likelihood_search.hpp"

namespace kestra {

// sum w·(v - V)^2 with V(i) = model(x(i), V, status); kUndefinedLikelihood
// where some point has no model value.
template <class Model>
double weightedSquares(std::span<const double> X, std::span<const double> V, std::span<const double> W,
                       std::size_t n, Model&& model) {
  double s = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    double value = 0.0;
    int status = 0;
    model(X[i], value, status);
    if (status != 0 || !std::isfinite(value)) return kUndefinedLikelihood;
    s += W[i] * (V[i] - value) * (V[i] - value);
  }
  return std::isfinite(s) ? s : kUndefinedLikelihood;
}

// The scale D = sum w(x - low)^2 / sum w(x - low)u of the regression of the
// standard fractiles u(i) = fractile(v(i)) on x - low through the origin;
// false where a fractile cannot be formed or the scale is not positive.
template <class Fractile>
bool scaleByRegression(std::span<const double> X, std::span<const double> V, std::span<const double> W,
                       std::size_t n, double low, Fractile&& fractile, double& scale) {
  double sxx = 0.0, sxu = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    double u = 0.0;
    int status = 0;
    fractile(V[i], u, status);
    if (status != 0 || !std::isfinite(u)) return false;
    const double d = X[i] - low;
    sxx += W[i] * d * d;
    sxu += W[i] * d * u;
  }
  scale = sxx / sxu;
  return std::isfinite(scale) && scale > 0.0;
}

// The search over a lower bound of the least-squares fits: downward from the
// lowest value, first step to the next distinct value, down to a hundred
// times the data's range below it; the upper limit lowered to CAP where the
// model needs the bound below it (a given mean). False when the data have
// no spread.
inline bool leastSquaresLowerBoundSearch(std::span<const double> X, std::size_t n, double tol, double cap,
                                         LineSearch& s) {
  if (!lowerBoundSearch(X, n, tol, s)) return false;
  s.low = X[0] - 100.0 * (X[n - 1] - X[0]);
  if (cap < s.upp) s.upp = cap;
  return s.upp > s.low;
}

using LeastSquaresInnerFit = void (*)(int, int, std::span<const int>, std::span<const double>,
                                      std::span<const double>, std::span<const double>, int,
                                      std::span<double>, int&);

// The outer fit of a lower bound at position LOWPOS (2 or 3), kept below
// CAP: where the last fitted position is LOWPOS, a search over the bound with the other fitted parameters
// refitted by INNER at each trial and the objective from MODEL(par, x, V,
// status); otherwise INNER once. TOLFIT and TOLLOW: the search's tolerance
// with and without parameters left to the inner fit. ISTAT 0 or 1.
template <class Model>
void lowerBoundLeastSquares(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
                            std::span<const double> V, std::span<const double> W, int NDAT,
                            std::span<double> PAR, int& ISTAT, LeastSquaresInnerFit inner, double tolFit,
                            double tolLow, int lowPos, double cap, Model&& model) {
  ISTAT = 0;
  const int m = std::clamp(NFIT, 1, 3);
  const auto at = static_cast<std::size_t>(lowPos - 1);
  if (LISTA[static_cast<std::size_t>(m - 1)] != lowPos) {
    int st = 0;
    inner(INSEQ, m, LISTA, X, V, W, NDAT, PAR, st);
    ISTAT = st > 0 ? 1 : 0;
    return;
  }
  const auto n = static_cast<std::size_t>(std::max(NDAT, 0));
  const int k = m - 1;
  LineSearch s;
  if (!leastSquaresLowerBoundSearch(X, n, k >= 1 ? tolFit : tolLow, cap, s)) {
    refuseFit("Cannot fit the lower bound:", "the data have no spread", ISTAT);
    return;
  }
  std::vector<int> list(LISTA.begin(), LISTA.begin() + k);
  // A trial bound where the inner fit fails scores above every fitted one and
  // the search goes on: far below the data the inner fit may find nothing
  // while the best bound lies close to them.
  const auto trial = [&](double low) {
    PAR[at] = low;
    if (k >= 1) {
      int st = 0;
      inner(INSEQ, k, list, X, V, W, NDAT, PAR, st);
      if (st > 0) return kUndefinedLikelihood;
    }
    return weightedSquares(X, V, W, n, [&](double x, double& v, int& st) { model(PAR, x, v, st); });
  };
  FitMinState record{};
  double low = 0.0, f = 0.0;
  bool found = false;
  {
    const MessagesHeldBack quiet;
    found = searchLine(s, record, trial, low, f) && f < kUndefinedLikelihood;
  }
  if (!found) {
    refuseFit("Cannot fit the lower bound:", "no trial bound gives a fit of every point", ISTAT);
    return;
  }
  // The other parameters as fitted at the bound found, not at the last
  // trial; a failure of the inner fit here comes with its own message.
  PAR[at] = low;
  if (k >= 1) {
    int st = 0;
    inner(INSEQ, k, list, X, V, W, NDAT, PAR, st);
    if (st > 0) {
      ISTAT = 1;
      return;
    }
  }
}

inline std::size_t points(int NDAT) { return static_cast<std::size_t>(std::max(NDAT, 0)); }

// Whether POSITION is among the first NFIT entries of LISTA.
inline bool listed(int NFIT, std::span<const int> LISTA, int position) {
  for (int k = 0; k < NFIT; ++k) {
    if (LISTA[static_cast<std::size_t>(k)] == position) return true;
  }
  return false;
}

// "Cannot fit since a fractile:" x(1) RELATION Low, the values with 8 digits.
inline void refuseFractile(double x1, std::string_view relation, double low, int& ISTAT) {
  MSGPUT("Cannot fit since a fractile:");
  MSGADDDBL(1, x1, "Pretty", 8);
  MSGADDTXT(1, relation);
  MSGADDDBL(1, low, "Pretty", 8);
  MSGUSE(kFitMessageSeverity);
  ISTAT = 1;
}

// Finite values, standard normal values and weights, and at least one point;
// false, with the refusal issued, otherwise.
inline bool finitePoints(std::span<const double> X, std::span<const double> V, std::span<const double> W,
                         std::size_t n, int& ISTAT) {
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(X[i]) || !std::isfinite(V[i]) || !std::isfinite(W[i])) {
      refuseFit("Cannot fit:", "the points are not all finite numbers", ISTAT);
      return false;
    }
  }
  if (n == 0) refuseFit("Cannot fit:", "there are no points", ISTAT);
  return n > 0;
}

// "Cannot fit since lower bound=" Low ">= X(1) =" x(1): a given bound not
// below the lowest value.
inline void refuseBoundAtLowest(double low, double x1, int& ISTAT) {
  MSGPUT("Cannot fit since lower bound=");
  MSGADDDBL(1, low, "Pretty", 0);
  MSGADDTXT(1, ">= X(1) =");
  MSGADDDBL(1, x1, "Pretty", 0);
  MSGUSE(kFitMessageSeverity);
  ISTAT = 1;
}

// A search from START over a positive parameter, to the tolerance TOL.
inline LineSearch positiveSearch(double tol, double start) {
  LineSearch s;
  s.mode = 1;
  s.tol = tol;
  s.start = start;
  s.low = 0.0;
  s.lowOn = true;
  return s;
}

// The fits of a scale Theta and a lower bound (Theta-Low or Sigma-Low, and
// Mean-Low with Mean = Low + FACTOR·Theta): Theta by regression of the unit law's
// fractiles, the bound by the shared search. SCALEREFUSAL: the first words
// of the refusal of a given scale that is not positive; REFUSEBOUND(low,
// x(1), ISTAT): the refusal of a given bound not below the lowest value.
template <class UnitFractile, class Model>
inline void scaleAndLowerBound(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
                               std::span<const double> V, std::span<const double> W, int NDAT,
                               std::span<double> PAR, int& ISTAT, double factor,
                               std::string_view scaleRefusal, void (*refuseBound)(double, double, int&),
                               UnitFractile&& fractile, Model&& model) {
  ISTAT = 0;
  const std::size_t n = points(NDAT);
  if (!finitePoints(X, V, W, n, ISTAT)) return;
  const bool meanLow = INSEQ == DISSEQ.MeanLow;
  const bool fitScale = listed(NFIT, LISTA, 1);
  const bool fitLow = listed(NFIT, LISTA, 2);
  double theta = meanLow ? 0.0 : PAR[0];
  if (!fitLow) {
    const double low = PAR[1];
    if (!(X[0] > low)) return refuseBound(low, X[0], ISTAT);
    if (!scaleByRegression(X, V, W, n, low, fractile, theta)) {
      return refuseFit("Cannot fit the distribution:", "no positive scale fits the points", ISTAT);
    }
  } else {
    if (!fitScale && !meanLow && !(theta > 0.0)) return refuseNonPositive(scaleRefusal, theta, ISTAT);
    // A given mean keeps the bound below it.
    const double cap = (!fitScale && meanLow) ? PAR[0] : X[0];
    LineSearch s;
    if (!leastSquaresLowerBoundSearch(X, n, 1e-6, std::min(cap, X[0]), s)) {
      return refuseFit("Cannot fit the lower bound:", "the data have no spread below the mean", ISTAT);
    }
    const auto thetaAt = [&](double low, double& t) {
      if (fitScale) return scaleByRegression(X, V, W, n, low, fractile, t);
      t = meanLow ? (PAR[0] - low) / factor : PAR[0];
      return t > 0.0;
    };
    const auto objective = [&](double low) {
      double t = 0.0;
      if (!thetaAt(low, t)) return kUndefinedLikelihood;
      return weightedSquares(X, V, W, n, [&](double x, double& v, int& st) { model(t, low, x, v, st); });
    };
    FitMinState record{};
    double low = 0.0, f = 0.0;
    if (!searchLine(s, record, objective, low, f) || !thetaAt(low, theta)) {
      return refuseFit("Cannot fit the lower bound:", "no trial bound gives every point a model value",
                       ISTAT);
    }
    PAR[1] = low;
  }
  if (fitScale) PAR[0] = meanLow ? factor * theta + PAR[1] : theta;
}

// The fractile of the data at probability P, by linear interpolation of x
// against the points' probabilities PR (extrapolated from the two end points
// outside them).
inline double dataFractile(std::span<const double> X, const std::vector<double>& pr, double p) {
  const std::size_t n = pr.size();
  if (n == 1) return X[0];
  if (pr[0] > p) return X[0] - (X[1] - X[0]) * (pr[0] - p) / (pr[1] - pr[0]);
  if (pr[n - 1] < p) return X[n - 1] + (X[n - 1] - X[n - 2]) * (p - pr[n - 1]) / (pr[n - 1] - pr[n - 2]);
  std::size_t i = 0;
  while (pr[i] < p) ++i;
  if (pr[i] == p || i == 0) return X[i];
  return X[i] - (X[i] - X[i - 1]) * (pr[i] - p) / (pr[i] - pr[i - 1]);
}

// The first NFIT entries of LISTA with the lower bound's position LOWPOS,
// where listed, moved to the end: the order in which the lower-bound search
// looks for it, whatever order the caller listed the positions in.
inline std::vector<int> boundLast(int NFIT, std::span<const int> LISTA, int lowPos) {
  std::vector<int> list(LISTA.begin(), LISTA.begin() + std::clamp(NFIT, 1, static_cast<int>(LISTA.size())));
  std::stable_partition(list.begin(), list.end(), [lowPos](int k) { return k != lowPos; });
  return list;
}

// The checks that follow a law's own in the fits of its Mean-StD-Low and
// Mean-CoV-Low sequences: a given Stand-Dev or Coef-of-Var not positive, a
// given mean of 0 with a Coef-of-Var (MEANZERO: the second line of its
// refusal), a lowest value not above the given bound, a given parameter not
// a finite number (WHOLE: the first words of that refusal). False, with the
// refusal issued, at the first that fails.
inline bool givenMomentsAndBoundAccepted(std::string_view whole, bool meanStd, bool meanCov, bool fit1,
                                         bool fit2, std::span<const double> X, std::span<const double> PAR,
                                         std::string_view meanZero, int& ISTAT) {
  if (meanStd && !fit2 && !(PAR[1] > 0.0)) {
    refuseNonPositive("Cannot fit since parameter Stand-Dev=", PAR[1], ISTAT);
  } else if (meanCov && !fit2 && !(PAR[1] > 0.0)) {
    refuseNonPositive("Cannot fit since parameter Coef-of-Var=", PAR[1], ISTAT);
  } else if (meanCov && !fit1 && PAR[0] == 0.0) {
    refuseFit("Cannot fit parameter Coef-of-Var", meanZero, ISTAT);
  } else if (!(X[0] > PAR[2])) {
    refuseFractile(X[0], "is less or equal lower bound:", PAR[2], ISTAT);
  } else if (!std::isfinite(PAR[0]) || !std::isfinite(PAR[1]) || !std::isfinite(PAR[2])) {
    refuseFit(whole, "a given parameter is not a finite number", ISTAT);
  } else {
    return true;
  }
  return false;
}

// The outer fit of a law of three parameters whose third is its lower bound
// (Weibull, Lognormal, Gamma, Inverse Gaussian): the bound, where listed,
// searched last around INNER, with the model values from CONVERT (the
// parameters of the input sequence to the computation parameters) and
// TRANSFORM (value to standard normal value); a mean given in position 1
// keeps the bound below it.
using ComputationParameters = void (*)(int, std::span<const double>, int&, std::span<double>, int&);
using ValueTransformation = void (*)(double, double, double, double, double&, int&);

inline void boundedLawLeastSquares(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
                                   std::span<const double> V, std::span<const double> W, int NDAT,
                                   std::span<double> PAR, int& ISTAT, LeastSquaresInnerFit inner,
                                   bool meanFirst, ComputationParameters convert,
                                   ValueTransformation transform) {
  ISTAT = 0;
  if (!finitePoints(X, V, W, points(NDAT), ISTAT)) return;
  const double cap = meanFirst && !listed(NFIT, LISTA, 1) ? std::min(PAR[0], X[0]) : X[0];
  const std::vector<int> list = boundLast(NFIT, LISTA, 3);
  std::array<double, 3> given{NAN, NAN, NAN}, cp{};
  int status = 1;
  lowerBoundLeastSquares(INSEQ, static_cast<int>(list.size()), list, X, V, W, NDAT, PAR, ISTAT, inner, 1e-4,
                         1e-6, 3, cap, [&](std::span<const double> P, double x, double& v, int& st) {
                           // The conversion (an iteration for some sequences) once per trial,
                           // not once per point.
                           if (!std::equal(given.begin(), given.end(), P.begin())) {
                             std::copy_n(P.begin(), 3, given.begin());
                             int nc = 0;
                             convert(INSEQ, P.first(3), nc, cp, status);
                           }
                           st = status;
                           if (st == 0) transform(cp[0], cp[1], cp[2], x, v, st);
                         });
}

}  // namespace kestra
