// The regularised incomplete beta function I_x(p, q), and the tail sum it is
// built from, which the logarithmic form of the status-code family shares.
#pragma once

namespace kestra {

// I_x(p, q) for 0 <= x <= 1, p, q > 0, clamped to [0, 1]. Fatal: x outside
// [0, 1] (error 1), p or q <= 0 (error 2); an argument that is not a number is
// outside its range.
double DBETAI(double x, double p, double q);

namespace detail {

// One evaluation of I_x(p, q) as the sum over one tail. The tail is chosen so
// that its argument is small: y = x with (P, Q) = (p, q), or y = 1 - x with
// (P, Q) = (q, p) ("swapped", so that I_x(p, q) = 1 - I_y(P, Q)).
struct BetaTail {
  bool swapped = false;
  // Small-argument case, (P + Q) y/(P + 1) < D1(3): the sum is exp(logSmall)
  // when smallHasValue, else 0 (y = 0 or it underflows).
  bool small = false;
  bool smallHasValue = false;
  double logSmall = 0.0;
  // Otherwise: the tail sum I_y(P, Q), before any complement.
  double sum = 0.0;
};

// Arguments must lie in the domain (0 <= x <= 1, p > 0, q > 0).
BetaTail betaTail(double x, double p, double q);

}  // namespace detail
}  // namespace kestra
