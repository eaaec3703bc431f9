// The per-variable steps between the standard normal space V and the values Z
// that the calculation-sequence walkers call for every random variable (kinds
// 2, 3, 15), and the refresh of input values that refer to other variables.
// VAREFU and VZVAON, the members the main walk uses, are declared with the
// other walk steps in analysis/setup/variables/variable_steps.hpp.
//
// Direction flags: 1 V given, Z computed; 2 Z given, V computed. MODE 1: one
// flag for the whole variable; 2: one flag per coordinate. A missing flag
// counts as 1. V and Z start at the variable's first coordinate.
// Status: 0 success, 1 failed evaluation, 2 work space exhausted.
#pragma once

#include <span>

namespace kestra {

// The refresh of the global-event walk: PIPASS-linked input values are
// refreshed too, and the parameters recomputed only when a referenced value
// changed.
void GBREFU(int n, std::span<const double> z, int& status);
// VZVAON of the deterministic walk: a flag equal to MEAN (333) puts Z at the
// mean of a one-dimensional variable (V then follows from it) and V at 0 for
// a multi-dimensional one.
void DTVAON(int mode, std::span<int> flags, int n, std::span<double> v, std::span<double> z, int& status,
            int mean);
// VZVAON of the global-event walk: distribution warnings always pass.
void GBVZVA(int mode, std::span<const int> flags, int n, std::span<double> v, std::span<double> z,
            int& status);
// All M coordinates of joint variable N from V to Z through y = L·V.
void NTFVTZ(int n, int m, std::span<const double> v, std::span<double> z, int& status);
// Coordinates of joint variable N in the directions of FLAGS, in order 1 .. M:
// a coordinate with Z given gets V(k) = (y − Σ_{j<k} L(k,j)V(j)) / L(k,k).
void VZVAMD(int n, int m, std::span<const int> flags, std::span<double> v, std::span<double> z, int& status);
// One coordinate variable C (never a joint variable) between V and Z.
void VZVANF(int mode, std::span<const int> flags, int c, std::span<double> v, std::span<double> z,
            int& status);

}  // namespace kestra
