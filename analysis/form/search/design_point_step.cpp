#include "analysis/form/search/design_point_step.hpp"

#include <cmath>
#include <cstddef>
#include <limits>

#include "analysis/form/search/search_arithmetic.hpp"

namespace kestra {

double designPointResidual(std::span<const double> u, double value, std::span<const double> gradient) {
  const double aa = formDot(gradient, gradient);
  if (!(aa > 0.0)) return std::numeric_limits<double>::infinity();
  const double lambda = formDot(u, gradient) / aa;
  double across = 0.0;
  for (std::size_t i = 0; i < u.size(); ++i) {
    const double t = u[i] - lambda * gradient[i];
    across += t * t;
  }
  return std::sqrt(across) + std::fabs(value) / std::sqrt(aa);
}

bool designPointStep(const LimitStatePoint& at, const LimitStatePoint* before, std::vector<double>& next) {
  const std::size_t n = at.u.size();
  const std::span<const double> a = at.gradient;
  const double aa = formDot(a, a);
  if (n == 0 || !(aa > 0.0)) return false;
  // The multiplier of the constraint at AT (u + lambda a = 0 at a design
  // point) and the part t of u across the gradient.
  const double lambda = -formDot(at.u, a) / aa;
  std::vector<double> t(n);
  for (std::size_t i = 0; i < n; ++i) t[i] = at.u[i] + lambda * a[i];
  // The Hessian of g along the last step: y y' / (y's), y the change of the
  // gradient over the step s. The Lagrangian's Hessian is then
  // M = I + lambda sigma y y' with sigma = 1 / (y's), inverted in closed form.
  std::vector<double> y(n, 0.0);
  double c = 0.0;
  if (before != nullptr && before->u.size() == n && before->gradient.size() == n) {
    std::vector<double> s(n);
    double ss = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      s[i] = at.u[i] - before->u[i];
      y[i] = at.gradient[i] - before->gradient[i];
      ss += s[i] * s[i];
    }
    const double ys = formDot(y, s);
    const double yy = formDot(y, y);
    // A step too short to difference, or a gradient that did not change along
    // it (a linear limit state), leaves no curvature.
    if (ss > 0.0 && yy > 0.0 && std::fabs(ys) > 1e-12 * std::sqrt(yy * ss)) {
      // An estimate that would make the optimum a saddle (a gradient change
      // against the step, as differences of gradients of limited accuracy
      // can give) is not used: the step is then that of the tangent.
      const double k = lambda / ys;
      const double denominator = 1.0 + k * yy;
      if (denominator > 1e-8) c = k / denominator;
    }
  }
  // M^-1 x = x - c (y'x) y.
  auto solve = [&](std::span<const double> x) {
    std::vector<double> r(x.begin(), x.end());
    const double w = c * formDot(y, x);
    for (std::size_t i = 0; i < n; ++i) r[i] -= w * y[i];
    return r;
  };
  const std::vector<double> mt = solve(t);
  const std::vector<double> ma = solve(a);
  const double ama = formDot(a, ma);
  if (!(ama > 0.0)) return false;
  const double dlambda = (at.value - formDot(a, mt)) / ama;
  next.assign(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) next[i] = at.u[i] - mt[i] - dlambda * ma[i];
  for (double x : next)
    if (!std::isfinite(x)) return false;
  return true;
}

}  // namespace kestra
