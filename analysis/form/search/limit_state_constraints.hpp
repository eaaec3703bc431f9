// The constraint of every design-point search: the limit state g at a point
// u of the search space and its gradient in u, analytically through the
// transformation chain (search_space_points.hpp) or by finite differences,
// for the single event and the generated distribution, and the choice
// between the two ways by the kind's gradient option.
//
// Gradient options ("GBGRAD", "GDGRAD", "SYGRAD" or "IGRAD"): 1 analytic, 2
// forward differences, anything else central differences, with the kind's
// increment "UINC1" ("GBUIC1", "GDUIC1", "SYUIC1" or "UINC1").
//
// Status: 0 success, 1 a failed evaluation, 2 work space exhausted, 11
// interrupted by the user (passed on unchanged by every routine here).
#pragma once

#include <span>

namespace kestra {

// Single event: GBCNST when the gradient option is 1, else GBCNSTW.
void GBOPSL(bool value, bool gradient, int n, std::span<const double> u, double& g, std::span<double> grad,
            int& status);

// Single event, analytic: resets the stored derivatives of context 1, copies
// u into context 1's V values, carries it to Z and evaluates what is wanted.
void GBCNST(bool value, bool gradient, int n, std::span<const double> u, double& g, std::span<double> grad,
            int& status);

// Single event by finite differences with gradient option OPTION. With
// forward differences the value at u is the one in G (computed here when the
// value is wanted, else the caller's). The first failed evaluation ends the
// loop; the gradient elements from there on keep the caller's values.
void GBCNSTW(int option, bool value, bool gradient, std::span<const double> u, int n, double& g,
             std::span<double> grad, int& status);

// The single-event limit-state value at x + t d (no reset of the stored
// derivatives, context 1's V values untouched).
void GBCONF(int n, std::span<const double> x, std::span<const double> d, double t, double& g, int& status);

// Generated distribution GD: GCNSTR when the gradient option is 1, else
// GCNSTRW.
void GDOPSL(int gd, bool value, bool gradient, int n, std::span<const double> u, double& g,
            std::span<double> grad, int& status);
void GCNSTR(int gd, bool value, bool gradient, int n, std::span<const double> u, double& g,
            std::span<double> grad, int& status);
void GCNSTRW(int gd, int option, bool value, bool gradient, std::span<const double> u, int n, double& g,
             std::span<double> grad, int& status);

// The function value of generated distribution GD at the current Z point of
// its context, times its orientation factor.
void GDCNVL(int gd, double& g);

// The gradient option of search kind KIND (1 single event, 2 system
// component, 4 generated distribution); 0 for any other kind.
int GTGRADOP(int kind);

// Whether every quantity of the calculation sequence of context CONTEXT
// (generated distribution SUB) is evaluated by itself: constants, random
// variables with a distribution and functions (and a generated
// distribution's own probability variable). A generated distribution or
// a probability variable runs a search of its own, which writes its results
// into the model file, and so is evaluated only by the program's own
// process.
bool evaluatedByItself(int context, int sub);

// Whether the global event's values at points of a nested analysis's outer
// search may be taken anywhere in any order: an evaluation shows the user
// nothing (no debug lines or points of the global event, the inner analyses
// or the generated distributions), and its value does not depend on the
// point evaluated before it (an inner search that starts from its previous
// solution, or a crossing rate, whose analysis keeps its own state from
// point to point).
bool globalPointsIndependent();

// A perturbed point of GCNSTRW evaluated by a process that evaluates points
// for another (PointKind::kGeneratedValue): the value that GCNSTR gives
// there, into OUT[0].
void generatedValueAt(std::span<const double> in, std::span<double> out, int& status);

}  // namespace kestra
