// The statistics of a distribution simulation: the derivatives of the top
// quantities with respect to the selected parameters at a fixed sample point,
// their running sums, and at the end of a run the sample moments (mean,
// standard deviation, skewness, kurtosis) with their parameter sensitivities,
// the printed summary and the stored result ("MCS DIST" or "LHS DIST").
//
// The derivative of a moment comes from the sample itself: the simulated point
// in standard normal space is held fixed and only the model's parameters move,
// so d(moment)/d(parameter) follows from sums of powers of the values times the
// derivatives of the values.
//
// Layouts (1-based numbers as the stored result keeps them):
// - the sample store holds nq rows and one column per counted simulation:
//   value q of simulation c at (c - 1) nq + q - 1;
// - the sensitivity sums S0..S3 and the moment sensitivities are matrices of
//   npar rows and nq columns: (r, q) at (q - 1) npar + r - 1.
// Per quantity q: x a value, y = (x - shift(q)) / scale(q) its stored form,
// dy = (dx/dp) / scale(q); S0 = sum of dy, S1 = sum of y dy, S2 = sum of y^2 dy,
// S3 = sum of y^3 dy.
//
// Letters choose the moments: M mean, S standard deviation, W skewness, P
// kurtosis, E excess kurtosis (used only when P is absent).
//
// Statuses: 0 success, 1 a failed evaluation, 2 exhausted work space, 11
// interruption by the user; the moment routines 1 to 4 when the count cannot
// support the mean, deviation, skewness or kurtosis asked for, 5 when no known
// letter is given.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// The top values of the distribution analysed at the standard normal POINT,
// the system context's variables evaluated along SEQUENCE: SYFCTU when NQ is
// 1, SYVECU otherwise. For a conditioned event the values are the event's own
// (its second value) and CONDITION the condition's value (negative when it
// occurs); for other events CONDITION is -1. STATUS as SYFCTU (set here, 0 on
// success). SYSTEM, when given, stands for SYFCTU along SEQUENCE.
class PlannedSystemFunction;
void topValues(std::span<double> point, std::span<const int> sequence, int nq, bool conditioned,
               std::span<double> values, double& condition, int& status,
               PlannedSystemFunction* system = nullptr);

// Forward-difference derivatives of the NQ top values VALUES (as evaluated at
// POINT, NV standard normal coordinates) with respect to every selected
// parameter into DERIVATIVES (npar x nq, cleared first). Each (variable,
// parameter) pair of the calculation sequence that is selected for
// sensitivity is moved by its increment (GTPINC) with the point fixed; the
// system context's Z values and the parameters are put back after every step,
// also when the step fails or is interrupted. A parameter selected through
// several pairs gets the sum of the pairs' derivatives (the total derivative).
// An increment that cannot be formed ends the computation with status 0, the
// derivatives not yet formed staying 0. STATUS 0, 1, 2, 11, or the non-zero
// status of PARSTO or PARSET.
void DSYADP(int npar, int nv, std::span<double> point, std::span<const double> values, int nq,
            std::span<double> derivatives, int& status);

// One simulation's contribution to the sums: nothing when NPAR < 1; otherwise
// DSYADP, and for every quantity whose value is defined (not UNDEFI) and every
// parameter with a non-zero derivative the four sums grow as above. STATUS 2
// when the derivative matrix cannot be had, otherwise DSYADP's.
void MCDSNS(int nv, std::span<double> point, int npar, int nq, std::span<const double> values,
            std::span<const double> shift, std::span<const double> scale, std::span<double> s0,
            std::span<double> s1, std::span<double> s2, std::span<double> s3, int& status);

// MCDSNS with the derivatives D (npar x nq, as DSYADP forms them) given: the
// four sums grow as MCDSNS makes them grow.
void addSensitivitySums(int npar, int nq, std::span<const double> values, std::span<const double> d,
                        std::span<const double> shift, std::span<const double> scale, std::span<double> s0,
                        std::span<double> s1, std::span<double> s2, std::span<double> s3);

// The end of a run of DONE simulations, COUNT of them counted: moments per
// quantity into MEAN, SD, SKEW, KURT (UNDEFI where the count cannot support
// them), the moment sensitivities (npar x nq each; UNDEFI where the moment is
// undefined), the summary printed, the stored values turned back into the
// quantities' units, the sorted sample formed and the result stored (RSSIMD).
// Nothing when DONE < 1; with COUNT 0 no moment is formed and nothing is
// printed, but the result is stored. STATUS 0, 1 (the store failed), 2
// (memory for the sorted sample).
void MCDSTA(int done, int count, std::span<double> samples, int npar, int nq, std::span<const double> s0,
            std::span<const double> s1, std::span<const double> s2, std::span<const double> s3,
            std::span<const double> shift, std::span<const double> scale, std::span<double> mean,
            std::span<double> sd, std::span<double> skew, std::span<double> kurt, std::span<double> sensMean,
            std::span<double> sensSd, std::span<double> sensSkew, std::span<double> sensKurt, int& status);

// The moments chosen by LETTERS of row Q (1-based) of STORE (NQ rows, N
// columns): mean sum(x/n); standard deviation sqrt(sum (x-m)^2 / (n-1));
// skewness n/(n-2) sum(z^3/(n-1)); kurtosis n(n+1)/((n-2)(n-3)) sum(z^4/(n-1))
// minus 3(3n-5)/((n-2)(n-3)) (P) or 3(n-1)^2/((n-2)(n-3)) (E), z = (x-m)/s.
// A moment needed by a later one is formed all the same. The moments the
// count supports are formed even when a later one cannot be; STATUS names the
// first that cannot (1 to 4), 5 when LETTERS holds none of M, S, W, P, E.
void MCDSMO(std::string_view letters, int n, int nq, std::span<const double> store, int q, double& mean,
            double& sd, double& skew, double& kurt, int& status);

// The moment sensitivities of one quantity: for every parameter r, MCDMDS on
// the scaled moments and the sums of column r, then the mean and deviation
// derivatives times SCALE. Nothing when N < 1 or NPAR < 1. Derivatives of
// moments the count cannot support are UNDEFI.
void MCDMOM(int n, int npar, double scale, double mean, double sd, double skew, double kurt,
            std::span<const double> s0, std::span<const double> s1, std::span<const double> s2,
            std::span<const double> s3, std::span<double> dMean, std::span<double> dSd,
            std::span<double> dSkew, std::span<double> dKurt);

// The exact derivatives of MCDSMO's estimators when every value moves by its
// derivative, from the moments m, s, g, k and one parameter's sums. Statuses
// as MCDSMO; the outputs whose moment the count cannot support are not
// written.
void MCDMDS(std::string_view letters, int n, double mean, double sd, double skew, double kurt, double s0,
            double s1, double s2, double s3, double& dMean, double& dSd, double& dSkew, double& dKurt,
            int& status);

}  // namespace kestra
