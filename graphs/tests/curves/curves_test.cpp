// Curves, markers, rectangles and legend entries as the device receives
// them: the lines of a curve through tables with missing points (the
// undefined value, NaN, infinities), markers of the package's size or of
// 3 mm, filled markers hatched, rectangles, legend entries with their text
// and the position left for the next one, and the range errors. Expected
// page points are worked out here from the page and data intervals
// (page = 0.15 + 0.7 (v - lower) / (upper - lower)); one page unit is one
// normalised-device unit, which the recording device makes 0.2 m long, so
// 1 mm is 0.005 page units.
#include "graphs/curves/curves.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphics/core/inquiries.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/text/text_output.hpp"
#include "graphs/axes/axes.hpp"
#include "graphs/charts/hatching.hpp"
#include "graphs/frame/graph_state.hpp"
#include "graphs/tests/graph_test_fixture.hpp"

namespace kestra::curves_test {
namespace {

using graphtest::DrawnLine;
using graphtest::errorBlockPattern;
using graphtest::GraphTest;
using graphtest::reportsToStandardError;

constexpr float U = 1.0e30F;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMm = 0.005F;  // page units per millimetre on the recording device

// Axes 0..10 on both sides of the default page: value v at 0.15 + 0.07 v.
float page(float v) { return 0.15F + 0.07F * v; }

class CurvesTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    openPicture();
    DEFAX(0, 10, 1, 1);
    DEFAX(0, 10, 1, 2);
    recorder().clear();
  }

  // Legend texts in the device's own characters, so that the recorder keeps
  // them as texts apart from the lines.
  void hardwareTexts() {
    SOFCHA(0);
    CSIZES(0.02F, 0.03F);
  }

  std::array<float, 2> position() {
    float x = 0;
    float y = 0;
    float z = 0;
    DATUSR(x, y, z);
    return {x, y};
  }
};

void expectLines(const std::vector<DrawnLine>& got, const std::vector<std::array<float, 4>>& expected,
                 int lineType, const std::string& what) {
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x0, expected[i][0], 1e-6F) << what << " line " << i;
    EXPECT_NEAR(got[i].y0, expected[i][1], 1e-6F) << what << " line " << i;
    EXPECT_NEAR(got[i].x1, expected[i][2], 1e-6F) << what << " line " << i;
    EXPECT_NEAR(got[i].y1, expected[i][3], 1e-6F) << what << " line " << i;
    EXPECT_EQ(got[i].lineType, lineType) << what << " line " << i;
  }
}

struct CurveCase {
  std::string name;
  std::vector<float> x;
  std::vector<float> y;
  // Segments between data points (index pairs) that the curve must draw.
  std::vector<std::array<int, 2>> segments;
};

TEST_F(CurvesTest, PlotabBreaksTheCurveAtEveryMissingPoint) {
  const std::vector<float> x{0, 1, 2, 3, 4, 5};
  const std::vector<CurveCase> cases{
      {"all defined", x, {1, 2, 3, 4, 5, 6}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
      {"undefined in the middle", x, {1, 2, U, 4, 5, 6}, {{0, 1}, {3, 4}, {4, 5}}},
      {"undefined first", x, {U, 2, 3, 4, 5, 6}, {{1, 2}, {2, 3}, {3, 4}, {4, 5}}},
      {"undefined last", x, {1, 2, 3, 4, 5, U}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
      {"above the undefined value", x, {1, 2, 3, 2e30F, 5, 6}, {{0, 1}, {1, 2}, {4, 5}}},
      {"undefined x", {0, 1, U, 3, 4, 5}, {1, 2, 3, 4, 5, 6}, {{0, 1}, {3, 4}, {4, 5}}},
      {"NaN", x, {1, kNaN, 3, 4, 5, 6}, {{2, 3}, {3, 4}, {4, 5}}},
      {"NaN x", {0, 1, 2, 3, kNaN, 5}, {1, 2, 3, 4, 5, 6}, {{0, 1}, {1, 2}, {2, 3}}},
      {"plus infinity", x, {1, 2, 3, kInf, 5, 6}, {{0, 1}, {1, 2}, {4, 5}}},
      {"minus infinity", x, {1, 2, -kInf, 4, 5, 6}, {{0, 1}, {3, 4}, {4, 5}}},
      {"every other point missing", x, {1, U, 3, kNaN, 5, kInf}, {}},
      {"nothing defined", x, {U, kNaN, U, kInf, -kInf, U}, {}},
      {"one point", {4}, {5}, {}},
  };
  for (const CurveCase& c : cases) {
    recorder().clear();
    PLOTAB(c.x, c.y, static_cast<int>(c.x.size()), 2);
    std::vector<std::array<float, 4>> expected;
    for (const auto& [i, j] : c.segments) {
      const auto a = static_cast<std::size_t>(i);
      const auto b = static_cast<std::size_t>(j);
      expected.push_back({page(c.x[a]), page(c.y[a]), page(c.x[b]), page(c.y[b])});
    }
    expectLines(recorder().lines, expected, 2, c.name);
    // The pen is left at the right end of the x page interval, at the
    // height of the last point read when that was defined.
    EXPECT_FLOAT_EQ(position()[0], 0.85F) << c.name;
  }
}

TEST_F(CurvesTest, PlotabTreatsAPageValueBeyondTheLargestRealAsMissing) {
  // y from 0 to 1e-9: 7e8 page units per data unit, so -9e29 (a defined
  // value) lands below the lowest real on the page.
  DEFAX(0, 1.0e-9F, 1.0e-10F, 2);
  const std::vector<float> x{1, 2, 3, 4};
  const std::vector<float> y{0, 5.0e-10F, -9.0e29F, 1.0e-9F};
  PLOTAB(x, y, 4, 1);
  expectLines(recorder().lines, {{page(1), 0.15F, page(2), 0.5F}}, 1, "overflow");
}

TEST_F(CurvesTest, PlotabLeavesThePenAtTheRightEndAtTheLastHeight) {
  const std::vector<float> x{1, 2, 3};
  const std::vector<float> y{4, 6, 7};
  PLOTAB(x, y, 3, 1);
  EXPECT_FLOAT_EQ(position()[0], 0.85F);
  EXPECT_NEAR(position()[1], page(7), 1e-6F);
}

TEST_F(CurvesTest, PlotabUsesOnlyTheFirstNPoints) {
  const std::vector<float> x{0, 1, 2, 3};
  const std::vector<float> y{0, 1, 2, 3};
  PLOTAB(x, y, 2, 1);
  expectLines(recorder().lines, {{page(0), page(0), page(1), page(1)}}, 1, "n = 2");
}

TEST_F(CurvesTest, PlotabAtTheTableLimit) {
  // 10000 points (the largest table): one line of 9999 segments.
  std::vector<float> x(GRAPH_MAX_POINTS);
  std::vector<float> y(GRAPH_MAX_POINTS);
  for (int i = 0; i < GRAPH_MAX_POINTS; ++i) {
    x[static_cast<std::size_t>(i)] = 10.0F * static_cast<float>(i) / (GRAPH_MAX_POINTS - 1);
    y[static_cast<std::size_t>(i)] = 5.0F + 4.0F * std::sin(x[static_cast<std::size_t>(i)]);
  }
  PLOTAB(x, y, GRAPH_MAX_POINTS, 1);
  ASSERT_EQ(recorder().lines.size(), static_cast<std::size_t>(GRAPH_MAX_POINTS - 1));
  EXPECT_NEAR(recorder().lines.back().x1, 0.85F, 1e-6F);
  EXPECT_NEAR(recorder().lines.back().y1, page(5.0F + 4.0F * std::sin(10.0F)), 1e-5F);
}

TEST_F(CurvesTest, PlotabRefusesCountsOutsideTheTable) {
  const std::vector<float> x{0, 1, 2};
  const std::vector<float> y{0, 1, 2};
  // Below 1, above the library's 10000, and more than the tables hold.
  for (const int n : {0, -5, GRAPH_MAX_POINTS + 1, 4}) {
    EXPECT_EXIT(
        {
          reportsToStandardError();
          PLOTAB(x, y, n, 1);
        },
        ::testing::ExitedWithCode(1), errorBlockPattern(11, 3, 621, 3, n))
        << n;
  }
}

TEST_F(CurvesTest, PlotabLeavesItsLineTypeToThePackagesCheck) {
  // The first defined point is a move and passes; the second draws in line
  // type 300, which the package's line routine refuses.
  const std::vector<float> x{1, 2, 3};
  const std::vector<float> y{U, 2, 3};
  EXPECT_EXIT(
      {
        reportsToStandardError();
        PLOTAB(x, y, 3, 300);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +11\n \\* SEVERITY +3\n(.*\n){3} \\* VALUE +300");
  const std::vector<float> one{2};
  recorder().clear();
  PLOTAB(one, one, 1, 300);  // one point only moves: nothing to refuse
  EXPECT_TRUE(recorder().lines.empty());
}

// The four sides of the square marker 5 (primitive 2, +-40 units: the full
// size) centred at (cx, cy) with side s, as drawn from its first corner.
std::vector<std::array<float, 4>> squareLines(float cx, float cy, float s) {
  const float l = cx - s / 2;
  const float r = cx + s / 2;
  const float b = cy - s / 2;
  const float t = cy + s / 2;
  return {{l, b, r, b}, {r, b, r, t}, {r, t, l, t}, {l, t, l, b}};
}

TEST_F(CurvesTest, PlomarDrawsAMarkerAtEachDefinedPoint) {
  const std::vector<float> x{1, 2, 3, 4};
  const std::vector<float> y{5, U, 6, kNaN};
  PLOMAR(x, y, 4, 5);
  // No marker size set in the package: 3 mm.
  std::vector<std::array<float, 4>> expected = squareLines(page(1), page(5), 3 * kMm);
  for (const auto& line : squareLines(page(3), page(6), 3 * kMm)) expected.push_back(line);
  expectLines(recorder().lines, expected, 1, "markers of 3 mm");
  // Left at the right end of the x page interval, at the last marker's height.
  EXPECT_FLOAT_EQ(position()[0], 0.85F);
  EXPECT_NEAR(position()[1], page(6), 1e-6F);
}

TEST_F(CurvesTest, PlomarTakesThePackagesMarkerSize) {
  MSIZE(0.02F);  // normalised-device units: 4 mm, 0.02 page units here
  const std::vector<float> x{5};
  const std::vector<float> y{5};
  PLOMAR(x, y, 1, 5);
  expectLines(recorder().lines, squareLines(page(5), page(5), 0.02F), 1, "marker of the package's size");
}

TEST_F(CurvesTest, PlomarWithoutDefinedPointsEndsAtMidHeight) {
  const std::vector<float> x{1, 2};
  const std::vector<float> y{U, kInf};
  PLOMAR(x, y, 2, 5);
  EXPECT_TRUE(recorder().lines.empty());
  EXPECT_FLOAT_EQ(position()[0], 0.85F);
  EXPECT_FLOAT_EQ(position()[1], 0.5F);
}

TEST_F(CurvesTest, FilledMarkersAreHatchedInside) {
  // Marker 45: the large square filled. Of size 0.02 with hatch lines 0.3 mm
  // (0.0015 page units) apart from its lower edge: lines at 0.0015 k for
  // k = 1..13 above it, single lines even while the bar charts' pattern is
  // cross-hatched in groups, and that pattern is theirs again afterwards.
  HACREP(3, 0.5F, 2, 0.25F);
  MSIZE(0.02F);
  float size = -1;
  MARDRW(45, 0.5F, 0.5F, size);
  EXPECT_NEAR(size, 0.02F, 1e-7F);
  const auto& lines = recorder().lines;
  const std::size_t hatch = 13;
  ASSERT_EQ(lines.size(), hatch + 4U);
  for (std::size_t i = 0; i < hatch; ++i) {
    const float y = 0.49F + 0.3F * kMm * static_cast<float>(i + 1);
    EXPECT_NEAR(lines[i].y0, y, 2e-6F) << i;
    EXPECT_NEAR(lines[i].y1, y, 2e-6F) << i;
    EXPECT_NEAR(std::abs(lines[i].x1 - lines[i].x0), 0.02F, 1e-6F) << i;
    EXPECT_EQ(lines[i].lineType, 1);
  }
  // The outline after the hatching.
  expectLines({lines.end() - 4, lines.end()}, squareLines(0.5F, 0.5F, 0.02F), 1, "outline");
  const GraphHatchSettings& pattern = graphState().hatch;
  EXPECT_EQ(pattern.mainLines, 3);
  EXPECT_FLOAT_EQ(pattern.mainWidth, 0.5F);
  EXPECT_EQ(pattern.crossLines, 2);
  EXPECT_FLOAT_EQ(pattern.crossWidth, 0.25F);
}

TEST_F(CurvesTest, MarkerSizeGivenInPageUnitsIsKept) {
  float size = 0.04F;
  MARDRW(5, 0.3F, 0.4F, size);
  EXPECT_EQ(size, 0.04F);
  expectLines(recorder().lines, squareLines(0.3F, 0.4F, 0.04F), 1, "marker of size 0.04");
}

TEST_F(CurvesTest, PlomarRefusesMarkerTypesOutOfRange) {
  const std::vector<float> x{1};
  const std::vector<float> y{1};
  for (const int type : {256, -256}) {
    EXPECT_EXIT(
        {
          reportsToStandardError();
          PLOMAR(x, y, 1, type);
        },
        ::testing::ExitedWithCode(1), errorBlockPattern(11, 3, 624, 4, type));
  }
  EXPECT_EXIT(
      {
        reportsToStandardError();
        PLOMAR(x, y, 2, 1);
      },
      ::testing::ExitedWithCode(1), errorBlockPattern(11, 3, 624, 3, 2));
}

TEST_F(CurvesTest, PlorecStartsInTheMiddleOfTheLowerSide) {
  PLOREC(0.2F, 0.6F, 0.3F, 0.5F, 3);
  expectLines(recorder().lines,
              {{0.4F, 0.3F, 0.6F, 0.3F},
               {0.6F, 0.3F, 0.6F, 0.5F},
               {0.6F, 0.5F, 0.2F, 0.5F},
               {0.2F, 0.5F, 0.2F, 0.3F},
               {0.2F, 0.3F, 0.4F, 0.3F}},
              3, "rectangle");
  recorder().clear();
  PLOREC(0.2F, 0.6F, 0.3F, 0.5F, 0);
  EXPECT_TRUE(recorder().lines.empty());
  for (const int lineType : {256, -1}) {
    EXPECT_EXIT(
        {
          reportsToStandardError();
          PLOREC(0.2F, 0.6F, 0.3F, 0.5F, lineType);
        },
        ::testing::ExitedWithCode(1), errorBlockPattern(11, 3, 676, 5, lineType));
  }
}

TEST_F(CurvesTest, LegendEntryWithoutMarker) {
  // Characters 0.02 wide and 0.03 high: a line two widths long half a width
  // up, the text four widths right, the next entry 1.5 heights lower.
  hardwareTexts();
  LINE(0.2F, 0.7F, 0);
  TABLEG(1, -1, "Curve A");
  expectLines(recorder().lines, {{0.22F, 0.71F, 0.26F, 0.71F}}, 1, "legend line");
  ASSERT_EQ(recorder().texts.size(), 1U);
  EXPECT_EQ(recorder().texts[0].text, "Curve A");
  EXPECT_NEAR(recorder().texts[0].x, 0.28F, 1e-6F);
  EXPECT_NEAR(recorder().texts[0].y, 0.7F, 1e-6F);
  EXPECT_NEAR(position()[0], 0.2F, 1e-6F);
  EXPECT_NEAR(position()[1], 0.7F - 1.5F * 0.03F, 1e-6F);
}

TEST_F(CurvesTest, LegendEntryWithMarkerAtTheApex) {
  hardwareTexts();
  MSIZE(0.01F);
  LINE(0.2F, 0.7F, 0);
  TABLEG(2, 5, "B");
  std::vector<std::array<float, 4>> sample{{0.21F, 0.7F, 0.24F, 0.71F}, {0.24F, 0.71F, 0.27F, 0.7F}};
  const std::vector<DrawnLine>& lines = recorder().lines;
  ASSERT_EQ(lines.size(), 6U);
  expectLines({lines.begin(), lines.begin() + 2}, sample, 2, "legend sample");
  expectLines({lines.begin() + 2, lines.end()}, squareLines(0.24F, 0.71F, 0.01F), 1, "legend marker");
  ASSERT_EQ(recorder().texts.size(), 1U);
  EXPECT_NEAR(recorder().texts[0].x, 0.28F, 1e-6F);
}

TEST_F(CurvesTest, LegendEntryInLineTypeZeroDrawsOnlyTheMarkerAndText) {
  hardwareTexts();
  MSIZE(0.01F);
  LINE(0.2F, 0.7F, 0);
  TABLEG(0, 5, "C");
  expectLines(recorder().lines, squareLines(0.24F, 0.71F, 0.01F), 1, "marker only");
  EXPECT_EQ(recorder().texts.size(), 1U);
}

TEST_F(CurvesTest, LegendEntryIsLevelAndGivesTheTextAttributesBack) {
  hardwareTexts();
  CROTA(0.5F);
  CJUST(0.5F, 0.5F);
  LINE(0.2F, 0.7F, 0);
  TABLEG(1, -1, "Turned");
  // Drawn level from the entry's lower left corner.
  expectLines(recorder().lines, {{0.22F, 0.71F, 0.26F, 0.71F}}, 1, "legend line");
  EXPECT_NEAR(position()[1], 0.7F - 1.5F * 0.03F, 1e-6F);
  std::array<int, 1> none{};
  std::array<float, 10> attributes{};
  DATCHR(none, 0, attributes, 10);
  EXPECT_FLOAT_EQ(attributes[7], 0.5F);
  EXPECT_FLOAT_EQ(attributes[8], 0.5F);
  EXPECT_FLOAT_EQ(attributes[9], 0.5F);
}

TEST_F(CurvesTest, LegendEntryOfTwoLinesLeavesRoomForBoth) {
  hardwareTexts();
  float width = 0;
  int lines = 0;
  const std::string text = "first*Nsecond";
  DATCXC(text, width, lines);
  ASSERT_EQ(lines, 2) << "the package's escape character starts a new line";
  LINE(0.2F, 0.7F, 0);
  TABLEG(1, -1, text);
  EXPECT_NEAR(position()[1], 0.7F - 2.5F * 0.03F, 1e-6F);
}

TEST_F(CurvesTest, LegendRefusesTypesOutOfRange) {
  EXPECT_EXIT(
      {
        reportsToStandardError();
        TABLEG(256, 1, "x");
      },
      ::testing::ExitedWithCode(1), errorBlockPattern(11, 3, 631, 1, 256));
  EXPECT_EXIT(
      {
        reportsToStandardError();
        TABLEG(1, -256, "x");
      },
      ::testing::ExitedWithCode(1), errorBlockPattern(11, 3, 631, 2, -256));
}

TEST_F(CurvesTest, LinePrimitives) {
  GRLINE(0.1F, 0.1F, 0);
  GRLINE(0.9F, 0.9F, -1);  // nothing at all, not even a move
  GRLINE(0.2F, 0.1F, 4);
  expectLines(recorder().lines, {{0.1F, 0.1F, 0.2F, 0.1F}}, 4, "GRLINE");
  recorder().clear();
  const std::array<float, 3> x{0.1F, 0.3F, 0.3F};
  const std::array<float, 3> y{0.1F, 0.1F, 0.4F};
  GRPOLY(x, y, 3, true, 2);
  expectLines(recorder().lines,
              {{0.1F, 0.1F, 0.3F, 0.1F}, {0.3F, 0.1F, 0.3F, 0.4F}, {0.3F, 0.4F, 0.1F, 0.1F}}, 2,
              "closed GRPOLY");
  recorder().clear();
  GRPOLY(x, y, 5, false, 1);  // more points than given: the three there are
  EXPECT_EQ(recorder().lines.size(), 2U);
}

}  // namespace
}  // namespace kestra::curves_test
