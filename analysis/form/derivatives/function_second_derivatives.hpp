// Second derivatives of a function variable's coordinates with respect to two
// of its input values (its arguments), for the second-order parameter walk:
// D2FPFU prepares the increments, the current values and the first
// derivatives and hands them to D2FDSP, which chooses by the kind of function:
// formula and integration functions are differenced on the run's evaluator
// (SFGRD2), response surfaces are differentiated exactly (RSGRD2), library
// functions go through the function library's query (GRD2X1), which uses
// analytic second derivatives, differences of analytic first derivatives or
// differences of values, as the function declares.
//
// Layouts (1-based, coordinates fastest): the parameter list P with one
// increment per entry; lists 1 and 2 of input values that also stand in P;
// F(c, k) at c + n·(k - 1), the first derivative of coordinate c by P(k);
// S(c, i, j) at c + n·((i - 1) + m1·(j - 1)), d2 Z_c / dx_list1(i) dx_list2(j).
// ARGS are the function variable's argument values.
//
// The second difference (formulas, and library functions that give values
// only): with the first-order estimates F1(c, i) = Z0(c) + F(c, pos(list1(i)))
// hP and F2 likewise, and x moved by h1 in list1(i) and by h2 in list2(j) (by
// 2 h1 when both are the same input value), S = (f - F1 - F2 + Z0) / h1 / h2.
// It is the second derivative when the first derivatives are forward
// differences with the same increments, as the parameter derivatives give
// them.
//
// Status: 0 success; 1 a failed evaluation or query (reported, with the
// arguments printed); 2 work space exhausted. Work space is given back on
// every exit.
#pragma once

#include <span>

#include "analysis/derivatives/finite_difference_increments.hpp"

namespace kestra {

// RESULT (n x m1 x m2, n = COORDS.size()) := the second derivatives of
// function variable V's coordinates COORDS by LIST1 x LIST2. First V's input
// values are refreshed from Z (VAREFU). COMPUTEINCR: the increments of P from
// INCREMENT (CONTEXT, VZ passed on), else GIVENINCR. FIN: n x P.size() first
// derivatives. Every entry of LIST1 and LIST2 must stand in P (else status 1).
void D2FPFU(bool computeIncr, int context, VzRoutine vz, IncrementRoutine increment, int v,
            std::span<const int> coords, std::span<const int> p, std::span<const double> givenIncr,
            std::span<const int> list1, std::span<const int> list2, std::span<const double> vv,
            std::span<const double> z, std::span<const double> fin, std::span<double> result, int& status);

// The dispatch by V's sublibrary: formula (-999) and integration (-998)
// functions to SFGRD2, response surfaces (-997) to RSGRD2, all others to
// GRD2X1.
void D2FDSP(int v, std::span<const double> args, std::span<const int> coords, std::span<const int> p,
            std::span<const double> incr, std::span<const int> list1, std::span<const double> incr1,
            std::span<const int> list2, std::span<const double> incr2, std::span<const double> z0,
            std::span<const double> f, std::span<double> s, int& status);
// One coordinate, by the second difference on the run's evaluator.
void SFGRD2(int v, std::span<const double> args, std::span<const int> p, std::span<const double> incr,
            std::span<const int> list1, std::span<const double> incr1, std::span<const int> list2,
            std::span<const double> incr2, std::span<const double> z0, std::span<const double> f,
            std::span<double> s, int& status);
// One coordinate, from the surface's own second derivatives.
void RSGRD2(int v, std::span<const double> args, std::span<const int> p, std::span<const int> list1,
            std::span<const int> list2, std::span<const double> z0, std::span<const double> f,
            std::span<double> s, int& status);
// Through the function library, as its "FUNCGRAD" answer says: 2 one
// "D2FUNC" query; 1 differences of "DFUNC" answers in list 2; 0 the second
// difference of "FUNCVAL" answers.
void GRD2X1(int v, std::span<const double> args, std::span<const int> coords, std::span<const int> p,
            std::span<const double> incr, std::span<const int> list1, std::span<const double> incr1,
            std::span<const int> list2, std::span<const double> incr2, std::span<const double> z0,
            std::span<const double> f, std::span<double> s, int& status);

}  // namespace kestra
