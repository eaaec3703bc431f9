// Dense linear equations of the numerical library, in the shape of LINPACK:
// LU factorisation with partial pivoting (SVLUFA, SVLUCO, SVLUSL, SVLUDI after
// DGEFA, DGECO, DGESL, DGEDI), Cholesky factorisation of a symmetric positive
// definite matrix (SVCHOLFA, SVCHOLCO, SVCHOLSL, SVCHOLDI after DPOFA, DPOCO,
// DPOSL, DPODI) and the determinant and inverse of a triangular matrix
// (SVTRIDETI after DTRDI).
//
// Matrices are column-major with leading dimension lda (element (i, j), counted
// from 1, is word (j - 1)·lda + i). The routines report through info and rcond
// and issue no messages. A determinant is det[0]·10^det[1] with
// 1 <= |det[0]| < 10 or det[0] = 0. Job codes are decimal digit patterns:
// SVLUDI/SVCHOLDI 11 determinant and inverse, 1 inverse, 10 determinant;
// SVTRIDETI: hundreds digit determinant, tens digit inverse, units digit upper
// (1) or lower (0) triangle. Spans shorter than the order and leading dimension
// need, and pivots outside 1..n, stop the program.
#pragma once

#include <span>

namespace kestra {

// LU factors over a; ipvt(k) is the row exchanged with row k at step k (counted
// from 1). info = 0, or the last k with U(k, k) = 0.
void SVLUFA(std::span<double> a, int lda, int n, std::span<int> ipvt, int& info);

// Factors a as SVLUFA does and estimates the reciprocal 1-norm condition number
// (0 for a zero matrix). z (n doubles) is work space and ends as an approximate
// null vector when a is near singular.
void SVLUCO(std::span<double> a, int lda, int n, std::span<int> ipvt, double& rcond, std::span<double> z);

// Overwrites b with the solution of A·x = b (job 0) or Aᵀ·x = b (any other job)
// from the factors of SVLUFA. The factors must not be singular.
void SVLUSL(std::span<const double> a, int lda, int n, std::span<const int> ipvt, std::span<double> b,
            int job);

// Determinant (job / 10 != 0) and inverse over a (job % 10 != 0) from the
// factors of SVLUFA; work holds n doubles.
void SVLUDI(std::span<double> a, int lda, int n, std::span<const int> ipvt, std::span<double, 2> det,
            std::span<double> work, int job);

// Cholesky factor R (A = RᵀR) over the upper triangle of a; the strict lower
// triangle is neither read nor written. info = 0, or k when the leading minor
// of order k is not positive definite.
void SVCHOLFA(std::span<double> a, int lda, int n, int& info);

// Factors as SVCHOLFA and, when info = 0, estimates rcond from the upper
// triangle's norm; otherwise rcond is left as it was.
void SVCHOLCO(std::span<double> a, int lda, int n, double& rcond, std::span<double> z, int& info);

// Overwrites b with the solution of A·x = b from the factor of SVCHOLFA.
void SVCHOLSL(std::span<const double> a, int lda, int n, std::span<double> b);

// Determinant of the factored matrix (job / 10 != 0) and its inverse in the
// upper triangle of a (job % 10 != 0).
void SVCHOLDI(std::span<double> a, int lda, int n, std::span<double, 2> det, int job);

// Determinant (job / 100 != 0) and inverse ((job / 10) % 10 != 0) of the upper
// (job % 10 != 0) or lower triangle of t. info is written only when an inverse
// is asked for: 0, or the index of the first zero diagonal element met
// (ascending for an upper, descending for a lower triangle).
void SVTRIDETI(std::span<double> t, int ldt, int n, std::span<double, 2> det, int job, int& info);

}  // namespace kestra
