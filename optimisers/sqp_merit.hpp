// The augmented-Lagrangian merit function of the SQP line search, in which the
// simple bounds count as further inequalities with their own multipliers and
// penalties. A pure function of its arguments.
#pragma once

#include <span>

namespace kestra {

// MODE 1 value only, 2 gradient only, 3 both; any other MODE computes nothing.
// Constraint j is an equality for j <= ME (satisfied when g_j = 0), otherwise
// an inequality (g_j >= 0); the lower bound of x_i is the inequality
// x_i - XL_i >= 0, the upper bound XU_i - x_i >= 0. DG is M by N with leading
// dimension M. DPHI has M + 3N entries: x, then u, ul, uu. Penalties must be
// positive.
//
// Per constraint with value g, multiplier u and penalty r: when it is an
// equality or u/r >= g (quadratic branch) the term is (r/2·g - u)·g and the
// multiplier derivative -g; otherwise (multiplier branch) the term is
// -u²/(2r) and the multiplier derivative -u/r. The two branches meet at
// g = u/r with equal value and derivatives, so the function is continuously
// differentiable in x and the multipliers.
void SQPMERIT(int mode, int n, std::span<const double> x, std::span<const double> xl,
              std::span<const double> xu, int me, int m, double f, std::span<const double> df,
              std::span<const double> g, std::span<const double> dg, std::span<const double> u,
              std::span<const double> ul, std::span<const double> uu, std::span<const double> r,
              std::span<const double> rl, std::span<const double> ru, double& phi, std::span<double> dphi);

}  // namespace kestra
