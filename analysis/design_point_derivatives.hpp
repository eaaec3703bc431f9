// Parameter derivatives that the design-point search owns and the system
// linearisation (SYDZPO) calls: those of a correlation group's joint variable
// (NTFZVP) and of the time-derivative variables of a continuous process
// (TMZDTP for kind 9, TMGDTP for kind 10), and the matrix of ones of the
// combined time derivative (TMSETONE).
//
// What these do now: TMSETONE is complete. NTFZVP, TMZDTP and TMGDTP report
// that the derivative is not available in this version (a message naming
// the variable, severity 2) and fail with status 1, leaving their outputs
// unwritten, so a linearisation that needs them stops instead of using
// values that were never computed. The design-point search replaces them
// without a change to their callers.
#pragma once

#include <span>

namespace kestra {

// Joint variable N of dimension D: J (D x D, by columns) := dZ/dV when WANTV,
// DP (D x NP) := dZ/dP for the input values PLIST (coefficients first).
// STATUS 0, 1 a derivative failed, 2 work space exhausted.
void NTFZVP(int n, int d, bool wantV, std::span<const int> plist, std::span<const double> cpar,
            std::span<const double> v, std::span<const double> z, std::span<double> jac, std::span<double> dp,
            int& status);
// Time-derivative variable N (kind 9 / 10) of dimension D: RESULT (D x NQ)
// := its derivatives by the input values LIST. STATUS as NTFZVP.
void TMZDTP(int n, int d, std::span<const int> list, std::span<const double> x, std::span<const double> v,
            std::span<const double> z, std::span<double> result, int& status);
void TMGDTP(int n, int d, std::span<const int> list, std::span<const double> x, std::span<const double> v,
            std::span<const double> z, std::span<double> result, int& status);
// The first N x M elements of MATRIX := 1.0 (bounded by its size).
void TMSETONE(int n, int m, std::span<double> matrix);

}  // namespace kestra
