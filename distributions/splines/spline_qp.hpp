// The convex quadratic-programming solver of the spline fit: minimise
// ½xᵀGx + gᵀx subject to linear equalities and inequalities, by the primal–dual
// active-set method of Goldfarb and Idnani as Powell implemented it, without
// simple bounds and with the constraint matrix stored by rows.
//
// Storage (all positions counted from 0 in the spans):
// - G: N by N symmetric, element (i, j) (from 1) at (i - 1) + (j - 1)·LDG; only
//   its diagonal is touched, and it is restored before the solver returns.
// - constraint j (from 1): its row of N values at (j - 1)·LDA + 0 .. N - 1,
//   its right-hand side b(j); rows 1..MEQ are equalities a(j)·x = b(j), the
//   others inequalities a(j)·x >= b(j).
// - W: work storage of at least SPQPSL_WORK(N, M) doubles, laid out as a
//   scratch vector of N, the inverse factor Z (N by N), the upper triangle R
//   of the active-set factorisation with one spare column (N(N+3)/2), three
//   scratch vectors of N (one holds the saved diagonal of G) and the M
//   reciprocal lengths of the constraint rows (negated while active).
//
// INFO: above 0 success (the number of iterations); 0 the objective stopped
// decreasing beyond rounding (X is the last point); -j constraint j cannot be
// satisfied (a zero row with an unsatisfiable right-hand side, or constraints
// found inconsistent during the iteration).
//
// The solver keeps its scalar scratch values in static storage: one solve at a
// time.
#pragma once

#include <span>

namespace kestra {

// Doubles of work storage the solver needs for N variables and M constraints.
long long SPQPSL_WORK(int n, int m);

// Arrays shorter than the dimensions need (A, B, GRAD, G, X, IACT or W) are a
// caller's programming error: reported through the message module's misuse
// report, which stops the program.
void SPQPSL(int n, int m, int meq, std::span<const double> a, int lda, std::span<const double> b,
            std::span<const double> grad, std::span<double> g, int ldg, std::span<double> x, int& nact,
            std::span<int> iact, int& info, double& diag, int& ndiag, std::span<double> w);

}  // namespace kestra
