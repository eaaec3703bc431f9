// The 22 numeric limits against values computed with each operation correctly
// rounded (tools/gen_numeric_limits.py) and against the published values.
#include "work_areas/numeric_limits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace kestra {
namespace {

#include "data/numeric_limits.inc"

// Distance in units in the last place.
double ulps(double a, double b) {
  return std::fabs(a - b) / (std::nextafter(std::fabs(b), INFINITY) - std::fabs(b));
}

// The system routines' limits are the same table.
static_assert(std::is_same_v<NUMLIM, MCHCON>);

TEST(NumericLimitsTest, AgreeWithCorrectlyRoundedReference) {
  MCHINI();
  for (int k = 1; k <= MCHCON_SIZE; ++k) {
    const double got = Mchcon().value[static_cast<std::size_t>(k - 1)];
    // The library's logarithm, exponential and power may be one unit off the
    // correctly rounded value; through exp(0.95 ln d1) that grows to a few.
    EXPECT_LE(ulps(got, NUMERIC_LIMITS[k - 1]), 4.0) << "constant " << k << ": " << got;
  }
}

TEST(NumericLimitsTest, PublishedValuesAndNames) {
  MCHINI();
  const MCHCON& m = Mchcon();
  struct Case {
    MCHCON::Index k;
    double value;
    double relative;
  };
  const Case cases[] = {
      {MCHCON::SMALL, 5.370036157911249e-293, 1e-15},
      {MCHCON::LN_SMALL, -672.98, 1e-5},
      {MCHCON::NORMAL_CUTOFF, 36.687, 1e-4},
      {MCHCON::LARGE, 6.949860814798508e292, 1e-15},
      {MCHCON::SQRT_LARGE, 2.636e146, 1e-3},
      {MCHCON::LN_LARGE, 674.2935687869898, 1e-15},
      {MCHCON::EPS, 1.110223024625157e-16, 0.0},
      {MCHCON::EPS_0_8, 1.7231694786488525e-13, 1e-15},
      {MCHCON::EPS_1_3, 4.8e-6, 1e-2},
      {MCHCON::PI, 3.141592653589793, 0.0},
      {MCHCON::LN_NORMAL_DENSITY, -0.9189385332046727, 1e-16},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(m[c.k], c.value, std::fabs(c.value) * c.relative) << "constant " << static_cast<int>(c.k);
  }
  EXPECT_EQ(m[MCHCON::EPS_1_4_AGAIN], m[MCHCON::EPS_1_4]);
  EXPECT_EQ(m[MCHCON::EPS_10], 10.0 * m[MCHCON::EPS]);
  // The exponent of the largest-value limit is the single-precision 0.95: with
  // the double 0.95 the limit would be about 7.0e292 relative 1e-8 away.
  EXPECT_GT(std::fabs(m[MCHCON::LARGE] / std::pow(1.797693134E+308, 0.95) - 1.0), 1e-9);
}

}  // namespace
}  // namespace kestra
