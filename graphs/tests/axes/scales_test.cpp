// Page, axes and scales: the first tick and tick count of AXSCAL in the
// described cases, data to page (PLOPAG) and back (PAGPLO), table values
// in page units (TABVAL), and the definitions refused with error 62 or 61.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "graphs/axes/axes.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/tests/graph_test_fixture.hpp"

namespace kestra::graphtest {
namespace {

using ScalesTest = GraphTest;

TEST_F(ScalesTest, FirstTickAndTickCountOfTheDescribedAxes) {
  openPicture();
  struct Case {
    float lower, upper, step;
    float firstTick;
    int ticks;
  };
  const Case cases[] = {
      {0, 10, 2, 0, 6},        {0.5F, 10, 2, 2, 5}, {10, 0, -2, 10, 6},
      {4.00005F, 10, 1, 4, 7}, {4.5F, 10, 1, 5, 6}, {1.0e9F, 1.0e9F + 1024, 1, 1.0e9F, 1025},
      {-3.5F, 3.5F, 1, -3, 7},
  };
  for (const Case& c : cases) {
    DEFAX(c.lower, c.upper, c.step, 1);
    DEFAX(0, 1, 1, 2);
    AXSCAL();
    EXPECT_EQ(graph().scales.firstTick[0], c.firstTick) << c.lower;
    EXPECT_EQ(graph().scales.tickCount[0], c.ticks) << c.lower;
    const float s = 0.7F / (c.upper - c.lower);
    EXPECT_FLOAT_EQ(graph().scales.pageStep[0], c.step * s);
    EXPECT_NEAR(graph().scales.firstTickOffset[0], s * (c.firstTick - c.lower), 1e-6F);
  }
}

// A step far below the range asks for more ticks than an int holds: the
// ticks stop at 100000 and the axis is drawn with them.
TEST_F(ScalesTest, StepFarBelowTheRangeGivesAtMostAHundredThousandTicks) {
  openPicture();
  DEFAX(0, 1.0e20F, 1, 1);
  DEFAX(0, 1, 1.0e-7F, 2);
  AXSCAL();
  EXPECT_EQ(graph().scales.tickCount[0], 100000);
  EXPECT_EQ(graph().scales.tickCount[1], 100000);
  AXIS(1, 1);
  EXPECT_EQ(recorder().lines.size(), 100001U);
  EXPECT_TRUE(outputLines().empty());
}

TEST_F(ScalesTest, DataToPageAndBack) {
  openPicture();
  DEFPAG(0.1F, 0.9F, 1);
  DEFAX(-2, 6, 1, 1);
  DEFAX(100, 0, -10, 2);
  float px = 0;
  float py = 0;
  PLOPAG(2, 25, px, py);
  EXPECT_FLOAT_EQ(px, 0.1F + 4 * 0.1F);
  EXPECT_FLOAT_EQ(py, 0.15F + 75 * 0.007F);
  float x = 0;
  float y = 0;
  PAGPLO(px, py, x, y);
  EXPECT_NEAR(x, 2, 1e-5F);
  EXPECT_NEAR(y, 25, 1e-4F);
  // Tables: a defined value in page units; an undefined value stays as it
  // is, one not finite or beyond the table comes back as the undefined value.
  const std::array<float, 5> table = {6, 1.0e30F, std::numeric_limits<float>::quiet_NaN(),
                                      -std::numeric_limits<float>::infinity(), 2.0e30F};
  EXPECT_FLOAT_EQ(TABVAL(1, table, 1), 0.9F);
  for (int i : {2, 3, 4, 0, 6}) EXPECT_EQ(TABVAL(1, table, i), 1.0e30F) << i;
  EXPECT_EQ(TABVAL(1, table, 5), 2.0e30F);
  EXPECT_FLOAT_EQ(TABVAL(2, table, 1), 0.15F + 94 * 0.007F);
}

TEST_F(ScalesTest, DefinitionsWithoutAScaleEndTheRunWithError62) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float lower, upper, step;
    int argument;
  };
  const Case cases[] = {
      {1, 1, 1, 2},
      {0, 1, 0, 3},
      {0, 1, -1, 3},
      {1, 0, 1, 3},
      {nan, 1, 1, 2},
      {0, inf, 1, 2},
      {-3.0e38F, 3.0e38F, 1, 2},
      {0, 1, nan, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          reportsToStandardError();
          DEFAX(c.lower, c.upper, c.step, 1);
        },
        ::testing::ExitedWithCode(1), errorBlockPattern(62, 3, 601, c.argument, 0))
        << c.lower << " " << c.upper << " " << c.step;
  }
  for (const auto& [lower, upper] : {std::pair{0.5F, 0.5F}, std::pair{0.6F, 0.5F}, std::pair{nan, 0.5F}}) {
    EXPECT_EXIT(
        {
          reportsToStandardError();
          DEFPAG(lower, upper, 2);
        },
        ::testing::ExitedWithCode(1), errorBlockPattern(62, 3, 600, 2, 0));
  }
  EXPECT_EXIT(
      {
        reportsToStandardError();
        DEFPAG(0, 1, 4);
      },
      ::testing::ExitedWithCode(1), errorBlockPattern(11, 3, 600, 3, 4));
}

TEST_F(ScalesTest, ScalingAnUndefinedAxisIsError61) {
  openPicture();
  DEFAX(0, 1, 1, 1);
  EXPECT_EXIT(
      {
        reportsToStandardError();
        float px = 0;
        float py = 0;
        PLOPAG(0, 0, px, py);
      },
      ::testing::ExitedWithCode(1), errorBlockPattern(61, 3, 650, 0, 2));
}

}  // namespace
}  // namespace kestra::graphtest
