// The second-order correction at one linearisation point of a cut set: the
// natural logarithm ALOGCF of the factor by which the second-order probability
// differs from the first-order PHI(-BETA) of the point (for a point whose one
// constraint is an equality, the factor by which the second-order density
// differs from phi(BETA)), and the curvatures that went into it.
//
// YAPPRX chooses the variant by the number K of active constraints and by
// the component-source word of the option words (Yoptns().componentSource):
// 1, the system's own limit-state functions: YAPPC1 (K = 1) or YAPPD1 (K >= 2);
// 0, the rows of the multinormal stage's linearisation table: YAPPC2 or
// YAPPD2 (linearisation_correction.hpp). The method is the second-order
// method word (Yoptns().sormVariant, option "SORMMT"): 1 asymptotic formula
// with psi = BETA, 2 with psi = phi(BETA)/PHI(-BETA), 3 full second-order
// expansion (K = 1 only; several constraints use 4), 4 parabolic form, 5 the
// U-space second derivatives without mixed terms (K = 1 only). For 1 and 2 the
// word Yoptns().sormAsymptotic (SORMAS - 1) chooses the eigenvalues (1) or the
// determinant (0) of the curvature matrix.
//
// Arguments: K active constraints, the NEQ equality constraints first;
// ICUTAC(K) their component numbers; KIND(K) their relation codes (2
// equality, 3 the limit-state function enters with its sign reversed); the
// point U(NU); BETA its first-order index; GRAD(NU, K) the constraint
// gradients at U, column-major. ALOGCF 0 means no correction; EIGVEC(NU)
// receives the curvatures used. INFO: 0 done (or nothing to do); 1 or 1111
// work space exhausted; 11 interrupted by the user; 2 a quadratic-form
// eigenvalue below -1.01/BETA; 3 the inversion integral did not converge;
// 7004/7010 orthonormal basis failed, 7005 Lagrange multipliers failed
// (also a positive multiplier of an inequality constraint), 7006/7011 a
// function evaluation for the second derivatives failed, 7007/7017
// asymptotic formula failed with eigenvalues, 7008/7018 with the determinant
// (the first of each pair from several constraints, the second from one).
// On every failure ALOGCF is 0.
#pragma once

#include <functional>
#include <span>

namespace kestra {

void YAPPRX(int k, int neq, std::span<const int> icutac, std::span<const int> kind, std::span<const double> u,
            int nu, double beta, std::span<const double> grad, double& alogcf, std::span<double> eigvec,
            int& info);
// K >= 2: ALOGCF and EIGVEC(1 .. NU) set to 0, then YAPPD1 or YAPPD2.
void YAPPDX(int k, int neq, std::span<const int> icutac, std::span<const int> kind, std::span<const double> u,
            int nu, double beta, std::span<const double> grad, double& alogcf, std::span<double> eigvec,
            int& info);
// K = 1: YAPPC1 or YAPPC2 (neither ALOGCF nor EIGVEC set here).
void YAPPCX(int neq, std::span<const int> icutac, std::span<const int> kind, std::span<const double> u,
            int nu, double beta, std::span<const double> grad, double& alogcf, std::span<double> eigvec,
            int& info);
// Several active constraints of the model: the curvatures of the Lagrangian
// in the tangent space common to the constraints.
void YAPPD1(int k, int neq, std::span<const int> icutac, std::span<const int> kind, std::span<const double> u,
            int nu, double beta, std::span<const double> grad, double& alogcf, std::span<double> eigvec,
            int& info);
// One active constraint ICUT of the model with relation code KIND(1) and
// gradient GRAD(., 1).
void YAPPC1(int neq, int icut, std::span<const int> kind, std::span<const double> u, int nu, double beta,
            std::span<const double> grad, double& alogcf, std::span<double> eigvec, int& info);

// The curvature, asymptotic and quadratic-form routines the corrections call,
// with the arguments of their own routines (the Lagrange multipliers YGAKOF,
// the second derivatives along a tangent basis YHERNR and in the U
// coordinates YHERO2, the eigenvalues YEIGWT, the asymptotic formula YPARQU,
// the probability of a quadratic form QDRFRM). Matrices column-major with
// their row count as leading dimension. They are the system's own routines
// unless a test puts stand-ins in their place.
struct SecondOrderRoutes {
  std::function<void(int k, int neq, int nu, std::span<const double> amat, std::span<const double> cmat,
                     std::span<const double> u0, std::span<double> rlagra, int& ier)>
      YGAKOF;
  std::function<void(int icut, std::span<const double> u, int nu, int nk, std::span<const double> t,
                     double& fv, std::span<double> grad, std::span<double> hes, int& ier)>
      YHERNR;
  std::function<void(int mode, int icut, std::span<double> u, int nu, double& fv, std::span<double> grad,
                     std::span<double> hes, int& ier)>
      YHERO2;
  std::function<void(int n, std::span<double> dmat, std::span<double> eigvec, int& ier)> YEIGWT;
  std::function<void(int n1, double beta, std::span<double> qmat, std::span<double> eigvec, double& alogp,
                     double& alogcf, int lg, int& ier)>
      YPARQU;
  std::function<void(int mode, int form, double beta, int n, std::span<const double> u,
                     std::span<const double> alpha, int m, std::span<double> a, std::span<double> eig,
                     double& res, int& ier)>
      QDRFRM;
};
// Replaces the routines; an empty member keeps what was there.
void setSecondOrderRoutes(SecondOrderRoutes routes);
// Every routine back to the system's own.
void SecondOrderRoutesReset();
const SecondOrderRoutes& secondOrderRoutes();

}  // namespace kestra
