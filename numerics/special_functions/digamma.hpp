// The digamma function psi(x) = Gamma'(x)/Gamma(x) and the cotangent that its
// reflection formula needs; psi from Chebyshev series (and its Taylor series
// about its positive zero), the cotangent from an exactly reduced argument.
#pragma once

namespace kestra {

// psi(x). Fatal: x = 0 (error 2) or a negative integer (error 3). Recoverable:
// -10 <= x < -0.5 so close to a negative integer that half the digits are lost
// (error 1, value kept). Below -10 the reflection term pi cot(pi x) is formed
// from x minus its nearest integer (exact), so every x that is not an
// integer has its value, to full accuracy. Next to the zero x0 = 1.4616...
// the value keeps full relative accuracy (a Taylor series in x - x0).
double DPSI(double x);

// cot(x), to full relative accuracy for every finite x, also next to the zeros
// (odd multiples of pi/2). Fatal: |x| so small that cot overflows (error 2), x
// infinite or not a number (error 3), x a multiple of pi (error 4; no finite
// double but 0 is). Recoverable: x > 0.5 so near a multiple of pi that the
// last bit of x moves the value by more than half its digits (error 1, value
// kept).
double DCOT(double x);

}  // namespace kestra
