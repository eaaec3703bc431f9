/*
 * Minimises a function of several variables by comparing its values at the corners of a moving
 * simplex, without derivatives. Each pass ranks the corners, tests for convergence and then the
 * evaluation cap, and replaces the worst corner or shrinks all towards the best. The public entry
 * does this twice, the second run starting at the first one's best point, and adds up the
 * evaluations of both.
 */
#include "distributions/fitting/simplex_minimiser.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kestra {
namespace {

// Entry k of both vectors belongs to the same corner, so they must change together; ranking sorts
// indices and leaves the corners in place.
struct Simplex {
  std::vector<std::vector<double>> vertex;
  std::vector<double> value;
};

// One Nelder-Mead run with the standard coefficients (reflection 1,
// expansion 2, contraction 1/2, shrink 1/2).
SimplexResult runSimplex(const std::function<double(std::span<const double>)>& f,
                         std::span<const double> start, std::span<const double> steps, double ftol,
                         double xtol, int maxEvaluations) {
  const std::size_t n = start.size();
  SimplexResult result;
  // NaN becomes HUGE_VAL because the sort needs values that can be ordered; such a corner then
  // ranks last.
  auto eval = [&](const std::vector<double>& x) {
    ++result.evaluations;
    const double v = f(x);
    return std::isnan(v) ? HUGE_VAL : v;
  };
  Simplex s;
  s.vertex.assign(n + 1, std::vector<double>(start.begin(), start.end()));
  for (std::size_t i = 0; i < n; ++i) s.vertex[i + 1][i] += steps[i];
  for (const auto& v : s.vertex) s.value.push_back(eval(v));
  std::vector<std::size_t> order(n + 1);
  std::vector<double> centroid(n), trial(n), second(n);
  while (true) {
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return s.value[a] < s.value[b]; });
    // With one variable, next is the same corner as best.
    const std::size_t best = order.front(), worst = order.back(), next = order[n - 1];
    const double fb = s.value[best], fw = s.value[worst];
    double spread = 0.0;
    for (std::size_t k = 0; k <= n; ++k) {
      for (std::size_t i = 0; i < n; ++i) {
        spread = std::max(spread,
                          std::abs(s.vertex[k][i] - s.vertex[best][i]) / (1.0 + std::abs(s.vertex[best][i])));
      }
    }
    if (std::isfinite(fw) && fw - fb <= ftol * (std::abs(fb) + 1.0) && spread <= xtol) {
      result.converged = true;
      break;
    }
    // Tested once per pass, so a pass that ends in a shrink can overrun the cap by up to n + 1
    // evaluations.
    if (result.evaluations >= maxEvaluations) break;
    std::fill(centroid.begin(), centroid.end(), 0.0);
    for (std::size_t k = 0; k <= n; ++k) {
      if (k == worst) continue;
      for (std::size_t i = 0; i < n; ++i) centroid[i] += s.vertex[k][i] / static_cast<double>(n);
    }
    // With the centroid at 3 and the worst corner at 5, t = -1 gives 1, -2 gives -1, -0.5 gives 2
    // and 0.5 gives 4.
    auto along = [&](double t, std::vector<double>& out) {
      for (std::size_t i = 0; i < n; ++i) out[i] = centroid[i] + t * (s.vertex[worst][i] - centroid[i]);
    };
    along(-1.0, trial);
    const double fr = eval(trial);
    if (fr < fb) {
      along(-2.0, second);
      const double fe = eval(second);
      if (fe < fr) {
        s.vertex[worst] = second;
        s.value[worst] = fe;
      } else {
        s.vertex[worst] = trial;
        s.value[worst] = fr;
      }
      continue;
    }
    // A point no better than the second worst would be the worst again on the next pass, so it
    // goes on to contraction.
    if (fr < s.value[next]) {
      s.vertex[worst] = trial;
      s.value[worst] = fr;
      continue;
    }
    // Contraction outside (the reflected point is better than the worst) or inside.
    along(fr < fw ? -0.5 : 0.5, second);
    const double fc = eval(second);
    if (fc < std::min(fr, fw)) {
      s.vertex[worst] = second;
      s.value[worst] = fc;
      continue;
    }
    // The best corner keeps its place and value, which costs n evaluations rather than n + 1.
    for (std::size_t k = 0; k <= n; ++k) {
      if (k == best) continue;
      for (std::size_t i = 0; i < n; ++i)
        s.vertex[k][i] = s.vertex[best][i] + 0.5 * (s.vertex[k][i] - s.vertex[best][i]);
      s.value[k] = eval(s.vertex[k]);
    }
  }
  const auto best =
      static_cast<std::size_t>(std::min_element(s.value.begin(), s.value.end()) - s.value.begin());
  result.point = s.vertex[best];
  result.value = s.value[best];
  return result;
}

}  // namespace

SimplexResult minimiseSimplex(const std::function<double(std::span<const double>)>& f,
                              std::span<const double> start, std::span<const double> steps, double ftol,
                              double xtol, int maxEvaluations) {
  SimplexResult first = runSimplex(f, start, steps, ftol, xtol, maxEvaluations);
  // The restart: a fresh simplex of the original size around the best point.
  SimplexResult again = runSimplex(f, first.point, steps, ftol, xtol, maxEvaluations);
  again.evaluations += first.evaluations;
  // The second run starts on the first one's best point and never discards its best corner, so
  // this holds only if f answers differently for the same point.
  if (first.value < again.value) {
    first.evaluations = again.evaluations;
    first.converged = first.converged && again.converged;
    return first;
  }
  return again;
}

}  // namespace kestra
