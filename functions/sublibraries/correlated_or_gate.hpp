// The reliability index of the OR gate of N events of index B that are
// equally correlated with correlation rho, by the one-factor integral, with
// the root finder and the Romberg integrator it uses.
#pragma once

#include <functional>

namespace kestra {

// The integrand record: N, B, rho, the log scale L0 and the mode word.
struct PLCREC {
  double n = 0;
  double b = 0;
  double rho = 0;
  double l0 = 0;
  double mode = 0;
};

using PlcFunction = std::function<double(double, const PLCREC&)>;

// The index F of the OR gate; N > 0 and 0 <= rho <= 1 (the caller refuses
// other arguments: a negative correlation has no one-factor form).
void PLCORO(double N, double B, double rho, double& F);

// Minus the derivative of the log of the safe integrand: its root is the peak.
double PLCMOD(double u, const PLCREC& rec);

// The integrand in the form the record's mode word asks for.
double PLCINT(double u, const PLCREC& rec);

// A root of f between a and b (f(a), f(b) of opposite signs), by Brent's
// method in the zeroin form.
double PLZERO(double a, double b, const PlcFunction& f, double tol, const PLCREC& rec);

// The integral of f from a to b by Romberg extrapolation of trapezoid and
// midpoint sums; err receives the relative error estimate of the result.
double PLROMB(double a, double b, double tol, int levels, double& err, const PlcFunction& f,
              const PLCREC& rec);

}  // namespace kestra
