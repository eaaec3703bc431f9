// Points and limit-state gradients in the search space U of a design-point
// search. U is the context's V space itself (correlations live in the value
// transformations of the multi-dimensional variables), so a search point is
// copied into the search's V vector and the context's calculation sequence
// carries it to Z; the gradient in U is one column of dZ/dV per coordinate.
//
// The limit state of an event is g = s (Z_q - t): Z_q the value of the
// event's quantity, t its threshold and s the orientation factor (-1 for the
// relation code 3, else +1).
//
// Status: 0 success, 1 a failed evaluation, 2 work space exhausted, 11
// interrupted by the user (passed on, so that a search ends as interrupted
// instead of working on a stale Z point).
#pragma once

#include <span>
#include <string>

namespace kestra {

// Single event (context 1): U (nu values) into the search's V vector
// (GBCOMN), then Z of context 1 along the sequence SEQ (NSEQ variables).
void GBUTOZ(int nu, std::span<const double> u, int nseq, std::span<const int> seq, int& status);

// Generated distribution N (context 4, N): U into the search's V vector
// (GDSRCH), then Z of the generated distribution's context.
void GDUTOZ(int n, int nu, std::span<const double> u, int nseq, std::span<const int> seq, int& status);

// The limit-state value s (Z_q - t) of the global event at the current Z
// point of context 1 (the same value GBGRDU gives, so that the value-only
// and the gradient requests of a search describe one limit state).
void GBCNVL(double& g);

// Orientation factors (-1 for the relation code 3, else +1) and thresholds of
// the global event and of generated distribution N.
double GBSIGN();
double GDSIGN(int n);
double GBTHRS();
double GDTHRS(int n);

// The quantity (variable, coordinate) of generated distribution N.
void GTGDLP(int n, int& var, int& coord);

// Value and gradient in U of the global event's limit state at the current
// point V (the same as U) of context 1; VARS (NVAR variables) is context 1's
// calculation sequence. GRAD receives nu values. An allocation failure gives
// status 1 and a zero gradient; a failure of the derivative walk ends the
// gradient at once (the coordinates done so far stay, unscaled) and leaves G
// as it was.
void GBGRDU(int nvar, std::span<const int> vars, int nu, std::span<const double> v, double& g,
            std::span<double> grad, int& status);

// The same inside generated distribution N (context 4, N).
void GDGRDU(int n, int nvar, std::span<const int> vars, int nu, std::span<const double> v, double& g,
            std::span<double> grad, int& status);

// Values and gradients in U of the NE single events EVENTS of a system
// component at the current point V of context 2: G(j) the limit state of
// event j, GRAD its gradient in column j (nu x ne, by columns). STATE is the
// linearisation point of the cut set whose derivative store the walk uses;
// VARS (NVAR variables) the component's calculation sequence. Failures as
// GBGRDU's.
void YGRADU(int ne, std::span<const int> events, int state, int nvar, std::span<const int> vars, int nu,
            std::span<const double> v, std::span<double> g, std::span<double> grad, int& status);

// Debug print of a point's limit-state values and gradients through the
// debug-line writer: KIND 1 the global event, 2 a system component of NE
// single events EVENTS (G ne values, GRAD nu x ne by columns), 4 generated
// distribution N. STATUS 0, or 2 when the work space is exhausted.
void DBGGRA(int kind, int n, int ne, std::span<const int> events, int nu, std::span<const double> v,
            std::span<const double> g, std::span<const double> grad, int& status);

// The global event's name into TEXT, a fixed-width field (its size on entry
// is the length): blank when the global event has no name.
void GTGBNM(std::string& text);

}  // namespace kestra
