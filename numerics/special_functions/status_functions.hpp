// Special functions that report failure through a status code instead of
// SETERR, so that a caller can turn a bad argument into its own message: gamma,
// log-gamma, digamma, the error functions and the logarithm of the regularised
// incomplete beta function.
//
// Every member sets its status to 0 on entry; the codes are listed with each.
// No member stops the program for an argument it accepts: the routines of the
// reporting family that they reach (D9GAML, D9LGMC, DLBETA) report nothing
// within the ranges the members pass them.
#pragma once

#include "numerics/special_functions/core_companions.hpp"

namespace kestra {

// Gamma(x): 0 value; 1 x > XMAX, value 0; 2 x = 0, a negative integer, or
// |x| > 10 and so close to a negative integer that half the digits are lost,
// value 0; 3 a series or correction evaluation failed, value 0; 4 -10 <= x < -0.5
// close to a negative integer, value computed and returned. x < XMIN: 0, status 0.
double SVGAMMST(double x, int& status);

// ln|Gamma(x)|. |x| <= 10: the logarithm of what SVGAMMST returns (minus
// infinity when that is 0) with its status. |x| > 10: 0 value; 1 |x| too big,
// value 0; 2 x a negative integer, value 0; 3 x close to a negative integer,
// value 0.
double SVLGAMST(double x, int& status);

// psi(x): 0 value; 1 or 2 a series evaluation failed, value 0; 2 x = 0 or a
// negative integer, value 0; 3 -10 <= x < -0.5 close to a negative integer,
// value 0.
double SVPSIST(double x, int& status);

// erf(x): 0 value; 2 a series or erfc evaluation failed, value 0.
double SVERFST(double x, int& status);

// ln I_x(p, q) <= 0. The value 1 is a flag: probability 0, arguments outside
// the domain, or a sum outside [0, 1]; the value 0 is probability 1.
double SVIBETAQ(double x, double p, double q);

// The same, and status 1 when the arguments are outside the domain (x outside
// [0, 1], p <= 0, q <= 0, or any of them not a number), else 0.
double SVIBETAQ(double x, double p, double q, int& status);

}  // namespace kestra
