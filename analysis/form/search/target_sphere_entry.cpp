// The target-sphere search of a generated distribution on its own limit
// state: the evaluation is the generated-distribution constraint GDOPSL.
// Kept apart from the search itself, so that the search can run on any
// function.
#include "analysis/form/search/limit_state_constraints.hpp"
#include "analysis/form/search/target_sphere.hpp"

namespace kestra {

void GDTRGT(int n, double target, double eps, int itmax, int nv, std::span<const double> start,
            std::span<const double> lower, std::span<const double> upper, std::span<double> x, double& value,
            std::span<double> gradient, int& status) {
  const GdEvaluation onLimitState = [n, nv](bool wantValue, bool wantGradient, std::span<const double> u,
                                            double& f, std::span<double> grad, int& st) {
    GDOPSL(n, wantValue, wantGradient, nv, u, f, grad, st);
  };
  GDTRGT(n, target, eps, itmax, nv, start, lower, upper, x, value, gradient, status, onLimitState);
}

}  // namespace kestra
