// A derivative-free minimiser for the distribution fits: the Nelder-Mead
// simplex method on unconstrained variables, run once and restarted from its
// best point with a fresh simplex, so that a simplex that collapsed early is
// given a second chance. Bounds are the caller's business (the fits map each
// bounded parameter onto an unbounded variable), and a point that the
// objective cannot evaluate answers a large value, which the simplex simply
// moves away from.
#pragma once

#include <functional>
#include <span>
#include <vector>

namespace kestra {

struct SimplexResult {
  std::vector<double> point;  // the best point found
  double value = 0.0;         // the objective there
  bool converged = false;     // both the simplex and its values had shrunk to the tolerances
  int evaluations = 0;
};

// Minimises f from start; steps[i] is the initial edge of the simplex along
// variable i (nonzero). Convergence: the values of the simplex agree within
// ftol (relative, with the same absolute floor) and every vertex lies within
// xtol·(1 + |x|) of the best one. maxEvaluations bounds the work of each of
// the two runs.
SimplexResult minimiseSimplex(const std::function<double(std::span<const double>)>& f,
                              std::span<const double> start, std::span<const double> steps, double ftol,
                              double xtol, int maxEvaluations);

}  // namespace kestra
