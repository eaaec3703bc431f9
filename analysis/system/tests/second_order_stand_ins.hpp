// Stand-ins for the curvature and asymptotic routines in the tests of the
// second-order corrections, exact on the small cases those tests build: the
// normal density and distribution from the standard library, eigenvalues of a
// small symmetric matrix by cyclic Jacobi rotations, Lagrange multipliers by
// normal equations and the asymptotic product in closed form.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

#include "analysis/setup/methods/settings_to_options.hpp"

namespace second_order_stand_ins {

inline std::size_t at(int i) { return static_cast<std::size_t>(i); }

inline double phi(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * std::numbers::pi); }
inline double Phi(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// Eigenvalues, ascending, of the symmetric N by N A (column-major).
inline std::vector<double> eigenvalues(int n, std::vector<double> a) {
  for (int sweep = 0; sweep < 60; ++sweep) {
    double off = 0.0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (i != j) off += a[at(i + n * j)] * a[at(i + n * j)];
    if (off < 1e-30) break;
    for (int p = 0; p < n; ++p)
      for (int r = p + 1; r < n; ++r) {
        const double apr = a[at(p + n * r)];
        if (apr == 0.0) continue;
        const double theta = (a[at(r + n * r)] - a[at(p + n * p)]) / (2.0 * apr);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < n; ++k) {
          const double akp = a[at(k + n * p)], akr = a[at(k + n * r)];
          a[at(k + n * p)] = c * akp - s * akr;
          a[at(k + n * r)] = s * akp + c * akr;
        }
        for (int k = 0; k < n; ++k) {
          const double apk = a[at(p + n * k)], ark = a[at(r + n * k)];
          a[at(p + n * k)] = c * apk - s * ark;
          a[at(r + n * k)] = s * apk + c * ark;
        }
      }
  }
  std::vector<double> e(at(n));
  for (int i = 0; i < n; ++i) e[at(i)] = a[at(i + n * i)];
  std::sort(e.begin(), e.end());
  return e;
}

// The symmetric matrix of the lower triangle of A.
inline std::vector<double> symmetric(int n, std::span<const double> a) {
  std::vector<double> s(at(n * n));
  for (int j = 0; j < n; ++j)
    for (int i = j; i < n; ++i) s[at(i + n * j)] = s[at(j + n * i)] = a[at(i + n * j)];
  return s;
}

// LAMBDA := the least-squares solution of AMAT·LAMBDA = U0 (NU by K, K small)
// by the normal equations; IER 9300 when an inequality multiplier (after the
// NEQ equalities) is above 0.001, else 0.
inline void multipliers(int k, int neq, int nu, std::span<const double> amat, std::span<const double> u0,
                        std::span<double> lambda, int& ier) {
  std::vector<double> n(at(k * k)), rhs(at(k));
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < k; ++j)
      for (int m = 0; m < nu; ++m) n[at(i + k * j)] += amat[at(m + nu * i)] * amat[at(m + nu * j)];
    for (int m = 0; m < nu; ++m) rhs[at(i)] += amat[at(m + nu * i)] * u0[at(m)];
  }
  for (int p = 0; p < k; ++p)
    for (int i = p + 1; i < k; ++i) {
      const double f = n[at(i + k * p)] / n[at(p + k * p)];
      for (int j = p; j < k; ++j) n[at(i + k * j)] -= f * n[at(p + k * j)];
      rhs[at(i)] -= f * rhs[at(p)];
    }
  for (int i = k - 1; i >= 0; --i) {
    double s = rhs[at(i)];
    for (int j = i + 1; j < k; ++j) s -= n[at(i + k * j)] * lambda[at(j)];
    lambda[at(i)] = s / n[at(i + k * i)];
  }
  ier = 0;
  for (int i = neq; i < k; ++i)
    if (lambda[at(i)] > 0.001) ier = 9300;
}

// The asymptotic formula PHI(-beta)·prod (1 + psi·kappa_i)^(-1/2), psi = beta
// for method word 1, else phi(beta)/PHI(-beta); the curvatures are E (LG 1)
// or the eigenvalues of Q (LG 0). IER 9611 / 9613 when a factor is not
// positive (outputs unset).
inline void asymptotic(int n1, double beta, std::span<const double> q, std::span<const double> e,
                       double& alogp, double& alogcf, int lg, int& ier) {
  ier = 0;
  const double psi = kestra::Yoptns().sormVariant == 1 ? beta : phi(beta) / Phi(-beta);
  const std::vector<double> k =
      lg == 1 ? std::vector<double>(e.begin(), e.begin() + n1) : eigenvalues(n1, symmetric(n1, q));
  double p = 1.0;
  for (double x : k) {
    if (1.0 + psi * x <= 0.0) {
      ier = lg == 1 ? 9611 : 9613;
      return;
    }
    p *= 1.0 + psi * x;
  }
  alogcf = -0.5 * std::log(p);
  alogp = std::log(Phi(-beta)) + alogcf;
}

}  // namespace second_order_stand_ins
