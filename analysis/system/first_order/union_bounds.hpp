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
void YDTBND(int option, int n, std::span<const double> umat, double& upper, double& lower,
            std::span<const int> order);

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
void YCHKCO(int neq, int n, std::span<const double> matrix, std::span<const double> values,
            std::span<int> drop, bool& disjoint, int& status);

// The joint constraint set of cut sets A and B: the linearised components of
// both (equalities of A, of B, the other code-1 components of A, of B, those
// of codes above 1 of A, of B; each cut set's blocks hold its equalities
// first, then its other code-1 components, then the rest), their limits
// c = -beta and correlations, checked by YCHKCO and compacted to the
// constraints kept. Takes the matrix (MATRIXINDEX, N by N, leading dimension
// N), the values (VALUEINDEX) from the real work area and leaves them taken
// for the caller to release. STATUS 0, or 1 (no work space, or a failed check).
void YDCMUL(int a, int b, int nv, int neqa, int neqb, int codeOneA, int codeOneB, int linearisedA,
            int linearisedB, bool& disjoint, int& neq, int& n, int& matrixIndex, int& valueIndex,
            int& status);

// The union matrix of the cut sets whose RETAINED flag (one per cut set, 1 ..
// MALL) is non-zero, in cut-set order: the cut-set probabilities on the
// diagonal, the pairs' intersection probabilities off it (0 for a disjoint
// or empty pair). STATUS 0; 11 interruption; 1 a pair failed.
void YCTMAT(int mall, int nv, std::span<const int> retained, std::span<double> umat, int& status);

// The union result of the RETAINEDCOUNT retained cut sets as log-probabilities:
// FIRST the log of the upper and SECOND of the lower bound (UNDEFI for a
// bound not above 0, 0 for one of 1 or more); one cut set gives its own
// probabilities by the calculation method. STATUS as YCTMAT and YDTBOU.
void FSUNBD(int mall, int retainedCount, double& first, double& second, std::span<double> umat, int& status);

// Reports the union bounds (four lines when PRINT), converts the importance
// vector and the SENSITIVITIES (derivatives of the log upper bound) into
// derivatives of the lower reliability-index bound, and stores the "FORM/SORM
// UNION" result. STATUS 0, 2 no work space, or the status of the importance
// factors or the store.
void FSBOUN(bool print, bool importanceOut, bool zeroSuffix, int mall, int kind, double first, double second,
            std::span<const double> umat, int retainedCount, std::span<const int> retainedList, int nv,
            std::span<const double> importance, std::span<const double> sensitivities, int& status);

}  // namespace kestra
