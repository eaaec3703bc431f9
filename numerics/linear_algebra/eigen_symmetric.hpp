// Eigenvalues, and on request eigenvectors, of a real symmetric matrix by
// Householder reduction to tridiagonal form and the QL method, in the shape of
// the EISPACK driver RS and its routines TRED1, TRED2, TQLRAT, TQL2, PYTHAG and
// EPSLON.
//
// Matrices are column-major with leading dimension nm (element (i, j), counted
// from 1, is word (j - 1)·nm + i). The symmetric input is given by its lower
// triangle. A tridiagonal matrix is d(1..n) with the subdiagonal e(2..n),
// e(i) coupling rows i - 1 and i, and e2(i) = e(i)². ierr: 0 on success; 10·n
// when n > nm; l when the l-th eigenvalue has not converged in 30 iterations.
// Orders below 1 do nothing (ierr 0). Spans shorter than the dimensions need
// stop the program.
#pragma once

#include <span>

namespace kestra {

// Eigenvalues into w in ascending order; with matz != 0 also the orthonormal
// eigenvectors into the columns of z. fv1 and fv2 are work vectors of n doubles
// (fv2 is used, and z written, only as the branch needs them). With matz = 0 the
// strict lower triangle of a is overwritten; with matz != 0 a is not written.
void SVSYMEIG(int nm, int n, std::span<double> a, std::span<double> w, int matz, std::span<double> z,
              std::span<double> fv1, std::span<double> fv2, int& ierr);

// Tridiagonal form (d, e, e2) of a without the transformation; the strict lower
// triangle of a receives the transformation data.
void SVTRIDG1(int nm, int n, std::span<double> a, std::span<double> d, std::span<double> e,
              std::span<double> e2);

// Tridiagonal form (d, e) of a and the orthogonal transformation in z.
void SVTRIDG2(int nm, int n, std::span<const double> a, std::span<double> d, std::span<double> e,
              std::span<double> z);

// Eigenvalues of (d, e2) by the rational QL method into d, ascending; e2 is
// destroyed.
void SVTQLRAT(int n, std::span<double> d, std::span<double> e2, int& ierr);

// Eigenvalues of (d, e) into d, ascending, and the eigenvectors: z holds the
// transformation of SVTRIDG2 (the identity for a tridiagonal input) on entry and
// the eigenvectors on return; e is destroyed.
void SVTQL2(int nm, int n, std::span<double> d, std::span<double> e, std::span<double> z, int& ierr);

// √(a² + b²) without destructive overflow or underflow.
double SVHYPOT(double a, double b);

// |x|·2⁻⁵², the roundoff size of quantities of magnitude x.
double SVULPEPS(double x);

}  // namespace kestra
