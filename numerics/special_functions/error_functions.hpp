// The error function and the complementary error function of the special-
// function library, from Chebyshev series (erfc for large arguments keeps its
// full relative precision far into the tail).
#pragma once

namespace kestra {

// erfc(x). For x beyond about 26.53, where erfc underflows, it records
// recoverable error 1 and returns D1(1), the smallest positive double.
double DERFC(double x);

// erf(x); reports nothing.
double SVERFD(double x);

}  // namespace kestra
