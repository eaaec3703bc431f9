// The regularised incomplete beta function I_x(p, q), and the tail sum it is
// built from, which the logarithmic form of the status-code family shares.
#pragma once

namespace kestra {

// I_x(p, q) for 0 <= x <= 1, p, q > 0, clamped to [0, 1]. Fatal: x outside
// [0, 1] (error 1), p or q <= 0 (error 2); an argument that is not a number is
// outside its range. Each call takes bounded time whatever the parameters; the
// smaller of the two tails is always computed directly, so a value near 0
// keeps its relative accuracy. Recoverable: an expansion that did not settle
// (error 3, value kept).
double DBETAI(double x, double p, double q);

namespace detail {

// DLBETA(a, b), remembered for the last few argument pairs of the calling
// thread: an inverse or a simulation evaluates I_x for one (a, b) many times,
// and the log-beta function (three Chebyshev series) would otherwise be most
// of the cost of each evaluation.
double logBeta(double a, double b);

// ln(Gamma(a + b)/(Gamma(1 + a) Gamma(b))) for a, b below 20, formed from
// the gamma function (no cancellation for a tiny a), remembered the same way.
double logGammaQuotient(double a, double b);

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
  // Q so large that the finite sum would run too long: no sum was formed.
  bool tooLong = false;
};

// Arguments must lie in the domain (0 <= x <= 1, p > 0, q > 0).
BetaTail betaTail(double x, double p, double q);

// Whether the tail sum answers I_x(p, q) (or its logarithm) to full relative
// accuracy: its finite sum is short and the value it gives is not the small
// remainder of 1 - (a sum near 1), nor below the double range.
bool betaTailServes(const BetaTail& tail);

// ln I_x(a, b) (lower) and ln(1 - I_x(a, b)) (upper) for 0 <= x <= 1, a, b > 0,
// both to full relative accuracy far below the double range, in bounded time.
// accurate is false where an expansion did not settle.
struct LogBetaTails {
  double lower = 0.0;
  double upper = 0.0;
  bool accurate = true;
};
LogBetaTails logBetaTails(double x, double a, double b);

// ln I_x(a, b) for 0 < x < 1 by the continued fraction of the tail below the
// mean (Lentz's method), that tail's complement above it, with the factor
// x^a (1 - x)^b/B(a, b) formed as logBetaTails forms it. False, with lower
// untouched, outside the shapes it serves (the smaller in [0.05, 1), the
// larger up to 1000: where the tail sums are slow), where the complement
// would lose digits, or where the fraction needs more than a few dozen
// steps: the other methods then serve.
bool logBetaLowerByFraction(double x, double a, double b, double& lower);

// (1/Gamma(1 + t) - 1)/t for |t| < 0.1 (Gamma's own value at t = 0 is the
// limit, Euler's constant), from the Taylor series of 1/Gamma: without the
// cancellation of 1/Gamma(1 + t) - 1 near t = 0.
double reciprocalGammaSlope(double t);

}  // namespace detail
}  // namespace kestra
