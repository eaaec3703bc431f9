// The last steps of a design-point search from the point where the optimiser stopped.
#include "analysis/form/search/design_point_step.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "analysis/form/search/search_arithmetic.hpp"
#include "numerics/linear_algebra/linear_equations.hpp"

namespace kestra {

namespace {

// Up to this many variables every entry of the Hessian is fitted, beyond it
// only the diagonal (the fit's normal equations grow with the square of the
// number of entries).
constexpr std::size_t kFullCurvature = 20;
// The pulls of the entries that the steps leave undecided towards zero, off
// the diagonal and on it. The secant conditions are weighted by 1 / |s|^2,
// so against the step lengths of a converging search (1e-1 and below) these
// decide nothing the steps decide.
constexpr double kOffDiagonalPull = 0.1;
constexpr double kDiagonalPull = 1e-8;

// Solves the symmetric positive definite system A x = b (A n x n by columns,
// overwritten by its factor); false when A is not positive definite.
bool solvePositive(std::vector<double>& a, std::size_t n, std::vector<double>& b) {
  if (n == 0) return true;
  const int order = static_cast<int>(n);
  int info = 0;
  SVCHOLFA(a, order, order, info);
  if (info != 0) return false;
  SVCHOLSL(a, order, order, b);
  return true;
}

// Up to this many variables the joint step uses the curvatures (its reduced
// Hessian is a dense matrix of the order of the number of variables); beyond
// it the step is the nearest point of the intersection of the tangents.
constexpr std::size_t kJointCurvature = 200;

// The gradients a_1 .. a_k of the active constraints as A = Q [R; 0], Q an
// orthogonal n x n product of k Householder reflections, kept as their
// vectors: the first k columns of Q span the gradients, the others are the
// directions across them.
class Tangents {
 public:
  Tangents(std::span<const std::vector<double>> gradients, std::size_t n)
      : n_(n), k_(gradients.size()), r_(k_ * k_, 0.0) {
    std::vector<std::vector<double>> columns(gradients.begin(), gradients.end());
    double largest = 0.0;
    for (const std::vector<double>& a : columns) {
      if (a.size() != n) return;
      for (double x : a) largest = std::max(largest, std::fabs(x));
    }
    if (k_ == 0 || k_ > n || !(largest > 0.0) || !std::isfinite(largest)) return;
    for (std::size_t j = 0; j < k_; ++j) {
      std::vector<double> v(n, 0.0);
      double xx = 0.0;
      for (std::size_t i = j; i < n; ++i) {
        v[i] = columns[j][i];
        xx += v[i] * v[i];
      }
      const double norm = std::sqrt(xx);
      // A gradient in the span of the earlier ones: no unique intersection.
      if (!(norm > 1e-10 * largest)) return;
      v[j] += formSign(norm, v[j]);
      const double beta = 2.0 / formDot(v, v);
      vectors_.push_back(std::move(v));
      betas_.push_back(beta);
      for (std::size_t c = j; c < k_; ++c) reflect(j, columns[c]);
      for (std::size_t i = 0; i <= j; ++i) r_[i + j * k_] = columns[j][i];
    }
    ok_ = true;
  }
  bool ok() const { return ok_; }
  // Q'x and Qx in place.
  void toBasis(std::vector<double>& x) const {
    for (std::size_t j = 0; j < k_; ++j) reflect(j, x);
  }
  void fromBasis(std::vector<double>& x) const {
    for (std::size_t j = k_; j-- > 0;) reflect(j, x);
  }
  // The step along the gradients that reaches the linearised limit states:
  // its coordinates q in the first k columns of Q solve R'q = -g.
  std::vector<double> reach(std::span<const double> values) const {
    std::vector<double> q(k_);
    for (std::size_t i = 0; i < k_; ++i) {
      double s = -values[i];
      for (std::size_t l = 0; l < i; ++l) s -= r_[l + i * k_] * q[l];
      q[i] = s / r_[i + i * k_];
    }
    return q;
  }
  // The least-squares multipliers of u + A lambda = 0 from Q'u: R lambda =
  // -(Q'u)_1..k.
  std::vector<double> multipliers(const std::vector<double>& qu) const {
    std::vector<double> lambda(k_);
    for (std::size_t i = k_; i-- > 0;) {
      double s = -qu[i];
      for (std::size_t l = i + 1; l < k_; ++l) s -= r_[i + l * k_] * lambda[l];
      lambda[i] = s / r_[i + i * k_];
    }
    return lambda;
  }

 private:
  void reflect(std::size_t j, std::vector<double>& x) const {
    const std::vector<double>& v = vectors_[j];
    const double f = betas_[j] * formDot(v, x);
    for (std::size_t i = j; i < n_; ++i) x[i] -= f * v[i];
  }
  std::size_t n_, k_;
  std::vector<double> r_;
  std::vector<std::vector<double>> vectors_;
  std::vector<double> betas_;
  bool ok_ = false;
};

}  // namespace

double jointDesignPointResidual(std::span<const double> u, std::span<const double> values,
                                std::span<const std::vector<double>> gradients) {
  const std::size_t n = u.size();
  const std::size_t k = gradients.size();
  const Tangents t(gradients, n);
  if (!t.ok() || values.size() < k) return std::numeric_limits<double>::infinity();
  std::vector<double> qu(u.begin(), u.end());
  t.toBasis(qu);
  double across = 0.0;
  for (std::size_t i = k; i < n; ++i) across += qu[i] * qu[i];
  const std::vector<double> q = t.reach(values);
  return std::sqrt(across) + formNorm(q);
}

bool jointDesignPointStep(std::span<const double> u, std::span<const double> values,
                          std::span<const std::vector<double>> gradients,
                          std::span<const std::vector<double>> curvatures, std::vector<double>& next) {
  const std::size_t n = u.size();
  const std::size_t k = gradients.size();
  const Tangents t(gradients, n);
  if (!t.ok() || values.size() < k) return false;
  std::vector<double> qu(u.begin(), u.end());
  t.toBasis(qu);
  const std::vector<double> q = t.reach(values);
  // The step in the basis Q: q along the gradients, p across them. Without
  // curvature p = -(Q'u)_across, the nearest point of the tangents'
  // intersection.
  const std::size_t m = n - k;
  std::vector<double> p(m);
  for (std::size_t i = 0; i < m; ++i) p[i] = -qu[k + i];
  bool curved = n <= kJointCurvature && m > 0;
  for (std::size_t j = 0; j < curvatures.size() && j < k && curved; ++j)
    curved = curvatures[j].empty() || curvatures[j].size() == n * n;
  if (curved) {
    const std::vector<double> lambda = t.multipliers(qu);
    // M = Q'WQ with W = I + sum lambda_j H_j, column by column.
    std::vector<double> w(n * n, 0.0);
    for (std::size_t i = 0; i < n; ++i) w[i + i * n] = 1.0;
    bool any = false;
    for (std::size_t j = 0; j < curvatures.size() && j < k; ++j) {
      if (curvatures[j].empty()) continue;
      any = true;
      for (std::size_t e = 0; e < n * n; ++e) w[e] += lambda[j] * curvatures[j][e];
    }
    if (any) {
      std::vector<double> column(n);
      for (std::size_t c = 0; c < n; ++c) {
        std::copy_n(w.begin() + static_cast<std::ptrdiff_t>(c * n), n, column.begin());
        t.toBasis(column);
        std::ranges::copy(column, w.begin() + static_cast<std::ptrdiff_t>(c * n));
      }
      // Q'W by columns, now its rows through Q: W symmetric, so row r of
      // Q'W is column r of WQ.
      for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t c = 0; c < n; ++c) column[c] = w[r + c * n];
        t.toBasis(column);
        for (std::size_t c = 0; c < n; ++c) w[r + c * n] = column[c];
      }
      // Z'WZ p = -Z'(u + W Y q).
      std::vector<double> reduced(m * m), rhs(m);
      for (std::size_t j = 0; j < m; ++j)
        for (std::size_t i = 0; i < m; ++i) reduced[i + j * m] = w[(k + i) + (k + j) * n];
      for (std::size_t i = 0; i < m; ++i) {
        double s = qu[k + i];
        for (std::size_t l = 0; l < k; ++l) s += w[(k + i) + l * n] * q[l];
        rhs[i] = -s;
      }
      if (solvePositive(reduced, m, rhs)) p = std::move(rhs);
    }
  }
  std::vector<double> d(n, 0.0);
  std::copy(q.begin(), q.end(), d.begin());
  std::copy(p.begin(), p.end(), d.begin() + static_cast<std::ptrdiff_t>(k));
  t.fromBasis(d);
  next.assign(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) next[i] = u[i] + d[i];
  for (double x : next)
    if (!std::isfinite(x)) return false;
  return true;
}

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

std::vector<double> limitStateCurvature(const LimitStatePoint& at, std::span<const LimitStatePoint> earlier) {
  const std::size_t n = at.u.size();
  if (n == 0 || at.gradient.size() != n) return {};
  // The unknowns: the upper triangle's entries (i, j), i <= j, or the
  // diagonal only.
  const bool full = n <= kFullCurvature;
  std::vector<std::pair<std::size_t, std::size_t>> entries;
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t i = full ? 0 : j; i <= j; ++i) entries.emplace_back(i, j);
  const std::size_t m = entries.size();
  // The unknowns that row i of a secant condition reads: the entries of row
  // and column i, each with the step component it multiplies.
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> rowEntries(n);
  for (std::size_t k = 0; k < m; ++k) {
    const auto [i, j] = entries[k];
    rowEntries[i].emplace_back(k, j);
    if (i != j) rowEntries[j].emplace_back(k, i);
  }
  // The normal equations, diagonal when only the diagonal is fitted.
  std::vector<double> normal(full ? m * m : m, 0.0), rhs(m, 0.0);
  auto entry = [&](std::size_t k, std::size_t l) -> double& { return normal[full ? k + l * m : k]; };
  std::vector<double> s(n), y(n);
  bool any = false;
  for (const LimitStatePoint& p : earlier) {
    if (p.u.size() != n || p.gradient.size() != n) continue;
    for (std::size_t i = 0; i < n; ++i) {
      s[i] = at.u[i] - p.u[i];
      y[i] = at.gradient[i] - p.gradient[i];
    }
    const double ss = formDot(s, s);
    if (!(ss > 0.0) || !std::isfinite(ss)) continue;
    any = true;
    const double w = 1.0 / (ss * ss);
    for (std::size_t i = 0; i < n; ++i) {
      for (const auto& [k, a] : rowEntries[i]) {
        rhs[k] += w * s[a] * y[i];
        for (const auto& [l, b] : rowEntries[i]) entry(k, l) += w * s[a] * s[b];
      }
    }
  }
  if (!any) return {};
  for (std::size_t k = 0; k < m; ++k)
    entry(k, k) += entries[k].first == entries[k].second ? kDiagonalPull : kOffDiagonalPull;
  if (full) {
    if (!solvePositive(normal, m, rhs)) return {};
  } else {
    for (std::size_t k = 0; k < m; ++k) rhs[k] /= normal[k];
  }
  // The diagonal alone is given as it is: n entries, not n x n.
  std::vector<double> h(full ? n * n : n, 0.0);
  for (std::size_t k = 0; k < m; ++k) {
    const auto [i, j] = entries[k];
    if (!full) {
      h[i] = rhs[k];
      continue;
    }
    h[i + j * n] = rhs[k];
    h[j + i * n] = rhs[k];
  }
  for (double x : h)
    if (!std::isfinite(x)) return {};
  return h;
}

namespace {

// The Newton step with a diagonal Hessian of the Lagrangian W = diag(w):
// d = -W^-1 (u + mu a), mu such that the linearised limit state holds
// (a'd = -g), in O(n). False when W is singular or not positive across the
// gradient: Z'WZ is positive definite exactly when W is, or when W has one
// negative entry and a'W^-1 a < 0.
bool diagonalStep(const LimitStatePoint& at, std::span<const double> w, std::vector<double>& d) {
  const std::size_t n = at.u.size();
  const std::span<const double> a = at.gradient;
  int negative = 0;
  double awa = 0.0, awu = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!(w[i] != 0.0) || !std::isfinite(w[i])) return false;
    if (w[i] < 0.0) ++negative;
    awa += a[i] * a[i] / w[i];
    awu += a[i] * at.u[i] / w[i];
  }
  if (negative > 1 || (negative == 1 ? !(awa < 0.0) : !(awa > 0.0))) return false;
  const double mu = (at.value - awu) / awa;
  d.assign(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) d[i] = -(at.u[i] + mu * a[i]) / w[i];
  return true;
}

}  // namespace

bool designPointStep(const LimitStatePoint& at, std::span<const double> curvature,
                     std::vector<double>& next) {
  const std::size_t n = at.u.size();
  const std::span<const double> a = at.gradient;
  const double aa = formDot(a, a);
  if (n == 0 || a.size() != n || !(aa > 0.0)) return false;
  // The multiplier of the constraint at AT (u + lambda a = 0 at a design
  // point). The Lagrangian's Hessian is W = I + lambda H.
  const double lambda = -formDot(at.u, a) / aa;
  if (curvature.size() != n * n) {
    // A diagonal curvature, or none: the step in O(n), with no n x n
    // matrix (the search over thousands of variables fits the diagonal only).
    std::vector<double> w(n, 1.0);
    if (curvature.size() == n)
      for (std::size_t i = 0; i < n; ++i) w[i] += lambda * curvature[i];
    std::vector<double> d;
    if (!diagonalStep(at, w, d)) {
      // No usable curvature: the nearest point of the tangent (W = I).
      std::fill(w.begin(), w.end(), 1.0);
      if (!diagonalStep(at, w, d)) return false;
    }
    next.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) next[i] = at.u[i] + d[i];
    for (double x : next)
      if (!std::isfinite(x)) return false;
    return true;
  }
  std::vector<double> w(n * n, 0.0);
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t i = 0; i < n; ++i) w[i + j * n] = (i == j ? 1.0 : 0.0) + lambda * curvature[i + j * n];
  // The step is d = Z p + q a with Z an orthonormal basis across the
  // gradient: q = -g / |a|^2 reaches the linearised limit state, and p solves
  // Z'WZ p = -Z'(u + q W a). Z is the last n - 1 columns of the Householder
  // reflection P = I - beta v v' that takes a to a multiple of the first
  // axis.
  std::vector<double> v(a.begin(), a.end());
  v[0] += formSign(std::sqrt(aa), a[0]);
  const double beta = 2.0 / formDot(v, v);
  auto reflect = [&](std::vector<double>& x) {
    const double f = beta * formDot(v, x);
    for (std::size_t i = 0; i < n; ++i) x[i] -= f * v[i];
  };
  const double q = -at.value / aa;
  const std::size_t k = n - 1;
  // P W P = W - beta v (Wv)' - beta (Wv) v' + beta^2 (v'Wv) v v'; its
  // trailing block is Z'WZ.
  auto reduced = [&](const std::vector<double>& wm) {
    std::vector<double> wv(n, 0.0);
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t i = 0; i < n; ++i) wv[i] += wm[i + j * n] * v[j];
    const double vwv = formDot(v, wv);
    std::vector<double> r(k * k);
    for (std::size_t j = 1; j < n; ++j)
      for (std::size_t i = 1; i < n; ++i)
        r[(i - 1) + (j - 1) * k] =
            wm[i + j * n] - beta * v[i] * wv[j] - beta * wv[i] * v[j] + beta * beta * vwv * v[i] * v[j];
    return r;
  };
  auto reducedRhs = [&](const std::vector<double>& wm) {
    std::vector<double> x(at.u.begin(), at.u.end());
    for (std::size_t i = 0; i < n; ++i) {
      double wa = 0.0;
      for (std::size_t j = 0; j < n; ++j) wa += wm[i + j * n] * a[j];
      x[i] += q * wa;
    }
    reflect(x);
    std::vector<double> r(k);
    for (std::size_t i = 1; i < n; ++i) r[i - 1] = -x[i];
    return r;
  };
  std::vector<double> m = reduced(w);
  std::vector<double> p = reducedRhs(w);
  if (!solvePositive(m, k, p)) {
    // No usable curvature: the nearest point of the tangent (W = I).
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) w[i + j * n] = i == j ? 1.0 : 0.0;
    p = reducedRhs(w);
  }
  std::vector<double> d(n, 0.0);
  for (std::size_t i = 1; i < n; ++i) d[i] = p[i - 1];
  reflect(d);
  next.assign(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) next[i] = at.u[i] + d[i] + q * a[i];
  for (double x : next)
    if (!std::isfinite(x)) return false;
  return true;
}

}  // namespace kestra
