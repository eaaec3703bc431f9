// First-order parameter sensitivities at a design point that need no system
// machinery: d beta / dp of the single event (GBSPAR) is the derivative of
// the event variable's value at the fixed design point divided by |grad g|;
// a generated distribution's direction and sensitivities (GDSENX).
#pragma once

#include <span>

namespace kestra {

// The (variable, input value) pairs that stand for sensitivity parameter
// PARAM in context C: COUNT pairs from integer position P on (variable, then
// input value); COUNT 0 when the parameter has none there.
void SensitivityPairs(int c, int param, int& count, int& p);

// SENS (NPAR values) := for each parameter of PARAMS the sum over its
// (variable, input value) pairs in context 1 of dZ_event/dp / GRADNORM, at the
// U point USTAR (NU) and Z point Z (NZ). STATUS 0, 2, or the first failing
// derivative's status (the sensitivities before it stay).
void GBSPAR(int nu, int nz, int npar, std::span<const int> params, std::span<const double> ustar,
            std::span<const double> z, double gradnorm, std::span<double> sens, int& status);

// Generated distribution N: with WANTDIRECTION, DIRECTION (NV) := -GRADIENT /
// GNORM; then SENS (NSENS) := the sensitivities of its value to the parameters
// (GDSPAR). STATUS that of GDSPAR.
void GDSENX(int n, bool wantDirection, int nv, int nz, int nsens, std::span<const int> params,
            std::span<const double> ustar, std::span<const double> z, std::span<const double> gradient,
            double gnorm, std::span<double> direction, std::span<double> sens, int& status);

}  // namespace kestra
