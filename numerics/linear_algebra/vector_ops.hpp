// Vector kernels of the numerical library: copy, clear, fill, scale, add a
// multiple, exchange, dot product, sum of magnitudes, Euclidean norm, index of
// the largest magnitude and the smallest and largest value, in the shape of the
// level-1 BLAS of the LINPACK era.
//
// Vectors are strided: n elements of an array counted from 1, element k being
// x(1 + (k - 1)·inc) for inc >= 0 and x(1 + (k - n)·inc) for inc < 0 (a negative
// increment walks the array from its far end; an increment of 0 reuses x(1)).
// Routines marked "positive increment" take x(1), x(1 + inc), ... and do nothing
// (or return 0) for an increment below 1, as the reference BLAS do.
// A span shorter than its count and increment need stops the program.
//
// The "words" routines copy 4-byte items unchanged; callers use them for
// single-precision values and 4-byte integers alike, hence the two overloads.
#pragma once

#include <span>

namespace kestra {

// y := x, any increments. Elements are visited in walking order, so a copy to
// lower positions within one array gives the shifted vector.
void SVCOPYD(int n, std::span<const double> x, int incx, std::span<double> y, int incy);
void SVCOPYR(int n, std::span<const float> x, int incx, std::span<float> y, int incy);
void SVCOPYR(int n, std::span<const int> x, int incx, std::span<int> y, int incy);

// y(1..n) := 0.
void SVZEROD(int n, std::span<double> y);
void SVZEROR(int n, std::span<float> y);
void SVZEROR(int n, std::span<int> y);

// array(1..n) := value.
void NPFILL(int n, float value, std::span<float> array);
void NPFILL(int n, int value, std::span<int> array);

// x := a·x, positive increment. a = 1 returns at once; a = 0 stores zeros
// whatever x held (infinities and NaN included); a = -1 negates.
void SVSCALD(int n, double a, std::span<double> x, int incx);

// y := y + a·x, any increments. a = 0 returns at once (a NaN in x stays unread).
void SVADDSCD(int n, double a, std::span<const double> x, int incx, std::span<double> y, int incy);

// Exchanges x and y, any increments.
void SVSWAPD(int n, std::span<double> x, int incx, std::span<double> y, int incy);

// Sum of x(k)·y(k), any increments; 0 for n <= 0.
double SVDOTD(int n, std::span<const double> x, int incx, std::span<const double> y, int incy);

// Sum of |x(k)|, positive increment; 0 for n <= 0.
double SVASUMD(int n, std::span<const double> x, int incx);

// Euclidean norm with a running scale (no overflow, no destructive underflow),
// positive increment; 0 for n <= 0.
double SVNORM2D(int n, std::span<const double> x, int incx);

// k (counted from 1) of the first element of largest magnitude, positive
// increment; 0 for n < 1, 1 for n = 1.
int SVIMAXA(int n, std::span<const double> x, int incx);

// Smallest (largest) element, positive increment; 0 for n <= 0 and x(1) for an
// increment of 0 or less.
float NPVMIN(int n, std::span<const float> x, int incx);
float NPVMAX(int n, std::span<const float> x, int incx);

}  // namespace kestra
