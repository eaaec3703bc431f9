// A zero of a function of one variable in a bracketing interval, by Brent's
// method (bisection, secant and inverse quadratic interpolation).
#pragma once

#include <functional>

namespace kestra {

// The abscissa of a zero of F between AX and BX to within 4 D1(4)|x| + TOL.
// The caller brackets the zero (F(AX) and F(BX) of opposite signs, or one of
// them 0); nothing checks it, and there is no iteration limit. F is evaluated
// at AX first, then at BX.
double SVROOTBR(double AX, double BX, const std::function<double(double)>& F, double TOL);

}  // namespace kestra
