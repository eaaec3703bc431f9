// The spline fit of fractiles: a B-spline distribution function F on
// [lower, upper] (cubic, or quartic for a unimodal density) whose coefficients
// minimise the weighted squared misfit at the user's fractiles subject to
// linear constraints that make F a distribution function and give its density
// the requested shape; plus the spline descriptor and the evaluation of a
// spline and of its basis.
//
// Splines here have k-fold end knots: t(0) = ... = t(k-1) = lower and
// t(m) = ... = t(m+k-1) = upper, so S(lower) = c(0) and S(upper) = c(m-1).
// Knot and coefficient indices are counted from 0 as in the formulas; the
// interval hint IPOS is the index i of the knot interval t(i) <= x < t(i+1).
//
// Status codes (last argument): 0 success; -1 top-point method not 1 to 4;
// -2 / -3 left / right inflection code not 1 to 3; -4 degrees of freedom out
// of range (also an end condition other than 0, 1, 2, or no fractiles);
// -5 shape parameter below 0; -6 fractiles not strictly increasing; -8 a
// weight not above 0; -9 a top point not strictly between the bounds; -10 no
// feasible fit (the constraints are inconsistent); -11 the solver's accuracy
// was insufficient; -13 unimodal fit with an end condition other than 1;
// -70 / -71 / -72 first fractile not above the lower bound and / or last not
// below the upper bound; -888 an invalid spline; -999 memory exhausted.
#pragma once

#include <memory>
#include <span>
#include <vector>

namespace kestra {

// The spline descriptor: order k, m coefficients, m + k knots (owned), the
// coefficients when it owns them (ownership flag 1), none otherwise (flag 0).
struct SPLOBJ {
  int order = 0;
  int ncoef = 0;
  std::vector<double> knots;
  std::vector<double> coefs;
  int own = 0;
};
using SplineHandle = std::unique_ptr<SPLOBJ>;

// New descriptor with copies of the m + k knots t and, when icopy is not 0, of
// the m coefficients c (ownership flag icopy != 0). Null when memory runs out or
// the arrays are shorter than m + k knots (m coefficients when copied).
SplineHandle SPNEW(int m, int k, std::span<const double> t, std::span<const double> c, int icopy);
// Releases the descriptor (the handle becomes null).
void SPFREE(SplineHandle& s);

// The fit of the distribution function to fractiles x (strictly increasing),
// probabilities p and weights w (n = x.size(); p and w hold n values each). TOP
// and SHAPE are written back by the unimodal fit. On success f and dens hold
// F (order k, m coefficients) and its density (order k - 1, m - 1
// coefficients, knots t(1) .. t(m+k-2)); on failure both are null.
void SPFIT1(std::span<const double> x, std::span<const double> p, std::span<const double> w, double zlow,
            double zupp, double total, int m, int iend, int iuni, int itop, double& top, double& shape,
            int ileft, int iright, int iinfl, double& rss, SplineHandle& f, SplineHandle& dens, int& ierr);

// Descriptors with the knots of a cubic (m coefficients) or a quartic spline
// with the top point among its knots (m or m - 1 coefficients), no coefficients.
void SPKNT4(std::span<const double> x, double zlow, double zupp, SplineHandle& s, int m, int& ierr);
void SPKNT5(std::span<const double> x, double zlow, double zupp, double top, SplineHandle& s, int m,
            int& ierr);

// Normal equations of the weighted least-squares misfit: c (m by m,
// column-major) and d (m), so that ½cᵀCc + dᵀc is ½RSS less a constant.
void SPLSQM(std::span<const double> x, std::span<const double> p, std::span<const double> w, const SPLOBJ& s,
            std::vector<double>& c, std::vector<double>& d, int& ierr);

// Constraint rows (mc rows of m values, row after row), right-hand sides and
// the number meq of leading equalities: the standard constraints for end
// condition iend, and the unimodal ones.
void SPCON1(int m, double total, int iend, const SPLOBJ& s, std::vector<double>& a, std::vector<double>& b,
            int& mc, int& meq, int& ierr);
void SPCONU(std::vector<double>& a, std::vector<double>& b, int& mc, int& meq, const SPLOBJ& s, double top,
            double shape, int ileft, int iright, int iinfl, int& ierr);

// The top point (mode) of a fitted cubic by method 1, 2 or 3.
void SPTOPP(const SPLOBJ& s, int itop, double& top, int& ierr);

// The k B-splines that are non-zero at x into vals[0..k-1] (B(i-k+1) .. B(i)
// for the interval i returned in ipos); all zero outside the domain.
void SPBASV(double x, int& ipos, std::span<double> vals, const SPLOBJ& s);
void SPBASV(double x, int& ipos, std::span<double> vals, int k, int m, std::span<const double> t);

// S(x); 0 outside the domain, c(m-1) at the right end.
void SPVAL(double x, int& ipos, double& val, const SPLOBJ& s, int& ierr);
// The same on plain arrays (t: m + k knots, c: m coefficients).
void SPVAL(double x, int& ipos, double& val, int k, int m, std::span<const double> t,
           std::span<const double> c, int& ierr);

}  // namespace kestra
