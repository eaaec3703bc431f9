// Bounds on the probability of a union of cut sets from their single
// probabilities P_i and pairwise intersection probabilities P_ij, held in the
// packed upper triangle of the union matrix (element (r, c), r <= c, 1-based,
// at position r + c(c - 1)/2), and the check of a pair of cut sets' joint
// constraints for parallel hyperplanes. Orders are 0-based event indices.
#pragma once

#include <span>

namespace kestra {

// Bounds for the events taken in ORDER: OPTION 1 the upper bound, 2 the lower,
// 3 both. n = 1 gives P_1 and n = 2 the exact P_1 + P_2 - P_12 for both;
// n < 1 sets nothing.
void YDTBND(int option, int n, std::span<const double> umat, double& upper, double& lower, std::span<const int> order);

// Both bounds of YDTBND with the events by decreasing probability.
void YDTBSO(int n, std::span<const double> umat, double& upper, double& lower, std::span<int> order);
// A greedy lower bound: each next place taken by the largest increment.
void YDTBGL(int n, std::span<const double> umat, double& bound, std::span<int> order);
// A lower bound after removing the events whose contribution is negative.
void YDTBRM(int n, std::span<const double> umat, double& bound, std::span<int> order);
// The spanning-tree upper bound: the sum of the P_i minus a maximal tree of P_ij.
void YDTBST(int n, std::span<const double> umat, double& bound, std::span<int> order);

// The best of the four procedures: the smallest upper and the largest lower
// bound. STATUS 0, or 2 when the order vector cannot be taken.
void YDTBOU(int n, std::span<const double> umat, double& upper, double& lower, int& status);

// Checks the N joint constraints of a pair of cut sets (the first NEQ
// equalities; correlations in MATRIX, N by N; VALUES the limits c = -beta)
// for parallel hyperplanes (|rho| >= 0.9999): a redundant constraint gets its
// drop flag, contradicting ones make the pair DISJOINT, and so do remaining
// equalities whose correlation block is not positive definite. STATUS 0, or 1
// when no work space can be taken.
void YCHKCO(int neq, int n, std::span<const double> matrix, std::span<const double> values, std::span<int> drop,
            bool& disjoint, int& status);

}  // namespace kestra
