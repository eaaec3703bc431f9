// The one-dimensional spline distribution (Spline-1Dim): a smooth,
// non-decreasing distribution function fitted to the user's fractiles, kept as
// B-spline computation parameters, and the per-type routines behind the
// library's dispatchers (SP1PAR behind DISPAR, SP1VTZ behind DISVTZ, SP1ZTV
// behind DISZTV, SP1DDI behind DISDDI).
//
// Input vector (Spline-1D, positions from 1, n fractiles): 1 lower bound,
// 2 upper bound, 3 n, 4..n+3 fractiles, n+4..2n+3 probabilities, 2n+4..3n+3
// weights, then nine options: m (number of coefficients), unimodal flag,
// top-point method, shape parameter, inflection control flag, left and right
// inflection codes, top point, end condition. Integer options are rounded to
// the nearest integer, halves away from zero.
//
// Computation parameters (Spline-C-1D, 2k + 4m + 1 doubles, positions from 1):
// k, k - 1, m, m - 1 (as doubles); the m + k knots of the distribution
// function F; the m + k - 2 knots of the density (F's without the first and
// the last); the m coefficients of F; the m - 1 coefficients of the density.
// The lower bound is F's first knot, the upper bound its last.
//
// Outside [lower, upper] the distribution function is 0 below and 1 above, the
// density 0.
//
// Statuses: 0 success, 1 failure (reported first); SP1VTZ gives -1 for a
// value exactly on a bound.
#pragma once

#include <span>

namespace kestra {

// Most fractiles a spline variable may hold: as many as the model store accepts.
inline constexpr int SP1_MAX_FRACTILES = 328;
// Largest order and largest number of coefficients of a fitted spline.
inline constexpr int SPMORD = 10;
inline constexpr int SPMBAS = 110;
// Most computation parameters a fit can write: 2k + 4m + 1 for order k and m
// coefficients. The fit settles the order (4, or 5 when unimodal) and the
// number of coefficients itself, so this is the room that always holds them.
inline constexpr int SP1_MAX_CPAR = 2 * SPMORD + 4 * SPMBAS + 1;

// Computation parameters from the input vector pin (pin.size() is the number of
// input values). ncp: in the room in cp (at most cp.size() is used), out the
// number written. On too little room ierr is 1, the needed length is named in
// the message and cp and ncp are left as they were.
void SP1PAR(std::span<const double> pin, int& ncp, std::span<double> cp, int& ierr);

// Z with F(Z) = PHI(V).
void SP1VTZ(std::span<const double> cp, double v, double& z, int& ierr);
// V = PHI^-1(F(Z)); above the median from 1 - F (the spline with the
// coefficients 1 - c), which keeps the upper tail's digits.
void SP1ZTV(std::span<const double> cp, double z, double& v, int& ierr);
// By the option of DISDDI: 1 density into d1; 2 F into d2; 3 1 - F into d2;
// 4 density and F; 5 density and 1 - F; 6 ln density into d1 (ierr 1 where
// the density is 0); 7 and 8 as 1. 1 - F is the spline with the coefficients
// 1 - c, exact to rounding in the upper tail.
void SP1DDI(int iopt, std::span<const double> cp, double x, double& d1, double& d2, int& ierr);

// Inverse of the distribution function of order k with m coefficients c on
// knots t (m + k), density coefficients cd (m - 1), bounds zlow and zupp, at
// the standard normal value v: Newton on ln F (on ln(1 - F), the spline with
// the coefficients 1 - c, for v > 0) with a bisection fallback; from the
// point where the described stops hold (a relative match of 1e-12, a step
// below 1e-10 that stays in the bracket), steps go on until the point no
// longer moves, so that a fractile next to a bound is found to rounding.
void SP1CII(int k, int m, std::span<const double> t, std::span<const double> c, std::span<const double> cd,
            double zlow, double zupp, double v, double& z, int& ierr);

// Order, coefficient count and the 1-based positions in cp of the first knot
// and the first coefficient of the distribution function (iwhich 1) or the
// density (iwhich 2); any other iwhich leaves the outputs unchanged.
void SPLLOC(int iwhich, std::span<const double> cp, int& k, int& m, int& it, int& ic);

// Value at x of the spline of order k with m coefficients c on knots t; ipos
// is the interval hint (0 before the first evaluation of a series). ierr -888
// for k or m not above 0 or arrays shorter than m + k knots or m coefficients,
// otherwise the evaluation's status.
void SPLEVL(double x, int& ipos, double& val, int k, int m, std::span<const double> t,
            std::span<const double> c, int iown, int& ierr);

// Issues the message of a spline error code (mode 1 while computing the
// parameters, 2 while evaluating) at the default severity; code 0 issues
// nothing.
void SPLERR(int mode, int icode);

}  // namespace kestra
