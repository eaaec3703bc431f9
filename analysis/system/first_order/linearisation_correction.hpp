// The second-order correction while the multinormal stage runs on its
// linearisation table (Ylintab()): component k is the row
// a_k1·y(u_1) + a_k2·u_2 + ... - c_k, linear in every coordinate but the
// first, which enters through the smooth monotone shift y. Its matrix of
// second derivatives is D2_k·e1·e1' (D2_k = a_k1·y''(u_1)); projected on an
// orthonormal tangent basis T it has the one non-zero eigenvalue D2_k·|t|²,
// t the first row of T. So the correction needs no finite differences: the
// asymptotic formula takes that single curvature, all others 0.
#pragma once

#include <span>

namespace kestra {

// Several active constraints ICUTAC(K) at U(NU) with gradients GRAD(NU, K):
// the curvature of the Lagrangian, every multiplier treated as that of an
// inequality constraint. STATUS 0; 7030 the component-source word is not 0;
// 7031 BETA < 0; 7032 K < 1; 7033 NU < K; 7034 orthonormal basis failed;
// 7035 Lagrange multipliers failed; 7037 asymptotic formula failed; 1111
// work space exhausted. K = NU: no tangent space, ALOGCF 0, status 0.
// EIGVEC(1) receives the curvature (unscaled when BETA is 0), the rest 0.
void YAPPD2(int k, std::span<const int> icutac, std::span<const double> u, int nu, double beta,
            std::span<const double> grad, double& alogcf, std::span<double> eigvec, int& status);
// One active constraint ICUT. STATUS 0; 7020 the component-source word is not
// 0 (ALOGCF untouched); 7021 orthonormal basis failed; 1111 work space
// exhausted; 9611 the curvature violates its lower limit -1/psi.
void YAPPC2(int icut, std::span<const double> u, int nu, double beta, std::span<const double> grad,
            double& alogcf, std::span<double> eigvec, int& status);
// E(1) = D2_k·(T(1,1)² + ... + T(1,NK)²), E(2 .. NK) = 0 for the tangent basis
// T(NU, NK); NK <= 0 sets only E(1) = 0.
void YLINCV(int k, std::span<const double> u, int nu, std::span<const double> t, int nk, std::span<double> e);
// VALUE = g_k(U) by YLINVAL; D2 = a_k1·y'·(y·y' - U(1)), the second derivative
// of a_k1·y(u_1), with y and its slope y' as YLINVAL leaves them.
void YLIND2(int k, int nu, double& value, std::span<const double> u, double& d2);

}  // namespace kestra
