// Hyperspherical coordinates of the target-sphere search, the gradient with
// respect to the angles, the BFGS update of the angle Hessian, the Cholesky
// solve of the search direction and the step cut back at the bounds.
//
// A point x of n >= 1 dimensions has the coordinates a (n doubles): a(1) = r
// the radius, a(2) .. a(n) the angles theta(1) .. theta(n-1), with
//   x(n) = r s1,  x(n+1-j) = r c1 ... c(j-1) sj (j = 2 .. n-1),
//   x(1) = r c1 ... c(n-1),
// sj = sin theta(j), cj = cos theta(j). theta(1) .. theta(n-2) lie in
// [-pi/2, pi/2], the last angle in [0, 2 pi). The sine and cosine arrays have
// n - 1 elements in use (they may be longer). None of these routines
// allocates or keeps state.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// MODE "XTS": x -> a, s, c; "STX": a -> x, s, c; any other mode does nothing.
// "XTS" of the origin (or n = 1) gives the radius and zero angles and leaves
// s, c unwritten. At a pole (a partial radius of 0) the remaining angles are
// 0, and sines are kept inside [-1, 1], so no angle is ever NaN.
void GDSPCV(std::string_view mode, int n, std::span<double> x, std::span<double> a, std::span<double> s,
            std::span<double> c);

// GTHETA (n-1) := the gradient with respect to the angles, radius fixed, of a
// function whose gradient in x is G, at the point X with coordinates A; C and
// S receive the cosines and sines of the angles.
void GDSPGR(std::span<const double> g, int n, std::span<const double> x, std::span<const double> a,
            std::span<double> gtheta, std::span<double> c, std::span<double> s);

// BFGS update of B (m x m by columns, leading dimension LD) from the step
// THNEW - THOLD and the gradient change GNEW - GOLD; WS, WY, WQ are work
// vectors of m doubles. False (B unchanged) when s'Bs or y's is 0.
bool GDBFGS(std::span<double> b, int ld, int m, std::span<const double> thnew, std::span<const double> thold,
            std::span<const double> gnew, std::span<const double> gold, std::span<double> ws,
            std::span<double> wy, std::span<double> wq);

// Solves F d = D in place (F m x m by columns, leading dimension LD,
// destroyed by its Cholesky factor). STATUS 0; 1 when F is not positive
// definite (D is then unchanged).
void GDCHSV(std::span<double> f, int ld, int m, std::span<double> d, int& status);

// The step from the angles AOLD to XNEW (coordinates ANEW, SNEW, CNEW) kept
// inside LOWER .. UPPER: the whole step when XNEW lies in the cell, else the
// largest fraction k/16 of the angle step whose point does (0: the old
// point). X, A, S, C receive the result; D is a work vector of n doubles.
void GDBSTP(int n, std::span<const double> aold, std::span<const double> xnew, std::span<const double> anew,
            std::span<const double> snew, std::span<const double> cnew, std::span<const double> lower,
            std::span<const double> upper, std::span<double> x, std::span<double> a, std::span<double> s,
            std::span<double> c, std::span<double> d);

}  // namespace kestra
