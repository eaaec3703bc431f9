// The value of a generated distribution by the first-order method: the
// cumulative probability of a value z of the distribution's function f is
// Phi(v), v the signed reliability index of the event f <= z. GDSVZV answers
// one question per call for generated distribution n (the normal score v
// given and z sought, or z given and v sought), keeps the design point, the
// linearisation point, the Z values, the gradient and its norm dz/dv in the
// distribution's state block (the engine's GDSTAB, read through GDGTVEC1 ..
// GDGTVEC4 and GDFRVAL of analysis/evaluation/generated_search.hpp), from which
// GDSENS gives the sensitivities.
//
// Status 0 success, 1 a failed evaluation or search (also after an
// interruption), 2 work space exhausted.
#pragma once

#include <span>

namespace kestra {

// GIVENSCORE true: z := the fractile of Phi(V); false: V := the normal score
// of Z. The output of the other kind is left unchanged; a failed call leaves
// the state block as it was.
void GDSVZV(int n, bool givenScore, double& v, double& z, int& status);

// Start point START (NV doubles) and constraint scale (the square root of the
// gradient norm at the users' start point) of a search of KIND (1 or 2) for
// generated distribution N; kind 1 moves the start to the sphere of radius
// |V| along the gradient. A zero gradient fails with a message (status 1).
void GDSTRT(int kind, int n, double v, int nv, std::span<double> start, double& scale, int& status);

// The users' start point of generated distribution N in V (NV doubles): the
// starting-point entries of its distribution variables transformed to V; the
// context's Z values take the start values when that succeeded.
void GDSTPT(int n, int nv, std::span<double> u0, int& status);

// The linearisation point LP of the design point USTAR (NV doubles each):
// each separate-record variable's block mapped through its factor.
void GDUTOV(int n, int nv, std::span<const double> ustar, std::span<double> lp);

// Sensitivities of the last search of N: the direction (NV doubles) when
// WANTDIRECTION, and the NSENS sensitivities to the parameters PARAMETERS.
void GDSENS(int n, bool wantDirection, int nsens, std::span<const int> parameters,
            std::span<double> direction, std::span<double> sensitivities, int& status);

}  // namespace kestra
