// The probability P(Q <= 0), or the density of Q at 0, of a quadratic form Q
// in independent standard normal variables, without asymptotic approximation:
// the characteristic function of Q is inverted numerically along a path
// through its saddle point in the complex plane. Serves the full-expansion,
// parabolic and diagonal second-order methods, which replace the limit state
// near the design point by a second-order surface.
#pragma once

#include <span>

#include "numerics/math_constants.hpp"

namespace kestra {

// QDRSTA, the state of one quadratic-form computation: set by QDRFRM and read
// by its helpers. The positions are those of the form's block in the real work
// area: B, s0, d_re, d_im, a, C, then N eigenvalues and N linear coefficients.
struct QDRSTA {
  double pi = math::kPi;
  bool density = false;
  int n = 0;
  int pathKind = 1;  // 1 the vertical line, 2 the ray
  int posB = 0;
  int posS0 = 0;
  int posDre = 0;
  int posDim = 0;
  int posA = 0;
  int posC = 0;
  int posLambda = 0;
  int posGamma = 0;
};
QDRSTA& Qdrsta();

// MODE 1: RES := ln P(Q <= 0); MODE 2: RES := ln f_Q(0). FORM 1 the
// second-order Taylor expansion about the design point U (M = N), FORM 2 the
// parabolic form (N = M + 1), FORM 3 the diagonal form (M = N); A is M by M
// (column-major), ALPHA the negative normalised gradient, BETA the first-order
// index. EIG receives the eigenvalues of the form (FORM 2: EIG(N) = 0). RES is
// set only with IER 0. IER 1 no work space; 2 an eigenvalue below -1.01/BETA
// (BETA > 0); 3 the inversion integral did not converge; 4 the eigenvalues of
// A could not be computed.
void QDRFRM(int mode, int form, double beta, int n, std::span<const double> u, std::span<const double> alpha,
            int m, std::span<const double> a, std::span<double> eig, double& res, int& ier);

}  // namespace kestra
