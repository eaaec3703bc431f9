// Matrices from data: the regular grid of values that the surface and contour
// routines draw, made from values on an irregular grid (IRRMAT, bilinear
// resampling) or from scattered points (PTSMAT, inverse-distance weighting in
// a small window around each point).
//
// Matrices are stored column by column: element (i, j), 1-based, at
// (i - 1) + (j - 1) * (first dimension), the first index along x. The output
// grid spans [xlo, xhi] x [ylo, yhi] with mx points along x and my along y:
// x_i = xlo + (i - 1) (xhi - xlo) / (mx - 1), likewise y_j.
//
// Values that are NaN or infinite count as the undefined value of the graph
// library (UNDEF); no output value is ever NaN or infinite (one that would be
// is the undefined value). A grid of one point along an axis (mx = 1, or
// xlo = xhi) is a line: it stands at xlo and x distances play no part.
#pragma once

#include <span>

namespace kestra {

// Routine 731. Resamples Z, given at the increasing positions X(1..nx) and
// Y(1..ny) (Z(i, j) the value at (X(i), Y(j)), leading dimension nx), onto
// the mx x my grid into OUT by bilinear interpolation; positions outside the
// input range are extrapolated linearly from the first or last interval.
// WORK (mx + my integers) receives the column table (the input interval used
// for each output column) and then the row table.
// - nx = 1 or ny = 1: the input is constant along that axis (no interval).
// - Equal neighbouring positions: the value at the first of them is taken.
// Refused with error 11, severity 2 (a warning; OUT and WORK untouched):
// nx, ny, mx or my below 1 (value: the count), or X, Y, Z, OUT or WORK
// shorter than its count (value: the count needed), each under its argument
// number.
void IRRMAT(std::span<const float> X, int nx, std::span<const float> Y, int ny, std::span<const float> Z,
            std::span<float> OUT, int mx, int my, std::span<int> WORK, float xlo, float xhi, float ylo,
            float yhi);

// Routine 730. Spreads the n points (X(k), Y(k), Z(k)) onto the mx x my grid
// into OUT: each grid point in a window of (2 hx) x (2 hy) grid lines around
// a point takes its z with the weight 1 / d^p (1.0E6 within 0.005 of a
// spacing), d the distance in grid spacings; the half-widths hx, hy and the
// exponent p are the library's settings (2, 2, 2.0). A grid point that no
// point reaches is UNDEF. Points whose z is at or above UNDEF (or not a
// number, or infinite) and points with a non-finite position are skipped.
// WORK (mx x my reals) receives the sums of the weights.
// Refused with error 11, severity 2 (a warning; OUT and WORK untouched):
// n below 0, mx or my below 1 (value: the count), or X, Y, Z shorter than n,
// OUT or WORK shorter than mx x my (value: the count needed).
void PTSMAT(std::span<const float> X, std::span<const float> Y, std::span<const float> Z, int n,
            std::span<float> OUT, int mx, int my, std::span<float> WORK, float xlo, float xhi, float ylo,
            float yhi);

}  // namespace kestra
