// The gamma function and its companions: Gamma(x), ln|Gamma(x)|, the Stirling
// correction term, the argument bounds of Gamma in double precision, ln|Gamma|
// with the sign of Gamma, 1/Gamma, the complete beta function and its
// logarithm, ln(1 + x) accurate near 0 and (e^x - 1)/x accurate near 0.
//
// Each function computes its constants (term counts, bounds) from the machine
// constants at its first call. Errors go through SETERR: a fatal one stops the
// program; a recoverable one, with recovery on, returns the substitute value
// noted below and leaves the error number set.
#pragma once

#include "numerics/special_functions/core_companions.hpp"

namespace kestra {

// Gamma(x). Fatal: x = 0 or a negative integer (error 4), Gamma(x) beyond the
// double range (error 3; x above 171.6243769563027, the true bound, which lies
// a little above the XMAX of D9GAML).
// Recoverable: x < XMIN underflows (error 2, returns 0); x so close to a
// negative integer that half the digits are lost (error 1, value kept).
double DGAMMA(double x);

// ln|Gamma(x)|. Fatal: |x| beyond D1(2)/ln D1(2) (error 2), x a negative integer
// (error 3). Recoverable: x close to a negative integer (error 1, value kept).
double DLNGAM(double x);

// lngam := ln|Gamma(x)| and sgngam := the sign of Gamma(x) (+1 or -1).
void SVLGAMSG(double x, double& lngam, double& sgngam);

// 1/Gamma(x); 0 at x = 0 and the negative integers. Recoverable errors raised
// inside are cleared before it returns; the recovery mode is restored.
double SVGAMREC(double x);

// The beta function B(a, b). Fatal: a <= 0 or b <= 0 (error 2). Recoverable:
// ln B below ln D1(1), B underflows (error 1, returns 0).
double DBETA(double a, double b);

// ln B(a, b). Fatal: min(a, b) <= 0 (error 1).
double DLBETA(double a, double b);

// ln(1 + x). Fatal: x <= -1 (error 2). Recoverable: x so close to -1 that half
// the digits are lost (error 1, value kept).
double DLNREL(double x);

// (e^x - 1)/x, 1 at x = 0.
double SVEXPM1X(double x);

}  // namespace kestra
