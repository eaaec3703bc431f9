// Box wall grids: which walls face away from the viewer (M3WALS) for views
// from every side and from an eye inside the box's plan, the grid lines of
// M3GRID at the tick positions and their subdivisions (linear and
// logarithmic) on the walls each axis carries, the selection of back and
// front walls, the settings restored afterwards, and the refused arguments.
#include "graphs/surface/box_walls.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "graphs/axes/axes.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/frame/surface_entry.hpp"
#include "graphs/surface/surface_plot.hpp"
#include "graphs/surface/surface_view.hpp"
#include "graphs/tests/graph_test_fixture.hpp"

namespace kestra::graphtest {
namespace {

constexpr double kPi = 3.14159265358979323846;

class BoxWallsTest : public GraphTest {
 protected:
  // The surface library set up (as its first entry does) and the box
  // defined.
  void defineBox(float zlo, float zhi, float zstep) {
    SURENT(713);
    GRAEXT();
    DEFAX(0, 10, 2, 1);
    DEFAX(-1, 1, 0.5F, 2);
    DEFAX(zlo, zhi, zstep, 3);
  }

  // Page point of model (x, y, z) through the 3-D plot transformation.
  std::array<double, 2> pagePoint(double x, double y, double z) {
    const GripMatrix& m = surState().transform.plot;
    std::array<double, 4> p{};
    const std::array<double, 4> v = {x, y, z, 1.0};
    for (std::size_t i = 0; i < 4; ++i) {
      for (std::size_t j = 0; j < 4; ++j) p[i] += m[i + 4 * j] * v[j];
    }
    return {p[0] / p[3], p[1] / p[3]};
  }

  // Grid lines without hidden-line removal: every line drawn whole.
  void drawWithoutHiding(int mode, int xdiv, int ydiv, int zdiv) {
    surState().lines.hiddenLines = false;
    surState().lines.sideMode = -1;
    recorder().clear();
    M3GRID(mode, xdiv, ydiv, zdiv, 0, 0, {}, 0, {});
  }

  // Whether a line was drawn between the page images of model points a and
  // b, in either direction.
  bool drawn(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    const auto p = pagePoint(a[0], a[1], a[2]);
    const auto q = pagePoint(b[0], b[1], b[2]);
    const auto near = [](double u, double v) { return std::fabs(u - v) < 1e-5; };
    return std::any_of(recorder().lines.begin(), recorder().lines.end(), [&](const DrawnLine& l) {
      return (near(l.x0, p[0]) && near(l.y0, p[1]) && near(l.x1, q[0]) && near(l.y1, q[1])) ||
             (near(l.x0, q[0]) && near(l.y0, q[1]) && near(l.x1, p[0]) && near(l.y1, p[1]));
    });
  }
};

TEST_F(BoxWallsTest, BackWallsAreThoseWhoseInsideTheViewerSees) {
  openPicture();
  defineBox(0, 5, 1);
  // Parallel views: the wall x = lower shows its inside to an eye on the +x
  // side, and so on; worked out here from the view direction
  // (sin a1 cos a2, -cos a1 cos a2, sin a2).
  for (int azimuth = 25; azimuth < 360; azimuth += 40) {
    for (int elevation : {-60, 20, 75}) {
      VUAND(static_cast<float>(azimuth), static_cast<float>(elevation), 0.0F);
      M3VIEW();
      const double a1 = azimuth * kPi / 180.0;
      const double a2 = elevation * kPi / 180.0;
      const double dx = std::sin(a1) * std::cos(a2);
      const double dy = -std::cos(a1) * std::cos(a2);
      std::array<int, 4> out{-7, -7, -7, -7};
      M3WALS(0, 10, -1, 1, -1, out);
      EXPECT_EQ(out, (std::array<int, 4>{dx > 0, dx<0, dy> 0, dy < 0})) << azimuth << " " << elevation;
      M3WALS(0, 10, -1, 1, 0, out);
      EXPECT_EQ(out, (std::array<int, 4>{0, 0, 0, 0}));
    }
  }
  // A perspective eye whose plan position lies between the walls x = 0 and
  // x = 10 (azimuth 0: straight in front, eye x = 5) sees the inside of
  // both x walls and of the far y wall.
  VUAND(0.0F, 30.0F, 0.05F);
  M3VIEW();
  std::array<int, 4> out{};
  M3WALS(0, 10, -1, 1, 1, out);
  EXPECT_EQ(out, (std::array<int, 4>{1, 1, 0, 1}));
}

TEST_F(BoxWallsTest, LinesAtTheTicksOnTheWallsOfEachAxis) {
  openPicture();
  defineBox(0, 5, 1);
  M3VIEW();
  drawWithoutHiding(0, 1, 1, 1);
  // x: 0, 2, ..., 10 upright on walls 3 and 4; y: -1, -0.5, ..., 1 upright
  // on walls 1 and 2; z: 0, 1, ..., 5 across all four walls.
  EXPECT_EQ(recorder().lines.size(), 6U * 2 + 5U * 2 + 6U * 4);
  for (int i = 0; i <= 5; ++i) {
    const double x = 2.0 * i;
    EXPECT_TRUE(drawn({x, -1, 0}, {x, -1, 5})) << x;
    EXPECT_TRUE(drawn({x, 1, 0}, {x, 1, 5})) << x;
    const double z = i;
    EXPECT_TRUE(drawn({0, -1, z}, {0, 1, z})) << z;
    EXPECT_TRUE(drawn({10, -1, z}, {10, 1, z})) << z;
    EXPECT_TRUE(drawn({0, -1, z}, {10, -1, z})) << z;
    EXPECT_TRUE(drawn({0, 1, z}, {10, 1, z})) << z;
  }
  for (int i = 0; i <= 4; ++i) {
    const double y = -1.0 + 0.5 * i;
    EXPECT_TRUE(drawn({0, y, 0}, {0, y, 5})) << y;
    EXPECT_TRUE(drawn({10, y, 0}, {10, y, 5})) << y;
  }
  // Consecutive lines on a wall run in opposite directions: the first
  // upright line up, the next down.
  const auto& l = recorder().lines;
  EXPECT_GT(l[0].y1, l[0].y0);
  EXPECT_LT(l[1].y1, l[1].y0);
  // The settings of the hidden-line drawing are as before the call.
  EXPECT_FALSE(surState().lines.hiddenLines);
  EXPECT_EQ(surState().lines.sideMode, -1);
  EXPECT_EQ(surState().lineState.wall, (std::array<bool, 2>{false, false}));
}

TEST_F(BoxWallsTest, SubdivisionsLinearAndLogarithmic) {
  openPicture();
  // z from 0 to 3 as decades: nine lines per decade at log10 of 1..9, and
  // the top; x with five lines per step; y none.
  defineBox(0, 3, 1);
  M3VIEW();
  drawWithoutHiding(1, 5, 0, -9);  // wall 1 only: z lines, no x lines there
  EXPECT_EQ(recorder().lines.size(), 9U * 3 + 1);
  for (int decade = 0; decade < 3; ++decade) {
    for (int k = 1; k <= 9; ++k) {
      const double z = decade + std::log10(static_cast<double>(k));
      EXPECT_TRUE(drawn({0, -1, z}, {0, 1, z})) << z;
    }
  }
  EXPECT_TRUE(drawn({0, -1, 3}, {0, 1, 3}));
  drawWithoutHiding(4, 5, 0, 0);  // wall 3: x lines every 2/5 from 0 to 10
  EXPECT_EQ(recorder().lines.size(), 26U);
  for (int i = 0; i <= 25; ++i) {
    const double x = 0.4 * i;
    EXPECT_TRUE(drawn({x, -1, 0}, {x, -1, 3})) << x;
  }
  // An axis whose lower value is not a multiple of its step: the lines stay
  // inside it, at the multiples and their subdivisions.
  DEFAX(0.3F, 9.1F, 2, 1);
  M3VIEW();
  drawWithoutHiding(4, 2, 0, 0);
  std::vector<double> expected;
  for (int i = 1; i <= 9; ++i) expected.push_back(static_cast<double>(i));
  EXPECT_EQ(recorder().lines.size(), expected.size());
  for (double x : expected) EXPECT_TRUE(drawn({x, -1, 0}, {x, -1, 3})) << x;
}

TEST_F(BoxWallsTest, AStepFarBelowTheRangeWalksAtMostAHundredThousandSteps) {
  openPicture();
  defineBox(0, 5, 1);
  DEFAX(0, 1.0e9F, 1, 1);
  M3VIEW();
  drawWithoutHiding(4, 1, 0, 0);
  EXPECT_LE(recorder().lines.size(), 100001U);
  EXPECT_GE(recorder().lines.size(), 99999U);
}

TEST_F(BoxWallsTest, BackAndFrontWallSelection) {
  openPicture();
  defineBox(0, 5, 1);
  // Default view along (1, -1, 1): the walls x = lower and y = upper face
  // away from the viewer.
  M3VIEW();
  drawWithoutHiding(15 + 32, 0, 0, 1);
  EXPECT_EQ(recorder().lines.size(), 6U * 2);
  EXPECT_TRUE(drawn({0, -1, 2}, {0, 1, 2}));
  EXPECT_TRUE(drawn({0, 1, 2}, {10, 1, 2}));
  drawWithoutHiding(64, 0, 0, 1);
  EXPECT_EQ(recorder().lines.size(), 6U * 2);
  EXPECT_TRUE(drawn({10, -1, 2}, {10, 1, 2}));
  EXPECT_TRUE(drawn({0, -1, 2}, {10, -1, 2}));
  // Bits of walls that the selection drops draw nothing.
  drawWithoutHiding(2 + 32, 0, 0, 1);
  EXPECT_TRUE(recorder().lines.empty());
}

// A flat surface halfway up the box (z = 2.5 over the whole floor), seen
// from azimuth 35 and elevation 25: the walls x = lower and y = upper are
// back walls, x = upper and y = lower front walls. (Not from the default
// direction, along which lines of different walls fall onto one another.)
class BoxWallsOverSurfaceTest : public BoxWallsTest {
 protected:
  void SetUp() override {
    BoxWallsTest::SetUp();
    openPicture();
    defineBox(0, 5, 1);
    VUAND(35.0F, 25.0F, 0.0F);
    PLOMA3(z, 5, 5, 0, 10, -1, 1, work);
    recorder().clear();
  }

  // The fraction of the model segment from a to b that the lines drawn
  // cover (each line counted where it lies on the segment's page image).
  double covered(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    const auto p = pagePoint(a[0], a[1], a[2]);
    const auto q = pagePoint(b[0], b[1], b[2]);
    const double dx = q[0] - p[0];
    const double dy = q[1] - p[1];
    const double length2 = dx * dx + dy * dy;
    const auto along = [&](double x, double y) { return ((x - p[0]) * dx + (y - p[1]) * dy) / length2; };
    const auto off = [&](double x, double y) {
      return std::fabs((x - p[0]) * dy - (y - p[1]) * dx) / std::sqrt(length2);
    };
    double sum = 0;
    for (const DrawnLine& l : recorder().lines) {
      if (off(l.x0, l.y0) > 1e-5 || off(l.x1, l.y1) > 1e-5) continue;
      const double t0 = std::clamp(along(l.x0, l.y0), 0.0, 1.0);
      const double t1 = std::clamp(along(l.x1, l.y1), 0.0, 1.0);
      sum += std::fabs(t1 - t0);
    }
    return sum;
  }

  // Upright line at (x, y): covered below the surface (z 0 .. 2.5) and
  // above it (2.5 .. 5), a bisection's width (0.01) left out at 2.5.
  std::array<double, 2> uprightCover(double x, double y) {
    return {covered({x, y, 0}, {x, y, 2.49}), covered({x, y, 2.51}, {x, y, 5})};
  }

  std::vector<float> z = std::vector<float>(25, 2.5F);
  std::vector<std::int32_t> work = std::vector<std::int32_t>(4);
};

TEST_F(BoxWallsOverSurfaceTest, BackWallsShowOnlyAboveTheSurfaceWithTheUpperSide) {
  M3GRID(15 + 32, 1, 1, 1, 1, 1, z, 5, work);
  for (int i = 0; i <= 5; ++i) {
    const double h = i;
    const double want = h > 2.5 ? 1.0 : 0.0;
    EXPECT_NEAR(covered({0, -1, h}, {0, 1, h}), want, 1e-6) << h;   // wall 1
    EXPECT_NEAR(covered({0, 1, h}, {10, 1, h}), want, 1e-6) << h;   // wall 4
    EXPECT_NEAR(covered({10, -1, h}, {10, 1, h}), 0.0, 1e-6) << h;  // front walls: none
    EXPECT_NEAR(covered({0, -1, h}, {10, -1, h}), 0.0, 1e-6) << h;
  }
  for (double y : {-1.0, -0.5, 0.0, 0.5}) {
    const auto c = uprightCover(0, y);
    EXPECT_NEAR(c[0], 0.0, 1e-6) << y;
    EXPECT_NEAR(c[1], 1.0, 1e-6) << y;
  }
  for (double x : {2.0, 4.0, 6.0, 8.0, 10.0}) {
    const auto c = uprightCover(x, 1);
    EXPECT_NEAR(c[0], 0.0, 1e-6) << x;
    EXPECT_NEAR(c[1], 1.0, 1e-6) << x;
  }
  // The corner of the two back walls carries a line of each.
  EXPECT_NEAR(uprightCover(0, 1)[1], 2.0, 1e-6);
  EXPECT_TRUE(surState().lines.hiddenLines);
  EXPECT_EQ(surState().lines.sideMode, 0);
  EXPECT_EQ(surState().lineState.wall, (std::array<bool, 2>{false, false}));
}

TEST_F(BoxWallsOverSurfaceTest, FrontWallsShowOnlyBelowTheEdgeWithTheLowerSideAndWholeWithBoth) {
  M3GRID(64, 1, 1, 1, 2, 1, z, 5, work);
  for (int i = 0; i <= 5; ++i) {
    const double h = i;
    const double want = h < 2.5 ? 1.0 : 0.0;
    EXPECT_NEAR(covered({10, -1, h}, {10, 1, h}), want, 1e-6) << h;  // wall 2
    EXPECT_NEAR(covered({0, -1, h}, {10, -1, h}), want, 1e-6) << h;  // wall 3
  }
  for (double y : {-0.5, 0.0, 0.5, 1.0}) {
    const auto c = uprightCover(10, y);
    EXPECT_NEAR(c[0], 1.0, 1e-6) << y;
    EXPECT_NEAR(c[1], 0.0, 1e-6) << y;
  }
  EXPECT_NEAR(uprightCover(10, -1)[0], 2.0, 1e-6);
  for (double x : {0.0, 2.0, 4.0, 6.0, 8.0}) {
    const auto c = uprightCover(x, -1);
    EXPECT_NEAR(c[0], 1.0, 1e-6) << x;
    EXPECT_NEAR(c[1], 0.0, 1e-6) << x;
  }
  // Side mode 0: the front walls drawn in full.
  recorder().clear();
  M3GRID(64, 1, 1, 1, 0, 1, z, 5, work);
  for (int i = 0; i <= 5; ++i) {
    const double h = i;
    EXPECT_NEAR(covered({10, -1, h}, {10, 1, h}), 1.0, 1e-6) << h;
    EXPECT_NEAR(covered({0, -1, h}, {10, -1, h}), 1.0, 1e-6) << h;
  }
  for (double x : {0.0, 2.0, 4.0, 6.0, 8.0}) {
    const auto c = uprightCover(x, -1);
    EXPECT_NEAR(c[0], 1.0, 1e-6) << x;
    EXPECT_NEAR(c[1], 1.0, 1e-6) << x;
  }
  EXPECT_NEAR(uprightCover(10, -1)[1], 2.0, 1e-6);
  EXPECT_TRUE(surState().lines.hiddenLines);
  EXPECT_EQ(surState().lines.sideMode, 0);
}

TEST_F(BoxWallsOverSurfaceTest, WallFlagsMakeTheFrontWallsHideTheBackWallsFromBelow) {
  // Seen from below (elevation -25): the underside of the surface shows,
  // the walls x = lower and y = upper are still back walls. A point of the
  // back wall x = 0 at height 1 is seen from underneath the surface; with
  // the wall flags the front wall y = -1 stands opaque from the floor up, so
  // the point is hidden when its sight line meets that wall above the
  // floor: for y below y0 = 0.7424 / 0.4226 - 1 (the sight line's slopes
  // toward -y and down), visible above it.
  VUAND(35.0F, -25.0F, 0.0F);
  PLOMA3(z, 5, 5, 0, 10, -1, 1, work);
  const double a1 = 35.0 * kPi / 180.0;
  const double a2 = -25.0 * kPi / 180.0;
  const double y0 = std::cos(a1) * std::cos(a2) / -std::sin(a2) - 1.0;
  recorder().clear();
  M3GRID(15, 0, 0, 1, 2, 1, z, 5, work);
  EXPECT_NEAR(covered({0, -1, 1}, {0, 1, 1}), (1.0 - y0) / 2.0, 0.02);
  EXPECT_EQ(surState().lineState.wall, (std::array<bool, 2>{false, false}));
  // Without wall flags the whole line is seen from underneath.
  recorder().clear();
  M3GRID(15, 0, 0, 1, 2, 0, z, 5, work);
  EXPECT_NEAR(covered({0, -1, 1}, {0, 1, 1}), 1.0, 1e-6);
}

TEST_F(BoxWallsTest, ArgumentsOutOfRangeEndTheRun) {
  openPicture();
  defineBox(0, 5, 1);
  struct Case {
    std::array<int, 6> args;
    int argument, value;
  };
  for (const Case& c : {Case{{128, 1, 1, 1, 0, 0}, 1, 128}, Case{{0, 101, 1, 1, 0, 0}, 2, 101},
                        Case{{0, 1, 1, -101, 0, 0}, 4, -101}, Case{{0, 1, 1, 1, 3, 0}, 5, 3},
                        Case{{0, 1, 1, 1, 0, -1}, 6, -1}}) {
    EXPECT_EXIT(
        {
          reportsToStandardError();
          M3GRID(c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5], {}, 0, {});
        },
        ::testing::ExitedWithCode(1), errorBlockPattern(11, 3, 713, c.argument, c.value));
  }
}

}  // namespace
}  // namespace kestra::graphtest
