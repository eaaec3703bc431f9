// Closed-form roots of monic polynomials of degree two to four (the leading
// coefficient 1 is implied): a quadratic with real and one with complex
// coefficients, a cubic by Cardano's formula or the trigonometric form, and a
// quartic by Ferrari's method through a resolvent cubic split into two
// quadratic factors. Every root is written, a real one with imaginary part 0;
// nothing is reported. Infinite or NaN coefficients give NaN roots.
//
// The formulas lose digits to cancellation (a small root beside large ones, a
// discriminant whose sign is rounding), so every root they give is polished
// by Newton's method on the polynomial itself; where that cannot repair them,
// the polynomial is deflated by a good root and the quotient solved instead.
// Each root returned has a backward error of about one unit of roundoff: it
// is an exact root of a polynomial whose coefficients differ from the given
// ones by that much relative to the terms they multiply.
#pragma once

#include <complex>

namespace kestra {

// x² + p·x + q. With real roots z1 >= z2; the root of larger magnitude is
// formed without cancellation and the other as q over it, so both keep full
// relative accuracy however far apart they are.
void NPROOT2(double p, double q, std::complex<double>& z1, std::complex<double>& z2);

// x² + p·x + q with complex coefficients: -p/2 ± w, w the principal square
// root; the root of larger modulus is formed without cancellation and the
// other as q over it.
void NPROOT2C(std::complex<double> p, std::complex<double> q, std::complex<double>& z1,
              std::complex<double>& z2);

// x³ + a·x² + b·x + c. z1 is always real (the largest of three real roots);
// of a complex pair z2 has the non-negative imaginary part. The closed forms
// give the root of largest magnitude; the others come from the quadratic left
// when it is divided out (or, for a small real root beside a large pair, from
// the product of the roots), so each root keeps full relative accuracy.
void NPROOT3(double a, double b, double c, std::complex<double>& z1, std::complex<double>& z2,
             std::complex<double>& z3);

// x⁴ + a·x³ + b·x² + c·x + d. z1, z2 are the roots of one quadratic factor,
// z3, z4 those of the other.
void NPROOT4(double a, double b, double c, double d, std::complex<double>& z1, std::complex<double>& z2,
             std::complex<double>& z3, std::complex<double>& z4);

}  // namespace kestra
