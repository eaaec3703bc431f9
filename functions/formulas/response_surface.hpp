// Response-surface functions: the polynomial of constant, linear, square and
// cross terms whose coefficients are difference quotients of the approximated
// function at the approximation point, and its analytic value and derivatives
// (RSFEVAL). The fit (RSFFIT, surface_fitting.hpp) evaluates the approximated
// function, which may itself be a formula, so it sits above the formula
// evaluator, which evaluates surfaces.
//
// A surface is evaluated at x - x0, x0 the approximation point of each of its
// arguments, so that it reproduces the approximated function's value and
// derivatives at x0 (a quadratic exactly, wherever x0 lies).
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace kestra {

// A surface: NTERM triples (first argument, second argument, coefficient
// index; 0 for none), the coefficients, and per argument of the surface the
// approximation point.
struct RESPONSESURFACE {
  std::vector<int> terms;
  std::vector<double> coefs;
  std::vector<double> x0;
  int nterm() const { return static_cast<int>(terms.size()) / 3; }
};

// How each argument of the surface is differenced: 1 one-way, 2 two-way,
// 3 two-way with its square term; arguments in GROUPS (any method) get their
// square terms and the cross terms of every pair in the group.
struct SURFACEFIT {
  int sublib = 0;  // the approximated function
  int funcno = 0;
  int afnarg = 0;             // its number of arguments
  std::vector<int> argMap;    // per surface argument: the approximated function's argument (1-based)
  std::vector<int> methods;   // per surface argument
  std::vector<double> point;  // per approximated-function argument: approximation point
  std::vector<double> steps;  // per approximated-function argument: increment
  std::vector<std::vector<int>> groups;  // surface arguments (1-based) per group
};

// "FUNCVAL", "DFUNC" or "D2FUNC" of SURFACE at X (by argument number): the
// value, the first derivatives by LIST1, the second derivatives by the pairs
// of LIST2 (rows) and LIST3 (columns), column-major.
void RSFEVAL(const RESPONSESURFACE& surface, std::string_view option, std::span<const double> x,
             std::span<const int> list1, std::span<const int> list2, std::span<const int> list3,
             double& value, std::span<double> d1, std::span<double> d2, int& status);

// Where response-surface functions (-997) are read by record number.
void setSurfaceStore(std::function<bool(int record, RESPONSESURFACE& surface)> store);

// The current surface, loaded into the analysis work areas: NTERM term
// triples from integer position TERMS (term k's triple at TERMS + 3(k-1) ..
// TERMS + 3(k-1) + 2), and from real position COEFS the NTERM coefficients
// followed by the approximation points of its NARG arguments. PDSTRF sets it
// outside an analysis; an analysis sets it when it selects a function
// variable; STFRRF sets the term count to 0.
struct CURRENTSURFACE {
  int nterm = 0;
  int terms = 1;
  int coefs = 1;
  int narg = 0;
};
CURRENTSURFACE& currentSurface();

// Loads the surface of RSUFUNC record RECORD as the current surface, in stack
// order above what the work areas hold. STATUS 0; 1 when the work areas have
// no room (reported by the allocator; both areas back at their marks) or the
// record cannot be read (reported here); the term count is then 0.
void PDSTRF(int RECORD, int& STATUS);
// Releases the current surface (and everything allocated after it) and sets
// its term count to 0.
void STFRRF();
// RSFEVAL of the current surface.
void RSFEVAL(std::string_view option, std::span<const double> x, std::span<const int> list1,
             std::span<const int> list2, std::span<const int> list3, double& value, std::span<double> d1,
             std::span<double> d2, int& status);

}  // namespace kestra
