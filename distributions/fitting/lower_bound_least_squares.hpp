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
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "distributions/fitting/likelihood_search.hpp"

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
  bool innerFailed = false;
  const auto objective = [&](double low) {
    if (innerFailed) return kUndefinedLikelihood;
    PAR[at] = low;
    if (k >= 1) {
      int st = 0;
      inner(INSEQ, k, list, X, V, W, NDAT, PAR, st);
      if (st > 0) {
        innerFailed = true;
        return kUndefinedLikelihood;
      }
    }
    return weightedSquares(X, V, W, n, [&](double x, double& v, int& st) { model(PAR, x, v, st); });
  };
  FitMinState record{};
  double low = 0.0, f = 0.0;
  const bool found = searchLine(s, record, objective, low, f);
  if (innerFailed) {
    ISTAT = 1;
    return;
  }
  if (!found) {
    refuseFit("Cannot fit the lower bound:", "no trial bound gives every point a model value", ISTAT);
    return;
  }
  // The other parameters as fitted at the bound found, not at the last trial.
  const double f0 = objective(low);
  if (innerFailed || !(f0 < kUndefinedLikelihood)) {
    ISTAT = 1;
    if (!innerFailed)
      refuseFit("Cannot fit the lower bound:", "the search ended at an undefined point", ISTAT);
  }
}

}  // namespace kestra
