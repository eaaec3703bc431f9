// What the maximum-likelihood fits with a lower bound share: one search of
// the fits' one-dimensional minimiser driven over a callable objective, and
// the first step and limits of the search over the lower bound.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>

#include "distributions/fitting/fit_minimiser.hpp"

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

// Observations and weights that a likelihood can be formed from: all finite,
// weights positive.
inline bool finiteData(std::span<const double> X, std::span<const double> W, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(X[i]) || !std::isfinite(W[i]) || !(W[i] > 0.0)) return false;
  }
  return n > 0;
}

}  // namespace kestra
