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

namespace fitting_detail {
// Two doubles and two 64-bit words in one register (SSE2, which every
// x86-64 has; other targets split them): the passes in this form run two
// values an instruction, where the compiler would not vectorise the loops
// of scalars at the build's optimisation. The words are unsigned, as SSE2
// shifts 64-bit words only logically.
using Doubles2 = double __attribute__((vector_size(16)));
using Bits2 = std::uint64_t __attribute__((vector_size(16)));

// The two doubles at P, which need not be aligned.
inline Doubles2 load2(const double* p) {
  Doubles2 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
}  // namespace fitting_detail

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
    // Two sums in each of two registers (lanes i % 4 apart), so that no
    // addition waits for the one before; f taken as the values are read.
    fitting_detail::Doubles2 a01 = {0.0, 0.0}, a23 = a01, c01 = a01, c23 = a01;
    std::size_t i = 0;
    for (; i + 4 <= m; i += 4) {
      const fitting_detail::Doubles2 v01 = {f(xb[i]), f(xb[i + 1])}, v23 = {f(xb[i + 2]), f(xb[i + 3])};
      std::memcpy(values.data() + i, &v01, sizeof v01);
      std::memcpy(values.data() + i + 2, &v23, sizeof v23);
      const fitting_detail::Doubles2 w01 = fitting_detail::load2(wb + i),
                                     w23 = fitting_detail::load2(wb + i + 2);
      a01 += w01;
      a23 += w23;
      c01 += w01 * v01;
      c23 += w23 * v23;
    }
    double a0 = a01[0], c0 = c01[0];
    for (; i < m; ++i) {
      values[i] = f(xb[i]);
      a0 += wb[i];
      c0 += wb[i] * values[i];
    }
    const double b0 = (a0 + a01[1]) + (a23[0] + a23[1]);
    const double b1 = (c0 + c01[1]) + (c23[0] + c23[1]);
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

// S0 = sum w and S1 = sum w (x - LOW) over the first N values in one pass,
// two values an instruction, each sum in four lanes apart (the lanes i % 4
// of laneSum, summed alike).
inline void shiftedSums(std::span<const double> x, std::span<const double> w, std::size_t n, double low,
                        double& s0, double& s1) {
  using fitting_detail::Doubles2;
  using fitting_detail::load2;
  const Doubles2 shift = {low, low};
  Doubles2 a01 = {0.0, 0.0}, a23 = a01, c01 = a01, c23 = a01;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const Doubles2 w01 = load2(w.data() + i), w23 = load2(w.data() + i + 2);
    a01 += w01;
    a23 += w23;
    c01 += w01 * (load2(x.data() + i) - shift);
    c23 += w23 * (load2(x.data() + i + 2) - shift);
  }
  double a0 = a01[0], c0 = c01[0];
  for (; i < n; ++i) {
    a0 += w[i];
    c0 += w[i] * (x[i] - low);
  }
  s0 = (a0 + a01[1]) + (a23[0] + a23[1]);
  s1 = (c0 + c01[1]) + (c23[0] + c23[1]);
}

// The sum of w (x - C)^2 over the first N values, summed about C itself, two
// values an instruction in four lanes apart (those of laneSum).
inline double squaresAbout(double c, std::span<const double> x, std::span<const double> w, std::size_t n) {
  using fitting_detail::Doubles2;
  using fitting_detail::load2;
  const Doubles2 centre = {c, c};
  Doubles2 q01 = {0.0, 0.0}, q23 = q01;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const Doubles2 d01 = load2(x.data() + i) - centre, d23 = load2(x.data() + i + 2) - centre;
    q01 += load2(w.data() + i) * d01 * d01;
    q23 += load2(w.data() + i + 2) * d23 * d23;
  }
  double q0 = q01[0];
  for (; i < n; ++i) q0 += w[i] * (x[i] - c) * (x[i] - c);
  return (q0 + q01[1]) + (q23[0] + q23[1]);
}

// The smallest and the largest of the first N values (none a NaN), two
// values an instruction in lanes apart, so that no comparison waits for the
// one before.
inline void valueRange(std::span<const double> x, std::size_t n, double& lowest, double& highest) {
  using fitting_detail::Doubles2;
  const double first = n > 0 ? x[0] : 0.0;
  Doubles2 l0 = {first, first}, l1 = l0, h0 = l0, h1 = l0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const Doubles2 v0 = fitting_detail::load2(x.data() + i), v1 = fitting_detail::load2(x.data() + i + 2);
    l0 = v0 < l0 ? v0 : l0;
    l1 = v1 < l1 ? v1 : l1;
    h0 = v0 > h0 ? v0 : h0;
    h1 = v1 > h1 ? v1 : h1;
  }
  double l = std::min(std::min(l0[0], l0[1]), std::min(l1[0], l1[1]));
  double h = std::max(std::max(h0[0], h0[1]), std::max(h1[0], h1[1]));
  for (; i < n; ++i) {
    l = std::min(l, x[i]);
    h = std::max(h, x[i]);
  }
  lowest = l;
  highest = h;
}

// What a likelihood needs to know of its observations before it reads them:
// whether the first N values and weights are all finite numbers, and the
// smallest weight (meaningful only when they are).
struct ObservationScan {
  bool finite = false;
  double leastWeight = 0.0;
};

// One pass over the values and weights, two an instruction in lanes apart (a
// million observations are read once, and a pass of scalars in four lanes
// costs four times as long): a value that is no finite number makes its
// lane's sum of zero multiples a NaN.
inline ObservationScan scanObservations(std::span<const double> x, std::span<const double> w, std::size_t n) {
  using fitting_detail::Doubles2;
  using fitting_detail::load2;
  const double first = n > 0 ? w[0] : 0.0;
  Doubles2 z0 = {0.0, 0.0}, z1 = z0, l0 = {first, first}, l1 = l0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const Doubles2 w0 = load2(w.data() + i), w1 = load2(w.data() + i + 2);
    z0 += load2(x.data() + i) * 0.0 + w0 * 0.0;
    z1 += load2(x.data() + i + 2) * 0.0 + w1 * 0.0;
    l0 = w0 < l0 ? w0 : l0;
    l1 = w1 < l1 ? w1 : l1;
  }
  double zero = (z0[0] + z0[1]) + (z1[0] + z1[1]);
  double least = std::min(std::min(l0[0], l0[1]), std::min(l1[0], l1[1]));
  for (; i < n; ++i) {
    zero += x[i] * 0.0 + w[i] * 0.0;
    least = std::min(least, w[i]);
  }
  return {zero == 0.0, least};
}

// S0 = sum w, S1 = sum w (x - LOW) and SL = sum w ln(x - LOW) over the
// first N values in one pass, the logarithms taken a block at a time where the block's weights
// are equal: ln of a product is the sum of the logarithms, and the product
// of 32 significands in [1/2, 1), taken in four lanes, neither overflows
// nor underflows, so that one logarithm serves 32 values (a million
// logarithms one by one cost more than all the fit's other passes). The
// exponents are summed as integers and times ln 2 in two parts, the first
// exact. The product carries at most 31 roundings, 1.8e-15 on its
// logarithm, as much per value as a logarithm's own rounding. A block
// with unequal weights or a value x - LOW below the smallest normal number
// takes the logarithms one by one (a value at or below LOW then makes SL
// -inf or a NaN). An infinite value x - LOW, or a NaN among the values or
// the weights, makes S1 no finite number, and SL is then not looked at. False
// when S1 or SL is no finite number.
inline bool shiftedLogSums(std::span<const double> x, std::span<const double> w, std::size_t n, double low,
                           double& s0, double& s1, double& sl) {
  using fitting_detail::Bits2;
  using fitting_detail::Doubles2;
  using fitting_detail::load2;
  constexpr std::size_t kBlock = 32;
  constexpr double kLn2High = 0x1.62e42fefa3800p-1;
  constexpr double kLn2Low = 0x1.ef35793c76730p-45;
  // The biased exponents of a block's values, summed, less this are the
  // sum of their exponents with significands in [1/2, 1).
  constexpr std::uint64_t kBlockBias = 1022 * kBlock;
  const Bits2 significand = {0x000FFFFFFFFFFFFFull, 0x000FFFFFFFFFFFFFull};
  const Bits2 half = {0x3FE0000000000000ull, 0x3FE0000000000000ull};
  const Doubles2 shift = {low, low};
  Doubles2 a0 = {0.0, 0.0}, a1 = a0, c0 = a0, c1 = a0;
  std::array<double, 4> l{};
  std::size_t start = 0;
  for (; start + kBlock <= n; start += kBlock) {
    const double* const xb = x.data() + start;
    const double* const wb = w.data() + start;
    // The block's least value x - LOW and its least and greatest weight:
    // the comparisons in registers of two, which a running mask of the
    // comparisons' results would leave for the integer unit. A NaN, which
    // no comparison sees, and an infinite value are caught by S1.
    Doubles2 yLow = {DBL_MAX, DBL_MAX};
    Doubles2 wLow = {wb[0], wb[0]}, wHigh = wLow;
    Doubles2 p0 = {1.0, 1.0}, p1 = p0;
    Bits2 e0 = {0, 0}, e1 = e0;
    for (std::size_t i = 0; i < kBlock; i += 4) {
      const Doubles2 wv0 = load2(wb + i), wv1 = load2(wb + i + 2);
      const Doubles2 y0 = load2(xb + i) - shift, y1 = load2(xb + i + 2) - shift;
      c0 += wv0;
      c1 += wv1;
      a0 += wv0 * y0;
      a1 += wv1 * y1;
      const Doubles2 yl = y0 < y1 ? y0 : y1;
      yLow = yl < yLow ? yl : yLow;
      const Doubles2 wl = wv0 < wv1 ? wv0 : wv1, wh = wv0 > wv1 ? wv0 : wv1;
      wLow = wl < wLow ? wl : wLow;
      wHigh = wh > wHigh ? wh : wHigh;
      // The biased exponents of the values (their sign bits are 0 in a
      // block that passes).
      const auto b0 = (Bits2)y0;
      const auto b1 = (Bits2)y1;
      e0 += b0 >> 52;
      e1 += b1 >> 52;
      p0 *= (Doubles2)((b0 & significand) | half);
      p1 *= (Doubles2)((b1 & significand) | half);
    }
    double& lane = l[start / kBlock % 4];
    const bool good = std::min(yLow[0], yLow[1]) >= DBL_MIN && std::min(wLow[0], wLow[1]) == wb[0] &&
                      std::max(wHigh[0], wHigh[1]) == wb[0];
    if (good) {
      const double e =
          static_cast<double>(static_cast<std::int64_t>((e0[0] + e0[1] + e1[0] + e1[1]) - kBlockBias));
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
