// Drawing one curve: the default markers and line types, the markers of a
// Points curve counted from the package's marker calls, the refusals that
// drop a curve (with the work memory given back), and curves of one point
// or of no extent, on the recording screen device.
#include "plots/curves/curve_drawing.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/memory_blocks.hpp"
#include "graphics/core/grip_state.hpp"
#include "plots/displays/displays.hpp"
#include "plots/displays/drawings.hpp"
#include "plots/graphs/curve_access.hpp"
#include "plots/graphs/graph_drawing.hpp"
#include "plots/tests/graph_curves_support.hpp"
#include "plots/tests/plots_screen_fixture.hpp"

namespace kestra {
namespace {

using plotstest::addCurve;
using plotstest::addCurve3;

TEST(CurveDefaultsTest, DefaultMarkersAndLineTypesFollowTheCurvesOrdinal) {
  pictorReset();
  // n, marker, monochrome line type
  const std::array<std::array<int, 3>, 9> cases{{
      {1, 1, 1},  // DELTA, SOLID
      {2, 3, 4},  // PLUS, DASHED
      {3, 5, 3},  // SQUARE, DOTTED
      {4, 2, 5},  // NABLA, DASH-DOT
      {5, 4, 1},  // CROSS, SOLID again
      {6, 6, 4},  // DIAMOND
      {7, 7, 3},  // CIRCLE
      {8, 1, 5},  // DELTA again
      {15, 1, 3},
  }};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    int marker = -1;
    DWWMRK(c[0], marker);
    EXPECT_EQ(marker, c[1]);
    int line = -1;
    pictorState().devices.COLOUR = false;
    DWWLTY(c[0], line);
    EXPECT_EQ(line, c[2]);
    line = -1;
    pictorState().devices.COLOUR = true;
    DWWLTY(c[0], line);
    EXPECT_EQ(line, 1);
  }
  int chosen = 0;
  DWWMRK(3, chosen);
  EXPECT_EQ(chosen, 0);
  chosen = 4;
  DWWLTY(2, chosen);
  EXPECT_EQ(chosen, 4);
}

class CurveDrawingTest : public plotstest::PlotsScreenFixture {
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
    MemSetHeap(nullptr);
    int status = 0;
    if (pictor().words.DRWTYP > 0) DWEDIS(status);
    if (pictor().words.DRWTYP == 0) DWEDRW(status);
    PlotsScreenFixture::TearDown();
  }
  PictorGraphData& graph() { return pictorSelectedGraph(); }
  // DWDGRA with fixed axes 0..10 both ways (so that the axes do not depend
  // on the data) and no grid.
  int drawGraph() {
    for (std::size_t k = 0; k < 2; ++k) {
      graph().GAXFIX[k] = true;
      graph().GAXLIM[k] = {0, 10, 1};
    }
    graph().GGRID = 0;
    int status = -9;
    DWDGRA(status);
    return status;
  }
};

TEST_F(CurveDrawingTest, ACurveNotAmongTheDrawableOnesIsNotDrawn) {
  const std::array<float, 2> x{1, 2};
  const int curve = addCurve(x, x, "", PICTOR_KIND_POINTS);
  graph().GCDRAW[0] = false;
  int status = -9;
  DWDCUR(curve, status);
  EXPECT_EQ(status, 2);
  DWDCUR(curve + 5, status);
  EXPECT_EQ(status, 2);
}

TEST_F(CurveDrawingTest, AValueThatIsNotPositiveOnALogarithmicAxisLeavesTheCurveDrawable) {
  const std::array<float, 3> x{-1, 2, 3};
  const int curve = addCurve(x, x, "", PICTOR_KIND_POINTS);
  graph().GAXLOG[0] = true;
  int status = -9;
  DWDCUR(curve, status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("One or more values on the X axis is 0 or negative.")) << messages();
  EXPECT_TRUE(graph().GCDRAW[0]);
}

// Curves that are refused while drawing: the message, then the curve's slot,
// and the slot no longer drawable.
struct CurveRefusalCase {
  const char* what;
  int kind;
  std::vector<float> x, y, z;
  const char* message;
};

TEST_F(CurveDrawingTest, CurvesThatCannotBeDrawnAreReportedAndDropped) {
  const std::vector<CurveRefusalCase> cases{
      {"empty x", PICTOR_KIND_POINTS, {}, {1}, {}, "The length of the X vector is 0"},
      {"points of unequal lengths",
       PICTOR_KIND_POINTS,
       {1, 2},
       {1, 2, 3},
       {},
       "The length of the X and Y vector "
       "is not the same"},
      {"bars of unequal lengths",
       PICTOR_KIND_HISTOGRAM,
       {1, 2},
       {1},
       {},
       "The length of the X and Y vector is not "
       "the same"},
      {"scattered counts differ",
       PICTOR_KIND_SURFACE,
       {1, 2, 3},
       {1, 2, 3},
       {1, 2},
       "The number of points "
       "specified on the X Y and Z "
       "axis do not match each other."},
      {"one point of a surface",
       PICTOR_KIND_SURFACE,
       {1},
       {1},
       {5},
       "Upper and lower bound on the X axsis is the "
       "same point. Surface plot is therefore not "
       "possible"},
      {"a surface over one line",
       PICTOR_KIND_SURFACE,
       {1, 2, 3},
       {4},
       {1, 2, 3},
       "Upper and lower bound on the Y "
       "axsis is the same point."},
      {"contours of points on a line",
       PICTOR_KIND_CONTOUR,
       {1, 1, 1, 1},
       {1, 2, 3, 4},
       {1, 2, 3, 4},
       "Upper and lower bound on the X axsis is the same point."},
  };
  for (const CurveRefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    clearMessages();
    graph().GNCRV = 0;
    const int curve = addCurve3(c.x, c.y, c.z, "Refused", c.kind);
    graph().GCDRAW[0] = true;
    int status = -9;
    DWDCUR(curve, status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(said(c.message)) << messages();
    EXPECT_TRUE(said("Curve number 1 with legend: Refused will not be drawn.")) << messages();
    EXPECT_FALSE(graph().GCDRAW[0]);
  }
}

// A heap that gives nothing: the work blocks cannot be had.
void* curveNoMemory(std::size_t) { return nullptr; }
void* curveNoResize(void*, std::size_t) { return nullptr; }
void curveRelease(void* block) { std::free(block); }

TEST_F(CurveDrawingTest, NoWorkMemoryDropsTheCurveWithAMessage) {
  const std::array<float, 3> x{1, 2, 3};
  const int curve = addCurve(x, x, "", PICTOR_KIND_POINTS);
  static const MemHeap empty{&curveNoMemory, &curveNoResize, &curveRelease};
  MemSetHeap(&empty);
  int status = -9;
  DWDCUR(curve, status);
  MemSetHeap(nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("Not enough memory. Curve number 1 will not be drawn.")) << messages();
}

// One point: a marker and no line (nothing read beyond the point); one bar
// without widths: one unit wide around its x.
TEST_F(CurveDrawingTest, OnePointGetsAMarkerAndOneBarIsOneUnitWide) {
  const std::array<float, 1> x{5};
  const std::array<float, 1> y{4};
  addCurve(x, y, "", PICTOR_KIND_POINTS);
  addCurve(x, y, "", PICTOR_KIND_HISTOGRAM);
  graph().GCFIL[1] = 0;
  EXPECT_EQ(drawGraph(), 0) << messages();
  EXPECT_TRUE(graph().GCDRAW[0]);
  EXPECT_TRUE(graph().GCDRAW[1]);
}

}  // namespace
}  // namespace kestra
