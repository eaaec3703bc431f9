// Pie percentages against exactly rounded shares (chart_references.py),
// boundary angles, and the number of points on a sector's arc against the
// chord tolerance it is to keep.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "graphs/charts/pie_numbers.hpp"
#include "graphs/tests/charts/chart_reference_cases.hpp"
#include "testsupport/files.hpp"

namespace kestra {
namespace {

TEST(PieNumbers, PercentagesRoundAsTheExactShares) {
  const std::vector<charttest::PieCase> cases =
      charttest::readPieCases(testsupport::dataFile("pie_references.txt"));
  ASSERT_GE(cases.size(), 15u);
  for (const charttest::PieCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.values.size());
    std::vector<float> percent(c.values.size(), -1.0f);
    piePercentages(c.values, n, c.decimals, c.sum, percent);
    const double scale = std::pow(10.0, c.decimals);
    long total = 0;
    for (int i = 0; i < n; ++i) {
      EXPECT_FLOAT_EQ(percent[i], static_cast<float>(c.units[i] / scale)) << i;
      total += std::lround(percent[i] * scale);
    }
    if (c.sum) {
      EXPECT_EQ(total, std::lround(100 * scale));
    }
  }
}

TEST(PieNumbers, WorkedPercentages) {
  std::vector<float> percent(3);
  piePercentages(std::vector<float>{1, 1, 2}, 3, 1, false, percent);
  EXPECT_EQ(percent, (std::vector<float>{25.0f, 25.0f, 50.0f}));
  piePercentages(std::vector<float>{1, 1, 1}, 3, 1, false, percent);
  EXPECT_EQ(percent, (std::vector<float>{33.3f, 33.3f, 33.3f}));
  piePercentages(std::vector<float>{1, 1, 1}, 3, 1, true, percent);
  EXPECT_EQ(percent, (std::vector<float>{33.4f, 33.3f, 33.3f}));
}

TEST(PieNumbers, BoundaryAnglesKeepTheSignOfTheirValue) {
  std::vector<float> angles(4, 9.0f);
  const double perRadian = pieBoundaryAngles(std::vector<float>{-1, 2, 3}, 3, angles);
  EXPECT_DOUBLE_EQ(perRadian, 6.0 / (2 * std::numbers::pi));
  EXPECT_FLOAT_EQ(angles[0], 0.0f);
  EXPECT_FLOAT_EQ(angles[1], static_cast<float>(-std::numbers::pi / 3));
  EXPECT_FLOAT_EQ(angles[2], static_cast<float>(std::numbers::pi));
  EXPECT_EQ(angles[3], static_cast<float>(2 * std::numbers::pi));
}

TEST(PieNumbers, ValuesThatAreNotNumbersAreMissingSegments) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> values{1, nan, 1, inf, 2};
  std::vector<float> angles(6);
  pieBoundaryAngles(values, 5, angles);
  EXPECT_FLOAT_EQ(angles[1], static_cast<float>(std::numbers::pi / 2));
  EXPECT_FLOAT_EQ(angles[2], angles[1]);
  EXPECT_FLOAT_EQ(angles[4], angles[3]);
  std::vector<float> percent(5);
  piePercentages(values, 5, 1, true, percent);
  EXPECT_EQ(percent, (std::vector<float>{25.0f, 0.0f, 25.0f, 0.0f, 50.0f}));
}

TEST(PieNumbers, NothingFromValuesWithoutMagnitude) {
  std::vector<float> angles(4, 7.0f);
  EXPECT_EQ(pieBoundaryAngles(std::vector<float>{0, 0, 0}, 3, angles), 0.0);
  EXPECT_EQ(angles, std::vector<float>(4, 7.0f));
  std::vector<float> percent(3, 7.0f);
  piePercentages(std::vector<float>{0, 0, 0}, 3, 1, true, percent);
  EXPECT_EQ(percent, std::vector<float>(3, 7.0f));
  EXPECT_EQ(pieMagnitudeSum(std::vector<float>{-2, 0, 3}, 3), 5.0);
}

TEST(PieNumbers, ArcPointsKeepTheChordTolerance) {
  // Without the package's own count, a full circle gets the fewest points
  // whose chords stay within the tolerance: 3.0e-4 of the window width.
  for (float r : {0.05f, 0.2f, 0.35f, 0.8f}) {
    SCOPED_TRACE(r);
    const int k = pieArcCount(1, 0.0f, 1.0f, r, static_cast<float>(2 * std::numbers::pi), 100000);
    const double t = 3.0e-4;
    // k chords of the full turn keep the tolerance, k - 1 would not.
    const auto sagitta = [&](int chords) { return r * (1 - std::cos(std::numbers::pi / chords)); };
    EXPECT_LE(sagitta(k), t * 1.0001);
    EXPECT_GT(sagitta(k - 1), t);
  }
  // The package's count is used as given; a half circle gets half of it.
  EXPECT_EQ(pieArcCount(40, 0.0f, 1.0f, 0.35f, static_cast<float>(std::numbers::pi), 80), 20);
  // A coarse tolerance still gives 7 per circle, a sliver at least 3, and
  // never more than the room.
  EXPECT_EQ(pieArcCount(0, 0.1f, 1.0f, 0.35f, static_cast<float>(2 * std::numbers::pi), 80), 7);
  EXPECT_EQ(pieArcCount(0, 0.0f, 1.0f, 0.35f, 1.0e-6f, 80), 3);
  EXPECT_EQ(pieArcCount(0, 0.0f, 1.0e-9f, 0.35f, static_cast<float>(2 * std::numbers::pi), 79), 79);
  EXPECT_EQ(pieArcCount(0, 0.0f, 1.0f, std::numeric_limits<float>::infinity(), 6.0f, 79), 7);
}

}  // namespace
}  // namespace kestra
