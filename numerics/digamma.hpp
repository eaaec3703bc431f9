// The digamma function psi(x) = Gamma'(x)/Gamma(x) and the cotangent that its
// reflection formula needs, from Chebyshev series with a careful reduction of
// the cotangent's argument.
#pragma once

namespace kestra {

// psi(x). Fatal: x = 0 (error 2) or a negative integer (error 3). Recoverable:
// -10 <= x < -0.5 so close to a negative integer that half the digits are lost
// (error 1, value kept). Below -10 the reflection term pi cot(pi x) is formed
// from x minus its nearest integer (exact), so every x that is not an
// integer has its value, to full accuracy.
double DPSI(double x);

// cot(x). Fatal: |x| so small that cot overflows (error 2), |x| so big that no
// digit is left (error 3), x a multiple of pi (error 4). Recoverable: half the
// digits lost, |x| big or x near a multiple of pi (error 1, value kept).
double DCOT(double x);

}  // namespace kestra
