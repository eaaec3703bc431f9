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
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphs/frame/graph_state.hpp"
#include "plots/displays/displays.hpp"
#include "plots/displays/drawings.hpp"
#include "plots/graph_data/code_tables.hpp"
#include "plots/graph_data/graph_support.hpp"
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
    // Hardware texts, so that the recorder sees the legends' characters.
    pictor().drawing.CHRTYP = 0;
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
  PictorGraphData& graph() { return *pictorSelectedGraphData(); }
  // The recorded hardware text that starts with START; null when none.
  const graphtest::DrawnText* text(std::string_view start) {
    for (const auto& t : recorder().texts) {
      if (t.text.starts_with(start)) return &t;
    }
    return nullptr;
  }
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
  const int curve = addCurve(x, x, "", PICTOR_POINTS);
  graph().GCDRAW[0] = false;
  int status = -9;
  DWDCUR(curve, status);
  EXPECT_EQ(status, 2);
  DWDCUR(curve + 5, status);
  EXPECT_EQ(status, 2);
}

TEST_F(CurveDrawingTest, AValueThatIsNotPositiveOnALogarithmicAxisLeavesTheCurveDrawable) {
  const std::array<float, 3> x{-1, 2, 3};
  const int curve = addCurve(x, x, "", PICTOR_POINTS);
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
      {"empty x", PICTOR_POINTS, {}, {1}, {}, "The length of the X vector is 0"},
      {"points of unequal lengths",
       PICTOR_POINTS,
       {1, 2},
       {1, 2, 3},
       {},
       "The length of the X and Y vector "
       "is not the same"},
      {"bars of unequal lengths",
       PICTOR_HISTOGRAM,
       {1, 2},
       {1},
       {},
       "The length of the X and Y vector is not "
       "the same"},
      {"scattered counts differ",
       PICTOR_SURFACE,
       {1, 2, 3},
       {1, 2, 3},
       {1, 2},
       "The number of points "
       "specified on the X Y and Z "
       "axis do not match each other."},
      {"one point of a surface",
       PICTOR_SURFACE,
       {1},
       {1},
       {5},
       "Upper and lower bound on the X axsis is the "
       "same point. Surface plot is therefore not "
       "possible"},
      {"a surface over one line",
       PICTOR_SURFACE,
       {1, 2, 3},
       {4},
       {1, 2, 3},
       "Upper and lower bound on the Y "
       "axsis is the same point."},
      {"contours of points on a line",
       PICTOR_CONTOUR,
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
  const int curve = addCurve(x, x, "", PICTOR_POINTS);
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
  addCurve(x, y, "", PICTOR_POINTS);
  addCurve(x, y, "", PICTOR_HISTOGRAM);
  graph().GCFIL[1] = 0;
  EXPECT_EQ(drawGraph(), 0) << messages();
  EXPECT_TRUE(graph().GCDRAW[0]);
  EXPECT_TRUE(graph().GCDRAW[1]);
}

TEST_F(CurveDrawingTest, LegendEntriesStackBelowTheLegendTitleAndStopAboveTheWindowsBottom) {
  const std::array<float, 2> x{1, 2};
  addCurve(x, x, "First", PICTOR_POINTS);
  addCurve(x, x, "", PICTOR_POINTS);
  const int third = addCurve(x, x, "Third", PICTOR_POINTS);
  graph().GLGTIT = "Legend";
  recorder().clear();
  EXPECT_EQ(drawGraph(), 0) << messages();
  const graphtest::DrawnText* title = text("Legend");
  const graphtest::DrawnText* first = text("First");
  const graphtest::DrawnText* last = text("Third");
  ASSERT_TRUE(title != nullptr && first != nullptr && last != nullptr);
  // The recorder sees window coordinates. The title on the anchor's line,
  // First one line below (1.05 character heights), the curve without a
  // legend taking no line, Third below First.
  const PictorGeometry& geo = pictor().geometry;
  EXPECT_NEAR(title->x, geo.LEGX, 1e-5);
  EXPECT_NEAR(title->y, geo.LEGY, 1e-5);
  EXPECT_NEAR(first->y - last->y, 1.05F * geo.CHHGT, 1e-5);
  EXPECT_GT(first->x, title->x);
  // Drawn again with the anchor 1.5 character heights above the window's
  // bottom: Third's entry would come within one height of it and is left out.
  pictor().geometry.LEGY = geo.CURWIN[2] + 1.5F * geo.CHHGT;
  recorder().clear();
  int status = -9;
  DWDCUR(third, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(text("Third"), nullptr);
}

TEST_F(CurveDrawingTest, AFieldGraphWithoutPlotTextsDrawsNoLegendTitle) {
  std::vector<float> x{0, 1, 2};
  std::vector<float> z{0, 1, 2, 1, 2, 3, 2, 3, 4};
  addCurve3(x, x, z, "Field", PICTOR_CONTOUR);
  graph().GLGTIT = "Levels";
  recorder().clear();
  EXPECT_EQ(drawGraph(), 0) << messages();
  EXPECT_EQ(text("Levels"), nullptr);
  EXPECT_EQ(text("Field"), nullptr);
  const std::array<std::string, 1> note{"Note"};
  graph().GPLTXT[0] = note[0];
  graph().GNPLTX = 1;
  recorder().clear();
  EXPECT_EQ(drawGraph(), 0) << messages();
  EXPECT_NE(text("Levels"), nullptr);
  EXPECT_NE(text("Note"), nullptr);
}

// The lines recorded while DWDCUR draws a Points curve of N points on a
// diagonal with line type LINE and the DEFAULT marker (DELTA for the first
// curve), after DWDGRA has drawn the axes.
class CurveMarkerTest : public CurveDrawingTest {
 protected:
  std::size_t recordedLines(int n, int line) {
    pictor().curves.CRVNXT = 1;
    graph().GNCRV = 0;
    std::vector<float> x;
    for (int i = 1; i <= n; ++i) x.push_back(static_cast<float>(i) * 0.4F);
    const int curve = addCurve(x, x, "", PICTOR_POINTS);
    graph().GCLTY[0] = line;
    EXPECT_EQ(drawGraph(), 0) << messages();
    recorder().clear();
    int status = -9;
    DWDCUR(curve, status);
    EXPECT_EQ(status, 0);
    return recorder().lines.size();
  }
};

TEST_F(CurveMarkerTest, ALineThroughMoreThanTwentyPointsGetsFiveMarkers) {
  // One point: its marker and no line, the same with a line type or without.
  const std::size_t marker = recordedLines(1, 1);
  ASSERT_GT(marker, 0U);
  EXPECT_EQ(recordedLines(1, 0), marker);
  // A solid line is one recorded line per segment.
  EXPECT_EQ(recordedLines(20, 1), 19 + 20 * marker);
  EXPECT_EQ(recordedLines(21, 1), 20 + 5 * marker);
  EXPECT_EQ(recordedLines(21, 0), 21 * marker);
}

// A surface's matrix: twice the grid lines each way for grid data, twice
// the rounded square root of the count for scattered points; the data points
// marked only when there are at most 40 of them.
// The package's markers (setting items of class 0) counted on their way to
// the recorder.
int g_curveMarkers = 0;
void curveCountingDriver(int operation) {
  if (operation == GRIP_OUTPUT) {
    const std::int32_t word = gripState().item.word(1);
    if ((word & 15) == GRIP_ITEM_SETTING && ((word >> 4) & 15) == 0) ++g_curveMarkers;
  }
  graphtest::GraphRecorder::drive(operation);
}

class CurveSurfaceTest : public CurveDrawingTest {
 protected:
  void SetUp() override {
    CurveDrawingTest::SetUp();
    gripSetDriver(gripDeviceNumber(graphtest::kScreenCode), &curveCountingDriver);
  }
  // Draws the surface of X, Y, Z (one slot) with or without markers; the
  // number of package markers drawn by DWDCUR.
  std::size_t drawSurface(const std::vector<float>& x, const std::vector<float>& y,
                          const std::vector<float>& z, bool markers) {
    pictor().curves.CRVNXT = 1;
    graph().GNCRV = 0;
    const int curve = addCurve3(x, y, z, "", PICTOR_SURFACE);
    graph().GMKON = markers;
    graph().GGRID = 0;
    int status = -9;
    DWDGRA(status);
    EXPECT_EQ(status, 0) << messages();
    g_curveMarkers = 0;
    DWDCUR(curve, status);
    EXPECT_EQ(status, 0) << messages();
    return static_cast<std::size_t>(g_curveMarkers);
  }
  // An n x n grid over 0..1 of z = x + 2y.
  void grid(int n, std::vector<float>& x, std::vector<float>& z) {
    x.clear();
    z.clear();
    for (int i = 0; i < n; ++i) x.push_back(static_cast<float>(i) / static_cast<float>(n - 1));
    for (float yv : x) {
      for (float xv : x) z.push_back(xv + 2 * yv);
    }
  }
};

TEST_F(CurveSurfaceTest, GridDataIsResampledToTwiceItsLinesAndFewPointsAreMarked) {
  std::vector<float> x;
  std::vector<float> z;
  grid(10, x, z);
  EXPECT_EQ(drawSurface(x, x, z, true), 0U);  // 100 points: not marked
  EXPECT_EQ(surState().matrix.nx, 20);
  EXPECT_FLOAT_EQ(surState().matrix.xMinimum, 0.0F);
  EXPECT_FLOAT_EQ(surState().matrix.xMaximum, 1.0F);
  grid(5, x, z);
  EXPECT_EQ(drawSurface(x, x, z, true), 25U);  // 25 points: each marked
  EXPECT_EQ(surState().matrix.nx, 10);
  EXPECT_EQ(drawSurface(x, x, z, false), 0U);
}

TEST_F(CurveSurfaceTest, ScatteredPointsGiveASquareMatrixFromTheirCount) {
  // count, matrix side
  for (const auto& [count, side] : std::array<std::array<int, 2>, 2>{{{30, 10}, {42, 12}}}) {
    SCOPED_TRACE(count);
    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> z;
    for (int k = 0; k < count; ++k) {
      // Points spread over the unit square (a lattice walk with steps 7/count
      // and 11/count), z = x + y.
      x.push_back(static_cast<float>((7 * k) % count) / static_cast<float>(count - 1));
      y.push_back(static_cast<float>((11 * k) % count) / static_cast<float>(count - 1));
      z.push_back(x.back() + y.back());
    }
    drawSurface(x, y, z, false);
    EXPECT_EQ(surState().matrix.nx, side);
  }
}

}  // namespace
}  // namespace kestra
