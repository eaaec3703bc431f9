// What is done at a design point once it is found: the function variables
// evaluated once more there, told that the call is a design-point call
// (FUCADP), the linearisation point written into the result record (FSLIN),
// the sensitivities of the single event's beta (GBSENS, GBSENX) and the V
// point of a system component through the factors of its joint variables
// (SYUTOV).
//
// Status: 0 success, 1 failure, 2 work space exhausted.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace kestra {

// A search has found a design point only where its last point lies on the
// limit state: the optimisers' own tests can accept a point whose constraint
// they took as inactive, and a kink of g (a Maximum or Minimum in it) can
// stop them far from g = 0. True when the value there, g divided by its
// scale at the search's start, is not small (NaN included).
bool offLimitState(double scaledValue);
// Why such a search found no design point, G being g at its last point: the
// lines of the failure message, with what the user can do.
std::vector<std::string> offLimitStateLines(double g);

// KIND 1: the function variables of context 1 at the design point of the
// block, then (every kind) those of the system's linearisation points; the Z
// vectors are restored on every exit. Nothing when a single-event context
// exists and KIND is not 1. A failed function evaluation does not stop it.
// STATUS 0 or 2.
void FUCADP(int kind, int& status);

// The design-point call flag: true while FUCADP evaluates; it is the engine's
// flag (FNATDP/STFNDP), so library functions evaluated meanwhile receive the
// text "DESIGN POINT".
void STDPCF(bool value);
bool GTDPCF();

// The linearisation point of CONTEXT (1 single event, 4 generated
// distribution SUB, 2 point K of cut set CUT) into the result record. For a
// cut set, EVENTS are the NCOMP events active at point K and COMPONENTS the
// point at which each was first linearised; the variables stored are those of
// the events first linearised at K, with their X and V values at point K.
void FSLIN(int context, int sub, int cut, int k, int ncomp, std::span<const int> events,
           std::span<const int> components, int& status);

// DBETA (NSENS values) := d beta / dp of the parameters SENSLIST at the
// single event's design point. Nothing when NSENS is 0.
void GBSENS(int nsens, std::span<const int> senslist, std::span<double> dbeta, int& status);
// The same from the given design point, Z point, gradient and its norm.
void GBSENX(int n, int nz, int nsens, std::span<const int> senslist, std::span<const double> ustar,
            std::span<const double> z, std::span<const double> grad, double gradnorm, std::span<double> dbeta,
            int& status);

// V := U with the blocks of the listed joint variables (separate model
// records) replaced by their factor times the block, after their referenced
// input values are refreshed from Z.
// The block of joint variable VAR (separate model records) in V := its factor
// L times the block of U (only the lower triangle of L takes part); U and V
// are whole search-space points.
void jointFactorBlock(int var, std::span<const double> u, std::span<double> v);

void SYUTOV(int nvar, std::span<const int> vars, int n, std::span<const double> u, int nz,
            std::span<const double> z, std::span<double> v);

}  // namespace kestra
