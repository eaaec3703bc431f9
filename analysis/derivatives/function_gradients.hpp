// Derivatives of a function variable's value with respect to some of its
// arguments, for the parameter derivatives of the variables: formulas of
// operators exactly through the operations' own derivatives and the
// library's "DFUNC" answers of the functions they call, other formulas
// (calls of formula functions or of library functions that give no
// derivatives, points where an operation has no finite derivative) by
// forward differences (SFGRAD), integrals by the Leibniz rule with forward
// differences inside the integral (IFGRAD), response surfaces analytically
// (RSGRAD), library functions analytically through the library's "DFUNC"
// answer or by forward differences, as its "FUNCGRAD" answer says (GRADX1).
// The caller gives the values at the unperturbed point (F0) and one increment
// per requested argument (analysis/derivatives/finite_difference_increments.hpp).
//
// Common arguments: N the function variable; X its argument values (NA =
// X's size); LC the wanted coordinates (library functions; the other kinds
// have coordinate 1); LREQ the argument numbers to differentiate by (1-based);
// DX one increment per requested argument (DX(i) belongs to LREQ(i)); F0 one
// value per wanted coordinate. G(j + NC·(i - 1)) (1-based) receives the
// derivative of coordinate LC(j) by argument LREQ(i), the layout of the
// library's "DFUNC" answer; the one-coordinate kinds write G(i).
//
// An increment that is 0 or no finite number is never divided by: the
// differencing members refuse it with a message and status 1 before they
// evaluate anything.
//
// Status: 0 success, 1 failed evaluation (reported), 2 work space exhausted
// (the allocator reports; G not written). Library functions keep the
// derivatives already computed for earlier arguments when a later one fails.
#pragma once

#include <span>

#include "functions/formulas/formula_evaluation.hpp"

namespace kestra {

// The derivatives of formula variable N's value at X by the arguments LREQ
// into G, exactly, where its function is a formula of operators and of calls
// of library functions that give their derivatives (PreparedFormula) whose
// value at X is F0 and whose operations have finite derivatives there; FORMULA is then
// ready for the derivatives at other points. False otherwise (G not
// meaningful): a caller differencing the values keeps its differences.
bool exactFormulaGradient(int n, std::span<const double> x, std::span<const int> lreq, double f0,
                          PreparedFormula& formula, std::span<double> g);

// Dispatches on N's sublibrary code: -999 SFGRAD, -998 IFGRAD, -997 RSGRAD,
// any other GRADX1.
void FNGRAD(int n, std::span<const double> x, std::span<const int> lc, std::span<const int> lreq,
            std::span<const double> dx, std::span<const double> f0, std::span<double> g, int& status);
void SFGRAD(int n, std::span<const double> x, std::span<const int> lreq, std::span<const double> dx,
            std::span<const double> f0, std::span<double> g, int& status);
void IFGRAD(int n, std::span<const double> x, std::span<const int> lreq, std::span<const double> dx,
            std::span<const double> f0, std::span<double> g, int& status);
void RSGRAD(int n, std::span<const double> x, std::span<const int> lreq, std::span<const double> f0,
            std::span<double> g, int& status);
void GRADX1(int n, std::span<const double> x, std::span<const int> lc, std::span<const int> lreq,
            std::span<const double> dx, std::span<const double> f0, std::span<double> g, int& status);

// With a point dealer installed (analysis/evaluation/point_blocks.hpp): the
// forward-difference points of library function variable N at arguments X
// for the coordinates LC, one per requested argument LREQ(i) with increment
// DX(i), dealt out as one block before GRADX1 asks for them one argument at
// a time (the derivative walks ask for one argument per call). GRADX1 takes
// a point's values from the block when its variable, arguments, coordinates,
// argument and increment are those dealt, and calls the library itself
// otherwise, or when the call elsewhere flagged an error (so that the error
// is reported as always). Nothing happens without a dealer, or when the
// library gives N's derivatives itself.
// The call of a dealt forward-difference point where it is evaluated: library
// function variable N's FUNCVAL call at ARGS for the coordinates LC with a
// blank text, GRADX1's call, into VALUES and FLAGS (one per coordinate).
void libraryDifferencePoint(int n, std::span<const int> lc, std::span<const double> args,
                            std::span<double> values, std::span<int> flags);
void dealLibraryDifferences(int n, std::span<const double> x, std::span<const int> lc,
                            std::span<const int> lreq, std::span<const double> dx);

}  // namespace kestra
