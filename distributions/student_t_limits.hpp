// The Student-t distribution where its general formulas fail: many degrees
// of freedom, where it is the normal distribution with a Cornish-Fisher
// correction (the incomplete beta function of large shape loses precision
// there and its log-beta term overflows for the largest), and the far tails,
// where the incomplete beta function's argument underflows and its leading
// term is exact to rounding.
#pragma once

namespace kestra {

// True when the expansion in 1/dof is exact to rounding at a standard normal
// value (or a t value) of magnitude x.
bool studentNearNormal(double dof, double x);
// t = the Student-t fractile (mean 0) at the standard normal value v, and its
// inverse, by the expansion in 1/dof (valid where studentNearNormal holds).
double studentFromNormal(double dof, double v);
double normalFromStudent(double dof, double t);
// ln I_x(dof/2, 1/2) with x = 1/(1 + r^2), r = |t|/sqrt(dof), by its leading
// term: exact to rounding for r above 1e8 (and valid for r up to infinity as
// far as ln r is finite).
double studentLogTailFar(double dof, double lnR);
// ln r at which the tail of 2q = I_x(dof/2, 1/2) is reached by the leading
// term: the inverse of studentLogTailFar.
double studentFarLogR(double dof, double lnTwoQ);

}  // namespace kestra
