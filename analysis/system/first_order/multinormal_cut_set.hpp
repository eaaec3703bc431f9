// The multinormal probability of a linearised cut set: its B linearised
// components are half-spaces beta_i + alpha_i·u <= 0 of U space, and the
// probability of their intersection a B-dimensional multinormal probability
// with correlations alpha_i·alpha_j.
#pragma once

namespace kestra {

// LP := the log-probability of cut set K (its first GTEQUA(K) components
// equalities: a density with respect to them) plus CORRECTION, the cut set's
// second-order log correction. STATUS 0, 1 a failure (no message), 11
// interrupted. The work space stays taken on success (the caller's marks
// give it back).
void YMNORE(int k, double correction, double& lp, int& status);
// SUM := the sum over the first NEQ linearised components of cut set K of
// log(gradient length) - log(|equality measure|); 0 when NEQ is 0.
void YMNEQC(int k, int neq, double& sum);

}  // namespace kestra
