// The one-pass sums of a likelihood of a million observations: S0, S1 and
// the sum of weighted logarithms against the sums taken one logarithm at a
// time in extended precision, for blocks of equal and unequal weights, a
// short tail, values across the whole range of the doubles, and the values
// that must fail.
#include "distributions/fitting/weighted_squares.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace kestra {
namespace {

struct Reference {
  long double s0 = 0, s1 = 0, sl = 0;
};

Reference directSums(const std::vector<double>& x, const std::vector<double>& w, double low) {
  Reference r;
  for (std::size_t i = 0; i < x.size(); ++i) {
    r.s0 += w[i];
    r.s1 += static_cast<long double>(w[i]) * (static_cast<long double>(x[i]) - low);
    r.sl += static_cast<long double>(w[i]) * std::log(static_cast<long double>(x[i]) - low);
  }
  return r;
}

TEST(ShiftedLogSums, EqualToTheLogarithmsOneByOne) {
  struct Case {
    const char* name;
    std::size_t n;
    double low;
    double spread;   // values low + e^(spread·sin(i))
    bool unequal;    // weights vary in the fourth block
    bool subnormal;  // one value a subnormal distance above low
  };
  const Case cases[] = {
      {"tail only", 31, 0.0, 2.0, false, false},           {"one block", 32, 0.0, 2.0, false, false},
      {"blocks and a tail", 1001, 0.0, 2.0, false, false}, {"whole range", 640, 0.0, 690.0, false, false},
      {"shifted", 777, -3.5, 1.0, false, false},           {"unequal weights", 500, 0.0, 5.0, true, false},
      {"subnormal", 300, 0.0, 1.0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> x(c.n), w(c.n, 2.5);
    for (std::size_t i = 0; i < c.n; ++i) x[i] = c.low + std::exp(c.spread * std::sin(1.0 + 0.7 * i));
    if (c.unequal)
      for (std::size_t i = 96; i < 128 && i < c.n; ++i) w[i] = 1.0 + 0.01 * i;
    if (c.subnormal) x[40] = 1e-310;
    double s0 = 0.0, s1 = 0.0, sl = 0.0;
    ASSERT_TRUE(shiftedLogSums(x, w, c.n, c.low, s0, s1, sl));
    const Reference r = directSums(x, w, c.low);
    EXPECT_NEAR(s0, static_cast<double>(r.s0), 1e-15 * static_cast<double>(r.s0));
    EXPECT_NEAR(s1, static_cast<double>(r.s1), 1e-14 * std::fabs(static_cast<double>(r.s1)));
    // Each value's logarithm to a few roundings of its own size.
    long double scale = 0;
    for (std::size_t i = 0; i < c.n; ++i)
      scale += w[i] * (1.0L + std::fabs(std::log(static_cast<long double>(x[i]) - c.low)));
    EXPECT_NEAR(sl, static_cast<double>(r.sl), 4e-16 * static_cast<double>(scale));
  }
}

TEST(ShiftedLogSums, AValueNotAboveTheLowerBoundOrNoNumberFails) {
  for (double bad :
       {1.0, 0.5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    for (std::size_t at : {std::size_t{5}, std::size_t{70}}) {
      std::vector<double> x(100, 3.0), w(100, 1.0);
      x[at] = bad;
      double s0 = 0.0, s1 = 0.0, sl = 0.0;
      EXPECT_FALSE(shiftedLogSums(x, w, x.size(), 1.0, s0, s1, sl));
    }
  }
}

}  // namespace
}  // namespace kestra
