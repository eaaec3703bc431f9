// Regularised incomplete beta function.
#include "numerics/special_functions/incomplete_beta.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/machine_constants.hpp"
#include "numerics/numerical_errors.hpp"
#include "numerics/special_functions/gamma_functions.hpp"

namespace kestra {
namespace detail {
namespace {

// The longest finite sum the tail sums may take; beyond, the expansions of
// logBetaTails answer in bounded time.
constexpr double kMaxFiniteTerms = 1000.0;

struct Constants {
  double eps;
  double alneps;
  double sml;
  double alnsml;
};

const Constants& constants() {
  static const Constants c{SVMACHD(3), std::log(SVMACHD(3)), SVMACHD(1), std::log(SVMACHD(1))};
  return c;
}

// Values of the last argument pairs asked for, per thread (the routines are
// reentrant), keyed by which function and its pair; replaced round robin.
struct PairMemo {
  static constexpr int kSize = 6;
  int kind[kSize] = {-1, -1, -1, -1, -1, -1};
  double a[kSize] = {};
  double b[kSize] = {};
  double value[kSize] = {};
  int next = 0;
};

thread_local PairMemo g_pairMemo;

double remembered(int kind, double a, double b, double (*compute)(double, double)) {
  PairMemo& m = g_pairMemo;
  for (int i = 0; i < PairMemo::kSize; ++i) {
    if (m.kind[i] == kind && m.a[i] == a && m.b[i] == b) return m.value[i];
  }
  // Computed before it is kept: the function may stop or report on a bad pair.
  const double v = compute(a, b);
  const int i = m.next;
  m.kind[i] = kind;
  m.a[i] = a;
  m.b[i] = b;
  m.value[i] = v;
  m.next = (i + 1) % PairMemo::kSize;
  return v;
}

}  // namespace

double logBeta(double a, double b) { return remembered(0, a, b, DLBETA); }

double logGammaQuotient(double a, double b) {
  return remembered(
      1, a, b, [](double x, double y) { return std::log(DGAMMA(x + y) / (DGAMMA(1.0 + x) * DGAMMA(y))); });
}

BetaTail betaTail(double x, double p, double q) {
  const Constants& c = constants();
  BetaTail tail;
  double y = x;
  double P = p;
  double Q = q;
  if (!((q <= p && x < 0.8) || x < 0.2)) {
    y = 1.0 - x;
    P = q;
    Q = p;
  }
  // When y = x and P = p the swapped problem is the same problem, and no
  // complement is taken.
  tail.swapped = y != x || P != p;

  if ((P + Q) * y / (P + 1.0) < c.eps) {
    tail.small = true;
    tail.logSmall = P * std::log(std::max(y, c.sml)) - std::log(P) - logBeta(P, Q);
    tail.smallHasValue = tail.logSmall > c.alnsml && y != 0.0;
    return tail;
  }

  // The finite sum below takes up to trunc(Q) terms.
  if (Q > kMaxFiniteTerms) {
    tail.tooLong = true;
    return tail;
  }

  // The infinite sum over the fractional part of Q.
  double ps = Q - std::trunc(Q);
  if (ps == 0.0) ps = 1.0;
  double xb = P * std::log(y) - logBeta(ps, P) - std::log(P);
  double r = 0.0;
  if (xb >= c.alnsml) {
    r = std::exp(xb);
    double term = r * P;
    if (ps != 1.0) {
      const float bound = std::max(static_cast<float>(c.alneps) / static_cast<float>(std::log(y)), 4.0f);
      const int n = static_cast<int>(bound);
      for (int i = 1; i <= n; ++i) {
        const double xi = i;
        term = term * (xi - ps) * y / xi;
        r += term / (P + xi);
      }
    }
  }

  // The finite sum over the integer part of Q. Its terms are kept scaled by
  // powers of D1(1) (ib of them) until they grow large enough to count.
  if (Q > 1.0) {
    xb = P * std::log(y) + Q * std::log(1.0 - y) - logBeta(P, Q) - std::log(Q);
    // (bounded so that absurdly large parameters cannot overflow the count)
    int ib = static_cast<int>(std::clamp(static_cast<float>(xb / c.alnsml), 0.0f, 1.0e9f));
    double term = std::exp(xb - ib * c.alnsml);
    const double cc = 1.0 / (1.0 - y);
    const double p1 = Q * cc / (P + Q - 1.0);
    double finsum = 0.0;
    double n = std::trunc(Q);
    if (Q == n) n -= 1.0;
    for (double i = 1.0; i <= n; i += 1.0) {
      if (p1 <= 1.0 && term / c.eps <= finsum) break;
      term = (Q - i + 1.0) * cc * term / (P + Q - i);
      if (term > 1.0) {
        --ib;
        term *= c.sml;
      }
      if (ib == 0) finsum += term;
    }
    r += finsum;
  }
  tail.sum = r;
  return tail;
}

bool betaTailServes(const BetaTail& tail) {
  if (tail.tooLong) return false;
  if (tail.small) {
    // Swapped, the answer is 1 - e^XB: a remainder of rounding once e^XB
    // comes near 1.
    return tail.swapped ? !tail.smallHasValue || tail.logSmall < std::log(0.9) : tail.smallHasValue;
  }
  // Unswapped, the sum is the answer itself; swapped, 1 - sum keeps its
  // digits only while the sum stays well away from 1.
  if (!tail.swapped) return tail.sum > 1.0e-280 && tail.sum <= 1.0;
  return tail.sum >= 0.0 && tail.sum <= 0.9;
}

}  // namespace detail

double DBETAI(double x, double p, double q) {
  // Written so that an argument that is not a number fails its test too: the
  // sums would otherwise convert a NaN to an integer.
  if (!(x >= 0.0 && x <= 1.0)) SETERR("DBETAI  X IS NOT IN THE RANGE (0,1)", 35, 1, 2);
  if (!(p > 0.0 && q > 0.0)) SETERR("DBETAI  A AND/OR B IS LE ZERO", 29, 2, 2);
  // With a shape below 1 the tail sums may run to hundreds of terms where
  // the continued fraction takes a dozen steps (it declines elsewhere).
  double lower = 0.0;
  if (detail::logBetaLowerByFraction(x, p, q, lower)) {
    return std::clamp(std::exp(lower), 0.0, 1.0);
  }
  const detail::BetaTail tail = detail::betaTail(x, p, q);
  if (detail::betaTailServes(tail)) {
    if (tail.small) {
      double r = tail.smallHasValue ? std::exp(tail.logSmall) : 0.0;
      if (tail.swapped) r = 1.0 - r;
      return r;  // this path is not clamped
    }
    double r = tail.sum;
    if (tail.swapped) r = 1.0 - r;
    return std::clamp(r, 0.0, 1.0);
  }
  const detail::LogBetaTails logs = detail::logBetaTails(x, p, q);
  if (!logs.accurate) SETERR("DBETAI  EXPANSION DID NOT CONVERGE", 34, 3, 1);
  // The larger tail is 1 - (the smaller), formed in logarithms.
  return std::clamp(std::exp(logs.lower), 0.0, 1.0);
}

}  // namespace kestra
