// Drawing a graph: the axis ranges from fixed limits and from the curves'
// data (widened, ordered or refused where they cannot make an axis), the
// ranges curves give, the curves dropped before drawing, the legend's place
// and the plot area shrinking the characters, on the recording screen device.
#include "plots/graphs/graph_drawing.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphs/frame/graph_state.hpp"
#include "plots/displays/displays.hpp"
#include "plots/displays/drawings.hpp"
#include "plots/graph_data/code_tables.hpp"
#include "plots/graph_data/graph_support.hpp"
#include "plots/graphs/curve_access.hpp"
#include "plots/tests/graph_curves_support.hpp"
#include "plots/tests/plots_screen_fixture.hpp"

namespace kestra {
namespace {

using plotstest::addCurve;

class GraphDrawingTest : public plotstest::PlotsScreenFixture {
 protected:
  void SetUp() override {
    PlotsScreenFixture::SetUp();
    int status = -9;
    DWNDIS("GRAPH", "G", status);
    ASSERT_EQ(status, 0);
    DWBDRW(status);
    ASSERT_EQ(status, 0) << messages();
    DWBDIS("GRAPH", "G", status);
    ASSERT_EQ(status, 0) << messages();
  }
  void TearDown() override {
    int status = 0;
    if (pictor().words.DRWTYP > 0) DWEDIS(status);
    if (pictor().words.DRWTYP == 0) DWEDRW(status);
    PlotsScreenFixture::TearDown();
  }
  PictorGraphData& graph() { return *pictorSelectedGraphData(); }
  void fix(int k, float lo, float hi, float step) {
    graph().GAXFIX[static_cast<std::size_t>(k)] = true;
    graph().GAXLIM[static_cast<std::size_t>(k)] = {lo, hi, step};
  }
  int draw() {
    int status = -9;
    DWDGRA(status);
    return status;
  }
  // DWWAXE of AXIS: status, range and step.
  struct Axis {
    int status = -9;
    std::array<float, 2> range{};
    float step = 0;
  };
  Axis axis(char letter) {
    Axis a;
    DWWAXE(letter, a.range, a.step, a.status);
    return a;
  }
};

// Fixed limits: the range and step DEFAX is given, and the message (empty:
// none). A step of no use becomes a tenth of the range, so that DEFAX never
// sees a step it refuses.
struct GraphFixedAxisCase {
  const char* what;
  bool log;
  float lo, hi, step;
  float wantLo, wantHi, wantStep;
  const char* message;
};

TEST_F(GraphDrawingTest, FixedLimitsGiveTheRangeAndAStepTheAxisCanUse) {
  const std::array<GraphFixedAxisCase, 3> cases{{
      {"plain", false, 0, 10, 2, 0, 10, 2, ""},
      {"step -1", false, 0, 10, -1, 0, 10, 1, "The step between ticks on the X axis is not positive."},
      {"decades", true, 10, 1000, 5, 1, 3, 1, ""},
  }};
  for (const GraphFixedAxisCase& c : cases) {
    SCOPED_TRACE(c.what);
    clearMessages();
    graph().GAXLOG[0] = c.log;
    fix(0, c.lo, c.hi, c.step);
    const Axis a = axis('X');
    EXPECT_EQ(a.status, 0);
    EXPECT_NEAR(a.range[0], c.wantLo, 1e-6);
    EXPECT_NEAR(a.range[1], c.wantHi, 1e-6);
    EXPECT_NEAR(a.step, c.wantStep, 1e-6);
    if (*c.message != '\0') {
      EXPECT_TRUE(said(c.message)) << messages();
    } else {
      EXPECT_TRUE(messages().empty()) << messages();
    }
  }
}

// Fixed limits from high to low or at one point are a slip in the
// settings: refused with the limits said, linear or logarithmic.
TEST_F(GraphDrawingTest, FixedLimitsReversedOrAtOnePointAreRefused) {
  struct Case {
    bool log;
    float lo, hi;
    const char* message;
  };
  for (const Case& c : {Case{false, 5, 5, "The fixed limits on the X axis are the same point: 5"},
                        Case{false, 0, 0, "The fixed limits on the X axis are the same point: 0"},
                        Case{false, 10, 0, "The fixed limits on the X axis are reversed: 10"},
                        Case{true, 1000, 10, "The fixed limits on the X axis are reversed: 1000"}}) {
    SCOPED_TRACE(c.message);
    clearMessages();
    graph().GAXLOG[0] = c.log;
    fix(0, c.lo, c.hi, 1);
    EXPECT_EQ(axis('X').status, 1);
    EXPECT_TRUE(said(c.message)) << messages();
    EXPECT_TRUE(said("The minimum must be below the maximum.")) << messages();
  }
}

TEST_F(GraphDrawingTest, AGraphWithAFixedAxisAtOnePointIsRefusedInsteadOfEndingTheProgram) {
  const std::array<float, 2> x{1, 2};
  addCurve(x, x, "", PICTOR_POINTS);
  fix(0, 3, 3, 0);
  EXPECT_EQ(draw(), 1) << messages();
  EXPECT_TRUE(said("The fixed limits on the X axis are the same point: 3")) << messages();
}

TEST_F(GraphDrawingTest, FixedLogarithmicLimitsThatAreNotPositiveAreRefused) {
  graph().GAXLOG[1] = true;
  fix(1, 0, 100, 1);
  const Axis a = axis('Y');
  EXPECT_EQ(a.status, 1);
  EXPECT_TRUE(
      said("The fixed limits on the Y axis are not both positive. Please change the limits or select a "
           "linear axis."))
      << messages();
  EXPECT_EQ(axis('W').status, 1);
  EXPECT_TRUE(said("DWWAXE called with illegal AXIS value: W")) << messages();
}

TEST_F(GraphDrawingTest, FixedLimitsThatAreNotFiniteAreRefused) {
  const float huge = std::numeric_limits<float>::max();
  const std::array<std::array<float, 2>, 3> cases{{{0, std::numeric_limits<float>::infinity()},
                                                   {std::numeric_limits<float>::quiet_NaN(), 1},
                                                   {-huge, huge}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[1]);
    clearMessages();
    fix(0, c[0], c[1], 1);
    EXPECT_EQ(axis('X').status, 1);
    EXPECT_TRUE(said("The fixed limits on the X axis are not usable numbers.")) << messages();
  }
}

TEST_F(GraphDrawingTest, ValuesThatAreNotFiniteGiveNoRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::array<float, 4> x{1, 2, 3, 4};
  const std::array<float, 4> y{nan, -inf, 3, inf};
  const std::array<float, 2> x2{0, 1};
  const std::array<float, 2> missing{nan, nan};
  addCurve(x, y, "", PICTOR_POINTS);
  addCurve(x2, missing, "", PICTOR_POINTS);
  const std::array<float, 2> x3{5, 6};
  const std::array<float, 2> y3{4, 8};
  addCurve(x3, y3, "", PICTOR_POINTS);
  const Axis a = axis('Y');
  EXPECT_EQ(a.status, 0);
  EXPECT_FLOAT_EQ(a.range[0], 3);
  EXPECT_FLOAT_EQ(a.range[1], 8);
  EXPECT_EQ(draw(), 0) << messages();
}

// Limits from the data, with the ranges worked out by hand.
TEST_F(GraphDrawingTest, LimitsFromTheDataSpanEveryDrawableCurve) {
  const std::array<float, 3> x1{1, 2, 3};
  const std::array<float, 3> y1{4, -2, 7};
  const std::array<float, 2> x2{-5, 0};
  const std::array<float, 2> y2{1, 2};
  addCurve(x1, y1, "", PICTOR_POINTS);
  addCurve(x2, y2, "", PICTOR_POINTS);
  Axis a = axis('X');
  EXPECT_EQ(a.status, 0);
  EXPECT_FLOAT_EQ(a.range[0], -5);
  EXPECT_FLOAT_EQ(a.range[1], 3);
  EXPECT_FLOAT_EQ(a.step, 0.8F);
  graph().GCDRAW[1] = false;
  a = axis('Y');
  EXPECT_FLOAT_EQ(a.range[0], -2);
  EXPECT_FLOAT_EQ(a.range[1], 7);
}

TEST_F(GraphDrawingTest, IdenticalDataValuesAreWidenedAroundThem) {
  const std::array<std::array<float, 3>, 3> cases{{{5, 2.5F, 7.5F}, {-4, -6, -3}, {0, -1, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    clearMessages();
    pictor().curves.CRVNXT = 1;
    graph().GNCRV = 0;
    const std::array<float, 2> v{c[0], c[0]};
    addCurve(v, v, "", PICTOR_POINTS);
    const Axis a = axis('Y');
    EXPECT_EQ(a.status, 0);
    EXPECT_FLOAT_EQ(a.range[0], c[1]);
    EXPECT_FLOAT_EQ(a.range[1], c[2]);
    EXPECT_TRUE(said("The Y values are all identical. Using axis limits:")) << messages();
  }
}

TEST_F(GraphDrawingTest, ALogarithmicAxisDropsACurveWithAValueThatIsNotPositive) {
  const std::array<float, 3> x{1, 10, 100};
  const std::array<float, 3> y1{1, 0, 100};
  const std::array<float, 3> y2{10, 1000, 100};
  addCurve(x, y1, "Zero", PICTOR_POINTS);
  addCurve(x, y2, "Good", PICTOR_POINTS);
  graph().GAXLOG[1] = true;
  const Axis a = axis('Y');
  EXPECT_EQ(a.status, 0);
  EXPECT_FLOAT_EQ(a.range[0], 1);
  EXPECT_FLOAT_EQ(a.range[1], 3);
  EXPECT_FLOAT_EQ(a.step, 1);
  EXPECT_FALSE(graph().GCDRAW[0]);
  EXPECT_TRUE(graph().GCDRAW[1]);
  EXPECT_TRUE(
      said("One or more values on the Y axis is 0 or negative. Graph number 1 with legend: Zero will not "
           "be drawn."))
      << messages();
  // With every curve dropped the range stays at the axis's fixed limits.
  graph().GCDRAW[1] = false;
  graph().GAXLIM[1] = {10, 100, 1};
  const Axis none = axis('Y');
  EXPECT_FLOAT_EQ(none.range[0], 1);
  EXPECT_FLOAT_EQ(none.range[1], 2);
}

// DWWRNG: the ranges of one curve by kind and axis.
struct GraphRangeCase {
  const char* what;
  int kind;
  std::vector<float> x, y, widths;
  const char* axis;
  float smallest, largest;
};

TEST_F(GraphDrawingTest, ACurveGivesTheRangeOfItsValuesOrOfItsBars) {
  const std::vector<GraphRangeCase> cases{
      {"points", PICTOR_POINTS, {3, 1, 2}, {5, 9, 7}, {}, "X", 1, 3},
      {"histogram on 1, 2, 3", PICTOR_HISTOGRAM, {1, 2, 3}, {2, 5, 3}, {}, "X", 0.5F, 3.5F},
      {"histogram heights", PICTOR_HISTOGRAM, {1, 2, 3}, {2, 5, 3}, {}, "Y", 0, 5},
      {"negative bars", PICTOR_BAR2D, {1, 2}, {-2, -5}, {}, "Y", -5, 0},
      {"bars across 0", PICTOR_BAR3D, {1, 2}, {-2, 5}, {}, "Y", -2, 5},
      {"histogram with widths", PICTOR_HISTOGRAM, {1, 2, 4}, {1, 1, 1}, {0.4F, 1, 3}, "X", 0.8F, 5.5F},
      {"one bar", PICTOR_HISTOGRAM, {2}, {6}, {}, "X", 1.5F, 2.5F},
      {"widths shorter than the bars", PICTOR_HISTOGRAM, {1, 2, 4}, {1, 1, 1}, {0.4F}, "X", 0.8F, 4.2F},
  };
  for (const GraphRangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int curve = addCurve(c.x, c.y, "", c.kind);
    if (!c.widths.empty()) {
      pictor().curves.CRVVEC[static_cast<std::size_t>(curve - 1)][PICTOR_VEC_A] =
          plotstest::storeReals(c.widths);
    }
    float smallest = 0;
    float largest = 0;
    int status = -9;
    DWWRNG(c.axis, curve, smallest, largest, status);
    EXPECT_EQ(status, 0);
    EXPECT_FLOAT_EQ(smallest, c.smallest);
    EXPECT_FLOAT_EQ(largest, c.largest);
  }
}

TEST_F(GraphDrawingTest, ARangeIsRefusedForACurveNotInTheDisplayOrAVectorItDoesNotHave) {
  const std::array<float, 2> x{1, 2};
  const int curve = addCurve(x, x, "", PICTOR_POINTS);
  float smallest = 9;
  float largest = 9;
  int status = -9;
  DWWRNG("X", curve + 1, smallest, largest, status);
  EXPECT_EQ(status, 2);
  DWWRNG("Z", curve, smallest, largest, status);
  EXPECT_EQ(status, 2);
  DWWRNG("Q", curve, smallest, largest, status);
  EXPECT_EQ(status, 2);
}

TEST_F(GraphDrawingTest, CurvesWithoutUsableVectorsAreDroppedAndTheOthersDrawn) {
  const std::array<float, 3> x{1, 2, 3};
  const std::vector<float> x10(10, 1.0F);
  const std::vector<float> y12(12, 2.0F);
  addCurve(x, x, "Kept", PICTOR_POINTS);
  addCurve(x10, y12, "Uneven", PICTOR_POINTS);
  EXPECT_EQ(draw(), 0) << messages();
  EXPECT_TRUE(graph().GCDRAW[0]);
  EXPECT_FALSE(graph().GCDRAW[1]);
  EXPECT_TRUE(
      said("The length of the X and Y vector is not the same Graph number 2 with legend: Uneven will not "
           "be drawn."))
      << messages();
}

TEST_F(GraphDrawingTest, AGraphWithoutLegalDataIsNotDrawn) {
  const std::array<float, 3> y{1, 2, 3};
  addCurve({}, y, "", PICTOR_POINTS);
  EXPECT_EQ(draw(), 1);
  EXPECT_TRUE(said("The length of the X vector is 0 Graph number 1 will not be drawn.")) << messages();
  EXPECT_TRUE(said("There is no graph with legal data. No display has been performed.")) << messages();
}

TEST_F(GraphDrawingTest, EightLegendsGoToTheRightAndSevenBelow) {
  const std::array<float, 2> x{1, 2};
  for (int n : {7, 8}) {
    SCOPED_TRACE(n);
    pictor().curves.CRVNXT = 1;
    graph().GNCRV = 0;
    for (int i = 0; i < n; ++i) addCurve(x, x, "Curve " + std::to_string(i + 1), PICTOR_POINTS);
    EXPECT_EQ(draw(), 0) << messages();
    const PictorGeometry& geo = pictor().geometry;
    const GRAPHSTATE& g = graphState();
    const float cw = geo.CHWID;
    const float ch = geo.CHHGT;
    if (n == 7) {
      // Below the plot: bottom = YB + 2ch + ch (the X title) + (7 + 2) ch.
      EXPECT_NEAR(g.page.lower[1], geo.CURWIN[2] + 12 * ch, 1e-5);
      EXPECT_NEAR(geo.LEGX, geo.CURWIN[0] + 3 * cw, 1e-6);
      EXPECT_NEAR(geo.LEGY, g.page.lower[1] - 3.5F * ch - ch, 1e-5);
    } else {
      // At the right: right = XR - 5cw - WL - 4cw, WL = ("Curve 8" + 4) cw.
      EXPECT_NEAR(g.page.upper[0], geo.CURWIN[1] - 20 * cw, 1e-5);
      EXPECT_NEAR(geo.LEGX, g.page.upper[0] + 3 * cw, 1e-6);
      EXPECT_NEAR(geo.LEGY, g.page.upper[1] - ch, 1e-5);
    }
  }
}

TEST_F(GraphDrawingTest, AWindowTooSmallForTheGraphKeepsTheCharacterSize) {
  const std::array<float, 2> x{1, 2};
  addCurve(x, x, "", PICTOR_POINTS);
  const float before = pictor().display(pictor().words.SELSLT, PICTOR_GRAPH).DISCHS;
  // A window a few characters high cannot hold the plot area however small
  // the characters: 0.8^10 still leaves the page's bottom above its top.
  pictor().geometry.CURWIN[3] = pictor().geometry.CURWIN[2] + 0.5F * pictor().geometry.CHHGT;
  EXPECT_EQ(draw(), 1);
  EXPECT_TRUE(said("Viewport is too small - adjusting character size.")) << messages();
  EXPECT_TRUE(said("Viewport is too small - adjustment of character size failed.")) << messages();
  EXPECT_FLOAT_EQ(pictor().display(pictor().words.SELSLT, PICTOR_GRAPH).DISCHS, before);
}

TEST_F(GraphDrawingTest, AWindowThatFitsAfterShrinkingKeepsTheSmallerCharacters) {
  const std::array<float, 2> x{1, 2};
  addCurve(x, x, "", PICTOR_POINTS);
  const float before = pictor().display(pictor().words.SELSLT, PICTOR_GRAPH).DISCHS;
  // Bottom 2ch + ch, top 2ch below the top: fits 5ch and more; a window of
  // 5.5 character heights fits after one shrink (5 x 0.8 = 4 < 5.5 - ...).
  const float ch = pictor().geometry.CHHGT;
  pictor().geometry.CURWIN[3] = pictor().geometry.CURWIN[2] + 4.5F * ch;
  EXPECT_EQ(draw(), 0) << messages();
  EXPECT_TRUE(said("Viewport is too small - adjusting character size.")) << messages();
  EXPECT_FLOAT_EQ(pictor().display(pictor().words.SELSLT, PICTOR_GRAPH).DISCHS, before * 0.8F);
}

TEST_F(GraphDrawingTest, TheExponentFormLeavesALogarithmicXAxisAnnotatedAtItsLastTicksOnly) {
  const std::array<float, 3> x{1, 10, 100};
  addCurve(x, x, "", PICTOR_POINTS);
  // format, logarithmic, annotation mode of the x axis afterwards (0 BOTH, 1 LAST)
  const std::array<std::array<int, 3>, 4> cases{{{3, 0, 0}, {7, 0, 0}, {3, 1, 1}, {-1, 1, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0] * 10 + c[1]);
    graphState().annotation.mode[0] = 0;
    graph().GAXFMT[0] = c[0];
    graph().GAXLOG[0] = c[1] == 1;
    EXPECT_EQ(draw(), 0) << messages();
    EXPECT_EQ(graphState().annotation.mode[0], c[2]);
  }
}

TEST(GraphDrawingStateTest, NoGraphIsDrawnOutsideADrawing) {
  pictorReset();
  int status = -9;
  DWDGRA(status);
  EXPECT_EQ(status, 3);
}

}  // namespace
}  // namespace kestra
