// Weights of the linearised constraints of a cut set: the derivatives of the
// cut set's failure measure with respect to the constraints' reliability
// indices beta_i (first-order weights w) and with respect to the
// correlations rho_ij = alpha_i . alpha_j of their unit normals
// (second-order weights W). The sensitivity of a cut set follows from them
// by the chain rule.
//
// The measure is ln P, P the mixed multinormal probability of the cut set:
// with only inequalities the intersection probability, with only equalities
// the joint normal density, with both the density of the equalities times the
// conditional probability of the inequalities. Every route of a cut-set
// sensitivity thus returns d ln P, the unit the system's cut-set loop
// converts, and the three cases add up in one unit in the mixed case.
//
// Layout: n constraints, the first e of them equalities (e-group), the other
// f = n - e inequalities (f-group); x_i = -beta_i; R (n by n, column-major,
// unit diagonal) the correlations. W is symmetric with a zero diagonal.
// Blocks of the mixed case (column-major, leading dimension their row
// count): R_ee (e by e), R_ef (e by f), C = R_fe R_ee^-1 (f by e), the
// conditional covariance S = R_ff - C R_ef (f by f), s_i = sqrt(S_ii), the
// conditional limits xt = (x_f - C x_e)/s and correlations Rt.
// A determinant is a mantissa and a power of ten (det[0]·10^det[1]).
// Statuses: 0; 1 a factorisation or a multinormal probability failed; 2 work
// space; 11 the multinormal probability was interrupted.
#pragma once

#include <span>

namespace kestra {

// The multinormal problem of N linearised constraints: X (N) := -BETA and R
// (N by N) := the scalar products of the unit normals ALPHA (NU by N), unit
// diagonal.
void YLINPR(int n, int nu, std::span<const double> beta, std::span<const double> alpha, std::span<double> r,
            std::span<double> x);

// The weights of N constraints (E equalities first) from their indices BETA
// (N) and unit normals ALPHA (NU by N): both orders under METHOD 1, the
// first-order weights only under METHOD 2.
void XFSWGH(int method, int n, int e, int nu, std::span<const double> beta, std::span<const double> alpha,
            std::span<double> w, std::span<double> wpair, int& status);

// MODE of DNMDXR, XFSWGT and DNDDXR: the weights w (first order), the pair
// weights W (second order), or both.
enum WeightOrder : int {
  kWeightsFirstOrder = 1,
  kWeightsSecondOrder = 2,
  kWeightsBothOrders = 3,
};

// The weights from R and x by the number of equalities. MODE 1 first order,
// 2 second order, 3 both; W is zeroed when asked for.
void DNMDXR(int mode, std::span<const double> r, std::span<const double> x, int n, int e, std::span<double> w,
            std::span<double> wpair, int& status);

// Only inequalities: LNP := ln P(Y <= x); w_m = d ln P/d beta_m and
// W_ij = d ln P/d rho_ij (the mixed derivative of P over x_i and x_j by
// Plackett's identity, divided by P).
void XFSWGT(int mode, int n, std::span<const double> x, std::span<const double> r, double& lnp,
            std::span<double> w, std::span<double> wpair, int& status);

// The weights of XFSWGT (both orders with PAIRS, else the first) from one
// integration whose samples carry the derivatives of P with respect to the
// limits and the correlations: true when the integration took the lattice
// rule that carries them (multinormalIntegralWithGradient), LNP and the
// weights set; false otherwise, with STATUS 0 (nothing set) or that of a
// failed integration.
bool XFSWGC(bool pairs, int n, std::span<const double> x, std::span<const double> r, double& lnp,
            std::span<double> w, std::span<double> wpair, int& status);

// Only equalities: the derivatives of ln phi_n(x; R): w = R^-1 x and
// W_LN = -0.5·x' dP x - P_LN for P = R^-1. FACTOR 1 factors R here into
// RINV and DET; FACTOR 3 takes them as given. W has leading dimension LDW,
// its leading n by n block written.
void DNDDXR(int mode, int factor, std::span<const double> r, std::span<const double> x, int n,
            std::span<double> w, std::span<double> wpair, int ldw, std::span<double> rinv,
            std::span<double, 2> det, int& status);

// The partition and the conditional quantities of the mixed case.
void NRMMTR(int n, std::span<const double> r, std::span<const double> x, int e, std::span<double> xe,
            std::span<double> ree, std::span<double> xt, std::span<double> rt, std::span<double> ref,
            std::span<double> s, std::span<double> sd, std::span<double, 2> det, std::span<double> c,
            std::span<double> reeinv, int& status);

// DS (f by f) := dS/d rho_LN for L > N (counted from 1 over all n).
void DC22DR(std::span<const double> ref, std::span<const double> reeinv, std::span<const double> c, int e,
            int f, int l, int n, std::span<double> ds, int& status);

// DXT (f) := dxt/d rho_LN.
void DX2DRH(std::span<const double> reeinv, std::span<const double> ref, std::span<const double> xe,
            std::span<const double> xt, std::span<const double> ds, std::span<const double> sd, int e, int f,
            int l, int n, std::span<double> dxt, int& status);

// DRT (f by f) := dRt/d rho_LN from S, s and dS; zero diagonal.
void DR22DR(std::span<const double> s, std::span<const double> sd, std::span<const double> ds, int f,
            std::span<double> drt);

// Exchanges constraints I and J (counted from 1) in X and in R (N by N).
void YPRMCR(int n, std::span<double> x, std::span<double> r, int i, int j);

// The four blocks of R: R_ee (E by E), R_ef (E by F), R_fe (F by E), R_ff
// (F by F). With E = N only R_ee is written.
void YPARTR(int n, int e, std::span<const double> r, std::span<double> ree, std::span<double> ref,
            std::span<double> rfe, std::span<double> rff);

// Cholesky factorisation of the positive definite A (N by N): its
// determinant DET and its symmetric inverse AINV. STATUS that of the
// factorisation (0, or k for a leading minor of order k that is not
// positive definite).
void YCHINV(int n, std::span<const double> a, std::span<double> ainv, std::span<double, 2> det, int& status);

// D (N by N) := the derivative of the inverse P of a symmetric matrix with
// respect to its symmetric entry (L, M): -(P e_L e_M' P + P e_M e_L' P).
void YDINVR(int n, std::span<const double> p, int l, int m, std::span<double> d);

}  // namespace kestra
