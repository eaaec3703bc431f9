// The method of a design-point search chosen by option, and its box of
// search-space bounds: single event (GBOPTI, GBOPBN), generated distribution
// (GDOPTI, GDOPBN) and the bounds of a system-component search (SYOPBN). The
// box starts as +-half-width in every coordinate; the bounded variables put
// their own bounds in (search_bounds.hpp).
//
// Status: 0 success, 1 failure, 2 work space exhausted, 11 interrupted (passed
// through unchanged by GBOPTI and GDOPTI).
#pragma once

#include <span>

namespace kestra {

// The single-event design point from START (N values): by "GBOPMT" 2 NLPQL,
// 3 RFCRC, 4 response surface, any other value SQP, inside the box of GBOPBN.
// On success DISTANCE = |USTAR|, VALUE and GRADIENT the scaled constraint's
// value and gradient at USTAR, MULTIPLIER its multiplier.
void GBOPTI(int n, std::span<double> start, std::span<double> ustar, double& distance, double& value,
            std::span<double> gradient, double& multiplier, int& status);
// LO, UP := the box of context 1 (half-width "GBUBND"). START is borrowed and
// comes back unchanged. STATUS 1 a failed conversion (the box keeps what was
// converted before it), 2.
void GBOPBN(int n, std::span<double> start, std::span<double> lo, std::span<double> up, int& status);

// The generated-distribution search of the number in GDSRCH: MODE 1 the
// target-sphere search (the value found goes to GDSRCH, scale 1), MODE 2 by
// "GDOPMT" 2 NLPQL, 3 RFCRC, other values SQP; any other MODE runs nothing
// (status 0, outputs untouched).
void GDOPTI(int mode, int n, std::span<double> start, std::span<double> ustar, double& distance,
            double& value, std::span<double> gradient, double& multiplier, int& status);
// The box of generated distribution GD (half-width "GDUBND").
void GDOPBN(int gd, int n, std::span<double> start, std::span<double> lo, std::span<double> up, int& status);

// The box of a system-component search of the NCOMP components EVENTS with
// FLAGS: half-width "SYUBND" (nested) or "USPBND" while the components are
// the model's events, the practically unbounded sqrt(largest-value limit)
// otherwise; the bounded variables of the components whose flag is below 1
// put their bounds in while the components are the model's events.
void SYOPBN(int ncomp, std::span<const int> events, std::span<const int> flags, int n,
            std::span<double> start, std::span<double> lo, std::span<double> up, int& status);

}  // namespace kestra
