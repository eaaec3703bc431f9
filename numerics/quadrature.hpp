// Adaptive quadrature by cautious adaptive Romberg extrapolation (CADRE): the
// interval is split until, on each subinterval, the Romberg table shows
// regular behaviour (h^2 convergence, a jump, an x^alpha singularity, a
// straight line) and the extrapolated value meets its share of the tolerance.
// An h^2-extrapolated value is accepted only when five-point Gauss rules on
// the same subinterval (one to every eight panels) agree with it within that
// share, and a singular extrapolation only when they do not grossly disagree:
// the Romberg rows see the integrand at binary fractions only, where an
// oscillation in step with them looks smooth, or singular. A run whose
// relative goals were taken from running estimates far larger than the
// integral found (parts that cancel) is repeated with an absolute goal.
//
// The work storage is static: one quadrature at a time, and the integrand must
// not itself call SVQADROM.
#pragma once

#include <functional>

namespace kestra {

// The integral of F from A to B (B < A gives the negative of the integral from
// B to A), aiming at |error| <= max(AERR, RERR |integral|). ERROR is the
// estimated absolute error. IER: 0 success; 65 one or more singularities were
// handled; 66 some subinterval was accepted only because its error estimate
// was small (noise); 131 the value store (2049 values) ran out; 132 a
// subinterval became too short or 30 levels of subdivision are pending, or
// the result did not settle within the tolerance of itself, or is not a
// number (a NaN never comes with a code below 128); 133
// RERR outside [0, 0.1], or AERR = 0 with RERR too small for the arithmetic
// (result 0). After 131 and 132 the result is the best estimate at hand and
// ERROR covers the accepted subintervals only.
double SVQADROM(const std::function<double(double)>& F, double A, double B, double AERR, double RERR,
                double& ERROR, int& IER);

}  // namespace kestra
