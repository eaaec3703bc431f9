// SQPMERIT: value and gradient of the augmented Lagrangian
//   f + Σ_quadratic (r/2·g² - u·g) - Σ_multiplier u²/(2r)
// over the constraints and both bounds of every variable.
#include "optimisers/sqp_merit.hpp"

#include "numerics/linear_algebra/array_checks.hpp"

#include <cstddef>

namespace kestra {
namespace {

// Quadratic branch: an equality, or an inequality with u/r >= g (equality of
// the two counts as quadratic).
bool quadratic(bool equality, double g, double u, double r) { return equality || u / r >= g; }

// With u = 3 and r = 2 the branches meet at g = 1.5: g = 1 gives (1 - 3)·1 = -2, while g = 2 gives
// the constant -2.25, also the quadratic value at 1.5.
double term(bool equality, double g, double u, double r) {
  if (quadratic(equality, g, u, r)) return (r * 0.5 * g - u) * g;
  return -u * u / r * 0.5;
}

}  // namespace

void SQPMERIT(int mode, int n, std::span<const double> x, std::span<const double> xl,
              std::span<const double> xu, int me, int m, double f, std::span<const double> df,
              std::span<const double> g, std::span<const double> dg, std::span<const double> u,
              std::span<const double> ul, std::span<const double> uu, std::span<const double> r,
              std::span<const double> rl, std::span<const double> ru, double& phi, std::span<double> dphi) {
  // Any other mode returns before the size checks, leaving phi and dphi untouched.
  if (mode < 1 || mode > 3) return;
  constexpr std::string_view routine = "SQPMERIT";
  for (auto v : {x, xl, xu, ul, uu, rl, ru}) numerics_detail::requireVector(v.size(), n, 1, routine);
  for (auto v : {g, u, r}) numerics_detail::requireVector(v.size(), m, 1, routine);
  numerics_detail::requireMatrix(dg.size(), m, n, m, routine);
  auto at = [](int k) { return static_cast<std::size_t>(k); };

  if (mode == 1 || mode == 3) {
    double p = f;
    // j counts from 0, so j < me picks the first ME constraints as equalities.
    for (int j = 0; j < m; ++j) p += term(j < me, g[at(j)], u[at(j)], r[at(j)]);
    for (int i = 0; i < n; ++i) p += term(false, x[at(i)] - xl[at(i)], ul[at(i)], rl[at(i)]);
    for (int i = 0; i < n; ++i) p += term(false, xu[at(i)] - x[at(i)], uu[at(i)], ru[at(i)]);
    phi = p;
  }
  if (mode == 2 || mode == 3) {
    // df and dphi are checked only here because a value-only call never reads or writes them.
    numerics_detail::requireVector(df.size(), n, 1, routine);
    numerics_detail::requireVector(dphi.size(), m + 3 * n, 1, routine);
    // Only the x part needs a starting value, since the loops below add to it; each multiplier
    // entry is assigned once, in either branch.
    for (int i = 0; i < n; ++i) dphi[at(i)] = df[at(i)];
    for (int j = 0; j < m; ++j) {
      double gj = g[at(j)];
      double uj = u[at(j)];
      double rj = r[at(j)];
      if (quadratic(j < me, gj, uj, rj)) {
        double c = rj * gj - uj;
        // The chain rule on (r/2·g - u)·g gives (r·g - u) times the constraint's gradient, which
        // is row j of dg.
        for (int i = 0; i < n; ++i) dphi[at(i)] += c * dg[numerics_detail::at(j + 1, i + 1, m)];
        dphi[at(n + j)] = -gj;
      } else {
        // This branch's term does not depend on g, so the x part gets nothing.
        dphi[at(n + j)] = -uj / rj;
      }
    }
    for (int i = 0; i < n; ++i) {
      double d = x[at(i)] - xl[at(i)];
      if (quadratic(false, d, ul[at(i)], rl[at(i)])) {
        // d grows with x, so r·d - u is added: d = 0.5, u = 3, r = 2 adds -2.
        dphi[at(i)] = dphi[at(i)] - ul[at(i)] + rl[at(i)] * d;
        dphi[at(n + m + i)] = -d;
      } else {
        dphi[at(n + m + i)] = -ul[at(i)] / rl[at(i)];
      }
    }
    for (int i = 0; i < n; ++i) {
      double d = xu[at(i)] - x[at(i)];
      if (quadratic(false, d, uu[at(i)], ru[at(i)])) {
        // Here d falls as x grows, so the signs turn round and the same numbers add +2.
        dphi[at(i)] = dphi[at(i)] + uu[at(i)] - ru[at(i)] * d;
        // The upper-bound multipliers come last: for n = 2 and m = 1, x fills entries 0-1, u 2, ul
        // 3-4 and uu 5-6.
        dphi[at(2 * n + m + i)] = -d;
      } else {
        dphi[at(2 * n + m + i)] = -uu[at(i)] / ru[at(i)];
      }
    }
  }
}

}  // namespace kestra
