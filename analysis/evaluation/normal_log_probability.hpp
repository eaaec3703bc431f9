// The standard normal distribution carried as natural logarithms, for
// probabilities far below the range of the doubles (beta = 40 gives about
// 1e-350) and for probabilities so close to 1 that only their complement
// matters. Every system and second-order routine that needs PHI, its inverse,
// the density, or sums and exponentials of log-probabilities goes through
// these.
//
// They never fail and never overflow: at their limits they saturate to fixed
// values taken from the numeric limits of the analysis (NUMLIM, set by
// MCHINI at initialisation; work_areas/numeric_limits.hpp).
//
// The selector: below 2 the distribution function is the Abramowitz and
// Stegun 26.2.17 polynomial (YLNPHA), otherwise the accurate distribution
// function of the distribution library; for the density 1 selects the
// density consistent with the polynomial (YLNDPA), anything else the exact
// density.
#pragma once

namespace kestra {

// ln PHI(x). Beyond the square root of the largest-value limit: -0.5 times
// that limit below, 0 above.
double YLNPHI(double x, int selector);

// PHI(x): exactly 0 at or below minus the normal cut-off, 0.5 for |x| below
// eps, 1 above 7.5.
double YPHIAC(double x);

// ln PHI(x) by the polynomial approximation.
double YLNPHA(double x);

// ln phi(x): selector 1 the density of the approximation (YLNDPA), else the
// exact density.
double YLNQPD(double x, int selector);

// ln of minus the derivative of the approximated upper tail at |x|, so that
// values and slopes with selector 1 agree.
double YLNDPA(double x);

// x with ln PHI(x) = a (at most 4 Newton steps on YLNPHI with the same
// selector). Below -0.5 times the largest-value limit: minus its square root;
// a = 0 counts as a probability just below 1.
double YLNPIN(double a, int selector);

// Start value of YLNPIN for a log-probability L not above ln 0.5 (Abramowitz
// and Stegun 26.2.23).
double YLNPIS(double l);

// 1 - e^a with flag 1 for |a| <= 0.4 (by its series, so no cancellation),
// else e^a with flag 0.
double YEXPCM(double a, int& flag);

// e^a: 0 below the logarithm of the smallest-value limit, at most the
// largest-value limit.
double YEXPSF(double a);

// ln(1 - x), by its series for |x| < 0.1.
double YLN1MX(double x);

// ln |sa e^a + sb e^b| for signs sa, sb of +1 or -1; the sign of the sum goes
// to SIGN. An exact cancellation gives minus the largest-value limit (the
// representation of ln 0) with sign +1.
double YLNSUM(double a, double b, double sa, double sb, double& sign);

}  // namespace kestra
