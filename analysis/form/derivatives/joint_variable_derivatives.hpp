// Derivatives of a joint variable: d one-dimensional coordinate variables,
// each a model record of its own, joined by a correlation matrix
// (distribution number -1000001). Its values are Z_c = F_c^-1(Phi(y_c)) with
// y = L v, L the lower Cholesky factor of the normal-space correlation matrix
// R0. NTFZVP serves the single-event and system contexts and GNFZVP the
// generated distributions: the Jacobian dZ/dv and the derivatives by the
// variable's input values (the d(d-1)/2 correlation coefficients in the pair
// order (2,1), (3,1), ..., (d,1), (3,2), ..., (d,d-1), then the coordinates'
// distribution parameters). NTFCPR, NTFDLR and NTFDRR are their helpers.
//
// The computation parameters CPAR are three d x d matrices by columns: L,
// L^-1 and R0. Matrices here are d x d by columns.
//
// Status: 0 success; 1 a derivative failed; 2 work space exhausted.
#pragma once

#include <span>

namespace kestra {

// Joint variable N of dimension D; V and Z its D V and Z coordinates. With
// WANTV: JAC (D x D) := dZ_i/dv_j = g_i L(i, j) (g_i = dZ_i/dy_i). DP (D x
// PLIST.size()) := dZ/dP by the input values PLIST (coefficients first, each
// column zeroed first): a coefficient's column is the derivative by the
// normal-space coefficient at fixed v, times dr0/dr (NTFDRR) when the
// coefficient is given between the values; a distribution parameter's column
// is non-zero only in the row of its coordinate. A coordinate defined by a
// generated distribution goes through GDVALZ.
void NTFZVP(int n, int d, bool wantV, std::span<const int> plist, std::span<const double> cpar,
            std::span<const double> v, std::span<const double> z, std::span<double> jac, std::span<double> dp,
            int& status);
// The same inside a generated distribution: a coordinate with a distribution
// number <= 0 goes to the distribution library, which refuses it (status 1).
void GNFZVP(int n, int d, bool wantV, std::span<const int> plist, std::span<const double> cpar,
            std::span<const double> v, std::span<const double> z, std::span<double> jac, std::span<double> dp,
            int& status);

// For coefficient P (1 <= P <= d(d-1)/2) of joint variable N: its row I and
// column J (I > J) and its flag (1 when it is given between the values and
// was converted to R0's coefficient, else 0). I = J = FLAG = 0 otherwise.
void NTFCPR(int n, int p, int& i, int& j, int& flag);

// A (D x D) := dL/drho_IJ of the Cholesky factor L of R0 = L L^T for the
// symmetric change dR0 = E_IJ + E_JI: dL = L Phi(L^-1 dR0 L^-T), Phi the
// strict lower triangle plus half the diagonal. LINV: L^-1 in, or, when
// INVERT, out (computed from L). Only the lower triangles of L and L^-1 are
// read. W: D x D work. STATUS 0, or the inversion's positive status (a
// singular L).
void NTFDLR(int d, std::span<const double> l, int i, int j, bool invert, std::span<double> linv,
            std::span<double> a, int& status, std::span<double> w);

// F := d r0 / d r of the normal-space coefficient r0 of coordinates I and J
// of joint variable N by the coefficient r between their values, at r0 (CORDRV
// "DRVDRZ" on the two coordinates' distributions). STATUS 0, 1 or 2.
void NTFDRR(int n, int i, int j, double r0, double& f, int& status);

}  // namespace kestra
