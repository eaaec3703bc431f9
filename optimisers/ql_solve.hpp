// The quadratic-programming subproblem solver of the SQP optimisers: minimise
// GRAD'x + ½ x'Gx subject to MEQ linear equalities, M - MEQ linear inequalities
// and simple bounds, by the dual active-set method of Goldfarb and Idnani.
//
// Constraint numbers (in IACT and INFO): 1 .. M the rows of A, M+I the lower
// bound of variable I, M+N+I its upper bound. Constraint K holds when n_K·x
// equals (K <= MEQ) or is at least its right-hand side: n_K is row K of A with
// B(K), e_I with XL(I), -e_I with -XU(I).
//
// The solver is self-contained: no messages, no files, no allocation; all work
// space is the caller's W. The optimisers use it with different negligibility
// tolerances VSMALL, which is therefore an argument.
#pragma once

#include <span>

namespace kestra {

// VSMALL of the printing optimisers' subproblems: five times half the unit
// roundoff of double precision, 2.5·2^-52.
inline constexpr double QL_VSMALL_PRINTING = 5.551115123125783e-16;
// VSMALL of the reverse-communication optimiser and the system-component
// printing optimiser: five times the unit roundoff, 5·2^-52.
inline constexpr double QL_VSMALL_SHARED = 1.1102230246251565e-15;

// Words of W the solver needs: NMAX (multipliers) + NMAX² (Z)
// + NMAX(NMAX+3)/2 (R and S) + 3·NMAX + M + N.
int qlWorkLength(int nmax, int m, int n);

// Arguments in the described order (MNN is accepted and not read). A is MMAX by
// N and G NMAX by N, column-major. With LQL true G holds the full symmetric
// matrix, which the solver regularises and factorises and whose diagonal it
// restores; with LQL false its upper triangle holds the Cholesky factor R
// (matrix = R'R). IACT needs room for N numbers. On return W(1) .. W(NACT)
// hold the multipliers of IACT(1) .. IACT(NACT).
//
// INFO: -K when constraint K has a zero normal and a right-hand side that can
// never hold (nothing else done); -KNEXT when constraint KNEXT is dependent on
// the active set and no active inequality can be dropped (inconsistent); 0
// when rounding stops the progress or more than 1000 iterations were needed;
// the iteration count (> 0) when every constraint holds within VSMALL.
// Spans too short for their dimensions are a programming error (the program
// stops).
void QLSOLVE(int n, int m, int meq, int mmax, int mn, int mnn, int nmax, bool lql, std::span<const double> a,
             std::span<const double> b, std::span<const double> grad, std::span<double> g,
             std::span<const double> xl, std::span<const double> xu, std::span<double> x, int& nact,
             std::span<int> iact, int& info, double& diag, std::span<double> w, double vsmall);

}  // namespace kestra
