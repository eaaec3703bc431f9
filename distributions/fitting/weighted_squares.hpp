// The weighted sum, mean and sum of squares about the mean of a function of
// the data in one pass, for the fits of a million observations, where every
// pass over the data costs as much as the fit's own arithmetic.
#pragma once

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <cstddef>
#include <span>

namespace kestra {

// S0 = sum w, S1 = sum w f(x) and Q = sum w (f(x) - S1/S0)^2 over the first N
// values, f taken once per value: blocks small enough to stay in the cache
// are summed about their own mean, and the blocks joined by the pairwise
// rule of Chan, Golub and LeVeque, Q = Qa + Qb + (ma - mb)^2 Sa Sb / (Sa +
// Sb), which keeps the precision of a second pass about the mean; within a
// block the sums run in four lanes. False when
// F gives a value that is no finite number (F's way of refusing a value) or
// the weights sum to no positive number.
template <class F>
bool weightedSquares(std::span<const double> x, std::span<const double> w, std::size_t n, F f, double& s0,
                     double& s1, double& q) {
  constexpr std::size_t kBlock = 256;
  std::array<double, kBlock> values{};
  s0 = s1 = q = 0.0;
  for (std::size_t start = 0; start < n; start += kBlock) {
    const std::size_t m = std::min(kBlock, n - start);
    const double* const wb = w.data() + start;
    const double* const xb = x.data() + start;
    for (std::size_t i = 0; i < m; ++i) values[i] = f(xb[i]);
    // Four sums apart, so that no addition waits for the one before.
    double a0 = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0, c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0;
    std::size_t i = 0;
    for (; i + 4 <= m; i += 4) {
      a0 += wb[i];
      a1 += wb[i + 1];
      a2 += wb[i + 2];
      a3 += wb[i + 3];
      c0 += wb[i] * values[i];
      c1 += wb[i + 1] * values[i + 1];
      c2 += wb[i + 2] * values[i + 2];
      c3 += wb[i + 3] * values[i + 3];
    }
    for (; i < m; ++i) {
      a0 += wb[i];
      c0 += wb[i] * values[i];
    }
    const double b0 = (a0 + a1) + (a2 + a3);
    const double b1 = (c0 + c1) + (c2 + c3);
    if (!std::isfinite(b1) || !(b0 > 0.0)) return false;
    const double bm = b1 / b0;
    double q0 = 0.0, q1 = 0.0, q2 = 0.0, q3 = 0.0;
    for (i = 0; i + 4 <= m; i += 4) {
      q0 += wb[i] * (values[i] - bm) * (values[i] - bm);
      q1 += wb[i + 1] * (values[i + 1] - bm) * (values[i + 1] - bm);
      q2 += wb[i + 2] * (values[i + 2] - bm) * (values[i + 2] - bm);
      q3 += wb[i + 3] * (values[i + 3] - bm) * (values[i + 3] - bm);
    }
    for (; i < m; ++i) q0 += wb[i] * (values[i] - bm) * (values[i] - bm);
    const double bq = (q0 + q1) + (q2 + q3);
    if (s0 > 0.0) {
      const double d = bm - s1 / s0;
      q += bq + d * d * (s0 * b0 / (s0 + b0));
    } else {
      q = bq;
    }
    s0 += b0;
    s1 += b1;
  }
  return s0 > 0.0 && std::isfinite(s1) && std::isfinite(q);
}

// The sum of TERM(i) for i = 0 .. N - 1, in four sums apart, so that no
// addition waits for the one before (a single running sum over a million
// terms is bound by the latency of its additions, not by reading the data).
template <class Term>
double laneSum(std::size_t n, Term term) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    s0 += term(i);
    s1 += term(i + 1);
    s2 += term(i + 2);
    s3 += term(i + 3);
  }
  for (; i < n; ++i) s0 += term(i);
  return (s0 + s1) + (s2 + s3);
}

// The smallest and the largest of the first N values (none a NaN), in
// lanes apart so that no comparison waits for the one before.
inline void valueRange(std::span<const double> x, std::size_t n, double& lowest, double& highest) {
  double l0 = n > 0 ? x[0] : 0.0, l1 = l0, l2 = l0, l3 = l0;
  double h0 = l0, h1 = l0, h2 = l0, h3 = l0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    l0 = std::min(l0, x[i]);
    l1 = std::min(l1, x[i + 1]);
    l2 = std::min(l2, x[i + 2]);
    l3 = std::min(l3, x[i + 3]);
    h0 = std::max(h0, x[i]);
    h1 = std::max(h1, x[i + 1]);
    h2 = std::max(h2, x[i + 2]);
    h3 = std::max(h3, x[i + 3]);
  }
  for (; i < n; ++i) {
    l0 = std::min(l0, x[i]);
    h0 = std::max(h0, x[i]);
  }
  lowest = std::min(std::min(l0, l1), std::min(l2, l3));
  highest = std::max(std::max(h0, h1), std::max(h2, h3));
}

namespace fitting_detail {
// Two doubles and two 64-bit words in one register (SSE2, which every
// x86-64 has; other targets split them): the block loop of shiftedLogSums
// in this form runs two values an instruction, where the compiler would
// not vectorise the loop of scalars at the build's optimisation.
using Doubles2 = double __attribute__((vector_size(16)));
using Words2 = std::int64_t __attribute__((vector_size(16)));
}  // namespace fitting_detail

// S0 = sum w, S1 = sum w (x - LOW) and SL = sum w ln(x - LOW) over the
// first N values in one pass, the logarithms taken a block at a time where the block's weights
// are equal: ln of a product is the sum of the logarithms, and the product
// of 32 significands in [1/2, 1), taken in four lanes, neither overflows
// nor underflows, so that one logarithm serves 32 values (a million
// logarithms one by one cost more than all the fit's other passes). The
// exponents are summed as integers and times ln 2 in two parts, the first
// exact. The product carries at most 31 roundings, 1.8e-15 on its
// logarithm, as much per value as a logarithm's own rounding. A block
// with unequal weights or a value x - LOW that is no positive normal
// number takes the logarithms one by one (a value at or below LOW then
// makes SL -inf or a NaN). False when S1 or SL is no finite number.
inline bool shiftedLogSums(std::span<const double> x, std::span<const double> w, std::size_t n, double low,
                           double& s0, double& s1, double& sl) {
  using fitting_detail::Doubles2;
  using fitting_detail::Words2;
  constexpr std::size_t kBlock = 32;
  constexpr double kLn2High = 0x1.62e42fefa3800p-1;
  constexpr double kLn2Low = 0x1.ef35793c76730p-45;
  const Words2 significand = {0x000FFFFFFFFFFFFFll, 0x000FFFFFFFFFFFFFll};
  const Words2 half = {0x3FE0000000000000ll, 0x3FE0000000000000ll};
  const Doubles2 shift = {low, low};
  const Doubles2 smallest = {DBL_MIN, DBL_MIN};
  const Doubles2 largest = {DBL_MAX, DBL_MAX};
  Doubles2 a0 = {0.0, 0.0}, a1 = a0, c0 = a0, c1 = a0;
  std::array<double, 4> l{};
  std::size_t start = 0;
  for (; start + kBlock <= n; start += kBlock) {
    const double* const xb = x.data() + start;
    const double* const wb = w.data() + start;
    const Doubles2 w0 = {wb[0], wb[0]};
    Words2 good = {-1, -1};
    Doubles2 p0 = {1.0, 1.0}, p1 = p0;
    Words2 e0 = {0, 0}, e1 = e0;
    for (std::size_t i = 0; i < kBlock; i += 4) {
      Doubles2 xv0, xv1, wv0, wv1;
      std::memcpy(&xv0, xb + i, sizeof xv0);
      std::memcpy(&xv1, xb + i + 2, sizeof xv1);
      std::memcpy(&wv0, wb + i, sizeof wv0);
      std::memcpy(&wv1, wb + i + 2, sizeof wv1);
      const Doubles2 y0 = xv0 - shift, y1 = xv1 - shift;
      c0 += wv0;
      c1 += wv1;
      a0 += wv0 * y0;
      a1 += wv1 * y1;
      good &=
          (y0 >= smallest) & (y0 <= largest) & (y1 >= smallest) & (y1 <= largest) & (wv0 == w0) & (wv1 == w0);
      const auto b0 = (Words2)y0;
      const auto b1 = (Words2)y1;
      e0 += (b0 >> 52) - 1022;
      e1 += (b1 >> 52) - 1022;
      const Words2 m0 = (b0 & significand) | half;
      const Words2 m1 = (b1 & significand) | half;
      p0 *= (Doubles2)m0;
      p1 *= (Doubles2)m1;
    }
    double& lane = l[start / kBlock % 4];
    if (good[0] != 0 && good[1] != 0) {
      const double e = static_cast<double>(e0[0] + e0[1] + e1[0] + e1[1]);
      const double p = (p0[0] * p0[1]) * (p1[0] * p1[1]);
      lane += wb[0] * (e * kLn2High + (e * kLn2Low + std::log(p)));
    } else {
      for (std::size_t i = 0; i < kBlock; ++i) lane += wb[i] * std::log(xb[i] - low);
    }
  }
  double tail = 0.0, tailWeight = 0.0;
  for (std::size_t i = start; i < n; ++i) {
    tailWeight += w[i];
    tail += w[i] * (x[i] - low);
    l[i % 4] += w[i] * std::log(x[i] - low);
  }
  s0 = ((c0[0] + c0[1]) + (c1[0] + c1[1])) + tailWeight;
  s1 = ((a0[0] + a0[1]) + (a1[0] + a1[1])) + tail;
  sl = (l[0] + l[1]) + (l[2] + l[3]);
  return std::isfinite(s1) && std::isfinite(sl);
}

}  // namespace kestra
