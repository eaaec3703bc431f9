// Values of a generated distribution: a random variable defined by a nested
// model, whose value Z at fractile V is found by a design-point search in
// that model for the probability Φ(V) (analysis/evaluation/generated_search.hpp). Its
// own input values are handed down to the variables of its nested context
// first; an EXTREME count c (|c| ≥ 2) makes it the largest (c > 0) or the
// smallest (c < 0) of |c| independent copies, applied on the normal side.
//
// N is the generated distribution's number (1 .. number of them). Status: 0
// success, 1 failure, 2 work space exhausted.
#pragma once

#include <span>

namespace kestra {

// A: V given, find Z. B: Z given, find V (not together with A). C: DZDV :=
// dZ/dV. D: SENS (NS values) := the sensitivities to the parameters of LIST.
// With A and B false only the derivatives are delivered, at the V given.
void GDVALZ(int n, bool a, bool b, bool c, bool d, std::span<const double> inputs, int ns,
            std::span<const int> list, double& v, double& z, double& dzdv, std::span<double> sens,
            int& status);
void GDVTOZ(int n, std::span<const double> inputs, double v, double& z, int& status);
void GDZTOV(int n, std::span<const double> inputs, double& v, double z, int& status);
// Hands INPUTS down to the variables of context CODE (4) with sub-index N
// through their PIPASS lists; CHANGED when any value changed. A changed
// variable without other references has its parameters recomputed.
void GDPARU(int code, int n, std::span<const double> inputs, bool& changed, int& status);
// The EXTREME count of N (0 when none or |c| < 2).
int GDEXTR(int n);
// Sensitivities through the search's, scaled by its derivative value.
void GDSNSC(int n, int ns, std::span<const int> list, std::span<double> sens, int& status);
// dZ/dV as the last search recorded it.
void GDDZDV(int n, double& dzdv, int& status);

}  // namespace kestra
