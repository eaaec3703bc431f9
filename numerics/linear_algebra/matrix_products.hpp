// Matrix-vector and matrix-matrix products of the numerical library.
//
// Matrices are column-major with a leading dimension: element (i, j), counted
// from 1, is word (j - 1)·ld + i of the span; a sub-matrix is the subspan that
// starts at its first element, with the leading dimension of the whole array.
//
// The four kernels take the columns (rows, when transposed) in groups of one,
// two and four, in the shape of Dongarra's DMXPY, and skip a group whose
// factors x(j) are all exactly zero without reading the matrix there; so a NaN
// in a skipped column does not reach y, while one in a visited group does.
#pragma once

#include <span>

namespace kestra {

// y(i) := y(i) + Σj m(i, j)·x(j), i = 1..n1, j = 1..n2 (m is n1 × n2).
void SVMXPY(int n1, std::span<double> y, int n2, int ldm, std::span<const double> x,
            std::span<const double> m);
// y(i) := y(i) - Σj m(i, j)·x(j).
void SVMXMY(int n1, std::span<double> y, int n2, int ldm, std::span<const double> x,
            std::span<const double> m);
// y(i) := y(i) + Σj m(j, i)·x(j) (m is n2 × n1, used transposed).
void SVMXPYT(int n1, std::span<double> y, int n2, int ldm, std::span<const double> x,
             std::span<const double> m);
// y(i) := y(i) - Σj m(j, i)·x(j).
void SVMXMYT(int n1, std::span<double> y, int n2, int ldm, std::span<const double> x,
             std::span<const double> m);

// Job codes of SVMATMUL and SVMATTMUL: 1 C := A·B, 2 C := C + A·B, -1 C := -A·B,
// -2 C := C - A·B; 10, 20, -10, -20 the same on the lower triangle of C only
// (columns k > rows of C skipped, the strict upper triangle untouched). Any
// other code does nothing.

// A is m × n, B is n × l, C is m × l.
void SVMATMUL(std::span<const double> a, int lda, int m, int n, std::span<const double> b, int ldb, int l,
              std::span<double> c, int ldc, int job);

// The same with Aᵀ: A is m × n, B is m × l, C is n × l.
void SVMATTMUL(std::span<const double> a, int lda, int m, int n, std::span<const double> b, int ldb, int l,
               std::span<double> c, int ldc, int job);

// C := Aᵀ·B·A (job 1) or C := -Aᵀ·B·A (job -1), A n × m, B n × n, C m × m,
// w a work vector of n doubles. Only C(j, k), j >= k, is computed; the upper
// triangle is its mirror, so C is symmetric even when B is not. Other job codes,
// and m <= 0, leave C unchanged.
void SVATBA(std::span<const double> a, int lda, int n, int m, std::span<const double> b, int ldb,
            std::span<double> w, std::span<double> c, int ldc, int job);

}  // namespace kestra
