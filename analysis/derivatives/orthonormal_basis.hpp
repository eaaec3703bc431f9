// Orthonormal bases adapted to constraint gradients (YORTHN), a Euclidean
// norm that survives underflow (YVNORM) and the back substitution of small
// triangular systems such as the Lagrange multipliers' (YGLOES): the first K axes of the basis span
// the gradients, the others the tangent space. Used by the second-order
// approximations and by the design-point search's rotated experiment plans.
#pragma once

#include <span>

namespace kestra {

// The Euclidean norm of X(1 + (i-1)·INCX), i = 1 .. N. When it comes out 0 (an
// all-zero vector, or squares that underflow) X is scaled by 1/sqrt(s), s the
// smallest-value limit of the analysis, measured again and scaled back, so
// that only an all-zero vector gives 0.
double YVNORM(int n, std::span<double> x, int incx);

// CMAT (NU by NU, column-major, leading dimension NU) := an orthonormal
// matrix whose first K columns span the K columns of AMAT (NU by K) in order,
// completed from the unit vectors e_1, e_2, ... (each tried once, taken when
// what is left of it after projection is at least 1/sqrt(4·NU) long).
// 1 <= K <= NU. IER 0; 9701 a column of AMAT is zero; 9702 a column depends
// on the earlier ones (norm below eps^0.8 after projection); 9703 no unit
// vector completes the basis. On a non-zero IER CMAT is partly filled and
// the debug line "     ERROR IN *YORTHN*: IER=" with IER is written; at
// the system context's debug level 5 and above AMAT and CMAT are printed.
void YORTHN(int nu, std::span<const double> amat, int k, std::span<double> cmat, int& ier);

// X := the solution of AMAT·X = B by back substitution, AMAT (N by N,
// column-major) upper triangular: nothing below the diagonal is read. IER 0,
// or 9200 + i when diagonal element i is exactly 0 (X(i+1..N) set, X(1..i)
// not); that case writes a debug line when the system context's debug level
// is above 0. At level 5 and above N, B and the solution are printed, at 6
// and above AMAT too.
void YGLOES(int n, std::span<const double> amat, std::span<double> x, std::span<const double> b, int& ier);

}  // namespace kestra
