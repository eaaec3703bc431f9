// The incomplete gamma functions: gamma(a, x) = int_0^x e^-t t^(a-1) dt,
// Gamma(a, x) = int_x^inf e^-t t^(a-1) dt, Tricomi's gamma*(a, x) =
// x^-a gamma(a, x)/Gamma(a) continued analytically to a <= 0, and their four
// auxiliary evaluations (two continued fractions, two Taylor series).
//
// Errors go through SETERR as in the gamma functions. Where an exponent falls
// below ln D1(1), the pending error number is cleared before the result
// underflows quietly to 0; a result beyond the double range is infinity,
// quietly too. Every call finishes in bounded time: where the continued
// fractions would need more than their 200 or 300 terms (large a next to x),
// the regularised ratios come from the incomplete beta function's
// expansions. An argument that is not a number fails its range test (DGAMI)
// or gives NaN (a of DGAMIC and DGAMIT); x = infinity gives the limit.
#pragma once

namespace kestra {

// gamma(a, x) for a > 0, x >= 0. Fatal: a <= 0 (error 1), x < 0 (error 2).
double DGAMI(double a, double x);

// Gamma(a, x) for x >= 0 and any a (a > 0 when x = 0). Fatal: x < 0 (error 2),
// x = 0 with a <= 0 (error 3). Recoverable: result below half precision
// (error 1, value kept). A value beyond the double range is +-infinity (the
// floating-point overflow raised), never NaN.
double DGAMIC(double a, double x);

// gamma*(a, x) for x >= 0. Fatal: x < 0 (error 2). Recoverable: result below
// half precision (error 1, value kept).
double DGAMIT(double a, double x);

// ln Gamma(a, x) for large x by a continued fraction; ALX = ln x.
double D9LGIC(double a, double x, double ALX);

// ln gamma*(a, x) for 0 < x <= a by a continued fraction; ALGAP1 = ln Gamma(a + 1).
// Where the fraction does not settle in 200 terms (large a a little above x),
// from ln P(a, x) instead. Fatal: x <= 0 or x > a (error 2). Recoverable:
// result below half precision (error 1, value kept).
double D9LGIT(double a, double x, double ALGAP1);

// gamma*(a, x) for small x by a Taylor series; ALGAP1 = ln|Gamma(a + 1)|,
// SGNGAM its sign, ALX = ln x.
double D9GMIT(double a, double x, double ALGAP1, double SGNGAM, double ALX);

// Gamma(a, x) for a at or near a negative integer (or 0) and small x; ALX = ln x.
double D9GMIC(double a, double x, double ALX);

}  // namespace kestra
