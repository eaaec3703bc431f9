// The asymptotic second-order probability of a curved limit state,
// P2 = PHI(-beta) · prod_i (1 + psi·kappa_i)^(-1/2), with psi = beta (method 1)
// or the inverse Mills ratio phi(beta)/PHI(-beta) (any other method word, in
// particular 2), carried in logarithms; and the small symmetric-matrix
// numerics it needs: eigenvalues (Householder tridiagonalisation and rational
// QL) and the determinant of a positive semidefinite matrix through its
// correlation matrix.
//
// Matrices are column-major with their order as leading dimension; only the
// lower triangle with the diagonal is read. Work space comes from the real
// work area and is given back before return; a failed allocation gives status
// 1111 and leaves everything as it was.
#pragma once

#include <span>

namespace kestra {

// The smallest factor 1 + psi·kappa that the asymptotic formula accepts, and
// with psi = beta the margin by which a design point must be a minimum of the
// distance. The curvatures come from differences of the limit state, good to
// about a part in a thousand, at a design point the search finds to its own
// tolerance; where the nearest points of a limit state form a ring (a
// paraboloid bent towards the origin more than the sphere through its vertex),
// one curvature is -1/beta exactly and its factor comes out as +-1e-3. A
// factor that small cannot be told from 0, and the formula would multiply the
// probability by 10 or more for it: the value would be noise, above 1 at times.
inline constexpr double kSormFactorFloor = 1e-2;

// ALOGP := ln P2, ALOGCF := ln P2 - ln PHI(-BETA), from the N1 curvatures in
// EIGVEC (LG 1) or from the determinant of I + sign(BETA)·psi·QMAT (LG 0,
// QMAT's lower triangle restored on return, its strict upper triangle used as
// work space). The second-order method word of the system options selects psi,
// 0 meaning no correction. A negative BETA is handled with |BETA| and the
// probability complemented. A factor 1 + psi·kappa at or below 0.01 cannot be
// told from 0 at the accuracy of the curvatures and is refused as one that is
// not positive. IER 0; 9611 a curvature whose factor is refused; 9612 the
// determinant failed; 9613 the determinant is not positive or I + sign(BETA)·
// psi·QMAT has a refused factor (each with a message, which says so when the
// design point is no minimum of the distance; ALOGP and ALOGCF not set); 1111
// no work space.
void YPARQU(int n1, double beta, std::span<double> qmat, std::span<const double> eigvec, double& alogp,
            double& alogcf, int lg, int& ier);

// Eigenvalues of the symmetric N by N DMAT in ascending order into EIGVEC;
// DMAT is unchanged on return. IER 0, 9300 + l when eigenvalue l did not
// converge, 1111 no work space.
void YEIGWT(int n, std::span<double> dmat, std::span<double> eigvec, int& ier);

// DET := the determinant of the symmetric positive semidefinite N by N DMAT
// (lower triangle and diagonal unchanged, strict upper triangle used). IER 0;
// 9400 + i diagonal element i negative; 9498 an off-diagonal element above the
// geometric mean of its diagonal elements; 9499 the correlation matrix is not
// positive semidefinite; 1111 no work space. A zero diagonal element met before
// any negative one gives DET 0 with IER 0.
void YDETPS(int n, std::span<double> dmat, double& det, int& ier);

// Householder reduction of the symmetric A (NM by N, lower triangle) to the
// tridiagonal (D, E, E2), E(1) = 0; A's strict lower triangle receives the
// transformations, its diagonal and upper triangle keep their values.
void YTRIDI(int nm, int n, std::span<double> a, std::span<double> d, std::span<double> e,
            std::span<double> e2);

// Eigenvalues of the symmetric tridiagonal (D, E2) into D, ascending, by the
// rational QL method; IERR 0, or l when eigenvalue l needed more than 30
// iterations.
void YQLRAT(int n, std::span<double> d, std::span<double> e2, int& ierr);

}  // namespace kestra
