// The NLPQL method of the design-point search: per kind of search a driver
// that serves the requests of the reverse-communication optimiser NLPQLRC
// (optimisers/nlpql.hpp) with the kind's callback (kind_callbacks.hpp)
// until it converges or fails, keeps the best iterate seen, prints the
// progress (NLPPRT) by the debug level of the kind's context and returns the
// design point in the caller's layout.
//
// Kinds: the single event (GBNLOP, context 1, options "GBNL.."), the generated
// distribution (GDNLOP, context 4 for the distribution of GDSRCH, "GDNL..")
// and the system component (YNLPOP, context 2, "SYNL.." in a nested analysis,
// else "NLP..."; fixed settings while CMPMOD is 0).
//
// Every driver keeps its whole state (the optimiser's run record included) in
// the call, on the heap, so that a search of one kind may run inside an
// evaluation of another's.
//
// Status: 0 success (also after a failed run that ends at its best iterate
// when the best-point option is 1); 1 the run failed; 2 the heap cannot hold
// the run's state, or the callback's work space is exhausted; 11 the user
// interrupted an evaluation. On failure the outputs other than the status are
// not defined.
#pragma once

#include <span>

namespace kestra {

// Single-event driver, the argument list of every single-event method driver:
// N coordinates; START, the box LO .. UP; out USTAR, DISTANCE (|USTAR|), VALUE
// and GRADIENT (N) of the scaled constraint as the callback delivers them,
// MULTIPLIER; STATUS.
void GBNLOP(int n, std::span<const double> start, std::span<const double> lo, std::span<const double> up,
            std::span<double> ustar, double& distance, double& value, std::span<double> gradient,
            double& multiplier, int& status);

// Generated-distribution driver: the same arguments.
void GDNLOP(int n, std::span<const double> start, std::span<const double> lo, std::span<const double> up,
            std::span<double> ustar, double& distance, double& value, std::span<double> gradient,
            double& multiplier, int& status);

// System-component driver: NCOMP constraints, the first ME equalities; out
// VALUES (NCOMP), GRADIENTS (constraint l's in elements (l-1)·N + 1 .. l·N),
// ACTFLAGS (1 where the optimiser flagged the constraint active at USTAR) and
// MULTIPLIERS (NCOMP).
void YNLPOP(int n, int ncomp, int me, std::span<const double> start, std::span<const double> lo,
            std::span<const double> up, std::span<double> ustar, double& distance, std::span<double> values,
            std::span<double> gradients, std::span<int> actflags, std::span<double> multipliers, int& status);

}  // namespace kestra
