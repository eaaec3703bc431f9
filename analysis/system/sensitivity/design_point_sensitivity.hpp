// First-order change of the design point of one linearisation point of a cut
// set when a perturbation (a parameter increment or a shift of one standard
// normal coordinate) changes the limit-state functions: the linearised
// optimality conditions u + sum lambda_i grad g_i = 0, g_i(u) = 0 are solved
// for du and dlambda, and from them follow the changes of the unit normals and
// reliability indices of the constraints first active at that point.
//
// Layout shared by every routine here (positions counted from 1 where they
// cross the interface, as the cut-set tables count them):
// - FLAGS and LININDEX have one entry per component (KCUT): the component's
//   activity flag at the point (0 inactive, 1 first active here, 2 active since
//   an earlier point) and the index (1 .. KACT) of its linearised constraint.
// - Per linearised constraint i: DGDU, unit normals, DG (dG/d perturbation of
//   the gradient), DU and DALPHA hold NU values from (i-1)·NU; D2GU the NU by
//   NU Hessian (column-major) from (i-1)·NU·NU; DG, DGNM, LAMBDA and DBETA one
//   value at i-1. An empty D2GU (first-order work, no Hessians computed)
//   counts as zero Hessians.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// du, dbeta and dalpha of every constraint with flag 1 at the point and
// dlambda (M values, active components in component order). Constraints with
// flag 2 enter through their unit normals and the changes already in
// DBETA/DALPHA. STATUS 0; 1 the linear system is singular (DU, DLAMBDA not
// written); 2 work space.
void XFSDUA(int kcut, int kact, int m, std::span<const int> flags, std::span<const int> linindex, int nu,
            std::span<const double> dgdu, std::span<const double> d2gu, std::span<const double> dg,
            std::span<const double> dgrad, std::span<const double> dgnm, std::span<const double> alpha,
            std::span<const double> lambda, std::span<const double> upoint, std::span<double> du,
            std::span<double> dbeta, std::span<double> dalpha, std::span<double> dlambda, int& status);

// Builds and solves the linear system of order V = M + NU in MATRIX (V by V,
// leading dimension V) and RHS (V); writes du of the flag-1 constraints and
// dlambda. STATUS 0, or 1 for a singular system.
void XFSDUL(int kcut, int kact, int m, std::span<const int> flags, std::span<const int> linindex, int nu,
            std::span<const double> dgdu, std::span<const double> d2gu, std::span<const double> dg,
            std::span<const double> dgrad, std::span<const double> alpha, std::span<const double> lambda,
            std::span<const double> upoint, std::span<double> du, std::span<const double> dbeta,
            std::span<const double> dalpha, std::span<double> dlambda, int v, std::span<double> matrix,
            std::span<double> rhs, int& status);

// Solves A·x = B (order N, leading dimension LDA) by LU factors; B becomes x.
// STATUS 1 without a solve when the reciprocal condition estimate is
// negligible against 1, else 0. A is overwritten by its factors; IPVT (N) and
// WORK (N) are work space.
void YLUSOL(std::span<double> a, int lda, int n, std::span<double> b, std::span<int> ipvt,
            std::span<double> work, int& status);

// DALPHA (NU) := the change of the unit normal grad g/|grad g| for the change
// H·DU + DGRAD of the gradient (an empty HESSIAN counts as 0).
void XFSDA(int nu, std::span<const double> grad, double gnorm, std::span<const double> hessian,
           std::span<const double> dgrad, std::span<const double> du, std::span<double> dalpha);

// DN (NEQ) := the change of |grad g_i| of the equality constraints i = 1 ..
// NEQ for the design-point change DU of the first linearised constraint.
// STATUS 0.
void XFGNDP(int kact, int neq, int nu, std::span<const double> dgdu, std::span<const double> d2gu,
            std::span<const double> dgrad, std::span<const double> dgnm, std::span<const double> du,
            std::span<double> dn, int& status);

// Debug print of the symmetric N by N matrix A (column-major) by the rows of
// its lower triangle, in blocks of columns that fit WIDTH: FORMAT 1 1P G10.3
// in 11-character columns, 2 1P G22.15 in 23, 3 F8.4 in 9.
void XFSPSM(int format, std::string_view title, int n, std::span<const double> a, int width);

}  // namespace kestra
