// The 3-D axes: the edge and the plane of every axis for parallel views all
// around the box against the decision tables worked out in
// make_axis3_references.py (which also checks their geometry: the axis runs
// from its lower to its upper value, ticks point out of the box, labels are
// not mirrored), the ticks of the current axis record, the line and ticks
// drawn, a perspective eye between two faces, and the refused axes.
#include "graphs/surface/axis3.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "graphs/axes/axes.hpp"
#include "graphs/axes/labels.hpp"
#include "graphs/surface/surface_view.hpp"
#include "graphs/tests/graph_test_fixture.hpp"

namespace kestra::graphtest {
namespace {

struct Axis3Reference {
  int azimuth, elevation, axis;
  std::array<float, 3> corner;
  std::array<float, 3> along;   // local x in model axes
  std::array<float, 3> across;  // local y in model axes
  bool reversed;
  float outward;
};

const Axis3Reference kAxis3References[] = {
#include "graphs/tests/surface/data/axis3_references.inc"
};

using Vec4 = std::array<double, 4>;
using Mat4 = std::array<double, 16>;  // column by column, as GripMatrix

Mat4 widen(const GripMatrix& m) {
  Mat4 r{};
  for (std::size_t k = 0; k < 16; ++k) r[k] = m[k];
  return r;
}

Vec4 apply(const Mat4& m, const Vec4& p) {
  Vec4 r{};
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) r[i] += m[i + 4 * j] * p[j];
  }
  return r;
}

// The inverse by Gauss-Jordan elimination with partial pivoting, in double.
Mat4 inverse(const Mat4& m) {
  std::array<std::array<double, 8>, 4> a{};
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) a[i][j] = m[i + 4 * j];
    a[i][4 + i] = 1.0;
  }
  for (std::size_t c = 0; c < 4; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < 4; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    std::swap(a[c], a[pivot]);
    const double d = a[c][c];
    for (double& v : a[c]) v /= d;
    for (std::size_t r = 0; r < 4; ++r) {
      if (r == c) continue;
      const double f = a[r][c];
      for (std::size_t j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
    }
  }
  Mat4 r{};
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) r[i + 4 * j] = a[i][4 + j];
  }
  return r;
}

Mat4 product(const Mat4& a, const Mat4& b) {
  Mat4 r{};
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      for (std::size_t k = 0; k < 4; ++k) r[i + 4 * j] += a[i + 4 * k] * b[k + 4 * j];
    }
  }
  return r;
}

class Axis3Test : public GraphTest {
 protected:
  // The box of the references: x 0..4, y -1..2, z 0..5, step 1 on each.
  void defineBox() {
    DEFAX(0, 4, 1, 1);
    DEFAX(-1, 2, 1, 2);
    DEFAX(0, 5, 1, 3);
  }

  // The current axis record's local-to-page matrix taken back to model
  // coordinates through the inverse of the 3-D plot transformation.
  Mat4 localToModel() { return product(inverse(widen(surState().transform.plot)), widen(graph().current.M)); }

  // The model point of local (u, v).
  Vec4 modelPoint(float u, float v) {
    Vec4 p = apply(localToModel(), {u, v, 0.0, 1.0});
    for (double& c : p) c /= p[3];
    return p;
  }

  // Unit direction in model axes of local direction (u, v).
  std::array<double, 3> modelDirection(double u, double v) {
    const Vec4 d = apply(localToModel(), {u, v, 0.0, 0.0});
    const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return {d[0] / n, d[1] / n, d[2] / n};
  }

  // Page point of model (x, y, z).
  std::array<double, 2> pagePoint(double x, double y, double z) {
    const Vec4 p = apply(widen(surState().transform.plot), {x, y, z, 1.0});
    return {p[0] / p[3], p[1] / p[3]};
  }
};

TEST_F(Axis3Test, EdgeAndPlaneAllAroundTheBoxFollowTheTables) {
  openPicture();
  defineBox();
  const std::array<float, 3> lower = {0, -1, 0};
  const std::array<float, 3> upper = {4, 2, 5};
  for (const Axis3Reference& ref : kAxis3References) {
    SCOPED_TRACE(testing::Message() << "azimuth " << ref.azimuth << " elevation " << ref.elevation << " axis "
                                    << ref.axis);
    VUAND(static_cast<float>(ref.azimuth), static_cast<float>(ref.elevation), 0.0F);
    AXIS3(ref.axis);
    const GraphCurrentAxis& rec = graph().current;
    const auto k = static_cast<std::size_t>(std::abs(ref.axis) - 1);
    EXPECT_EQ(rec.axis, std::abs(ref.axis));
    EXPECT_EQ(rec.outwardSign, ref.outward);
    EXPECT_EQ(rec.pageLength < 0, ref.reversed);
    const Vec4 start = modelPoint(0, 0);
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(start[c], ref.corner[c], 1e-4) << "corner " << c;
    const auto along = modelDirection(1, 0);
    const auto across = modelDirection(0, 1);
    for (std::size_t c = 0; c < 3; ++c) {
      EXPECT_NEAR(along[c], ref.along[c], 1e-5) << "along " << c;
      EXPECT_NEAR(across[c], ref.across[c], 1e-5) << "across " << c;
    }
    // The page length reaches the upper value of the axis whichever way
    // local x runs, and the first tick lies on the lower value (a multiple
    // of the step).
    const Vec4 end = modelPoint(rec.pageLength, 0);
    for (std::size_t c = 0; c < 3; ++c) {
      EXPECT_NEAR(end[c], c == k ? upper[c] : ref.corner[c], 1e-4) << "end " << c;
    }
    EXPECT_NEAR(modelPoint(rec.firstTickOffset, 0)[k], lower[k], 1e-4);
    EXPECT_NEAR(modelPoint(rec.firstTickOffset + rec.pageStep, 0)[k], lower[k] + 1.0, 1e-4);
  }
}

TEST_F(Axis3Test, TicksOfTheCurrentAxisRecord) {
  openPicture();
  // A plane x axis at the bottom first: the 3-D axis takes its record but
  // leaves the bottom side's saved offset alone.
  DEFAX(0, 1, 1, 1);
  DEFAX(0, 1, 1, 2);
  AXIS(1, 1);
  AXALAB();
  const float bottom = graph().current.offset;
  ASSERT_LT(bottom, -0.02F);
  struct Case {
    float lower, upper, step;
    float firstTick;
    int ticks;
  };
  // -2.5..3.7 step 1: ticks at -2..3; 0..2 step 0.5: the first at 0; a
  // lower value a hair above a multiple keeps the multiple's tick within a
  // ten-thousandth of a step; 0.1..0.2 step 1 has no tick.
  const Case cases[] = {
      {-2.5F, 3.7F, 1, -2, 6}, {0, 2, 0.5F, 0, 5}, {3.00002F, 6, 1, 3, 4}, {0.1F, 0.2F, 1, 1, 0}};
  for (const Case& c : cases) {
    DEFAX(c.lower, c.upper, c.step, 1);
    DEFAX(0, 1, 1, 2);
    DEFAX(0, 1, 1, 3);
    AXIS3(1);
    const GraphCurrentAxis& rec = graph().current;
    const float f = surState().view.axisScale[0] * surState().transform.fitScale;
    EXPECT_EQ(rec.firstTick, c.firstTick) << c.lower;
    EXPECT_EQ(rec.tickCount, c.ticks) << c.lower;
    EXPECT_EQ(rec.lower, c.lower);
    EXPECT_EQ(rec.upper, c.upper);
    EXPECT_EQ(rec.step, c.step);
    // The default view puts the x axis on the front edge, running along x.
    EXPECT_FLOAT_EQ(rec.pageLength, (c.upper - c.lower) * f);
    EXPECT_FLOAT_EQ(rec.pageStep, c.step * f);
    EXPECT_NEAR(rec.firstTickOffset, (c.firstTick - c.lower) * f, 1e-6F);
    EXPECT_EQ(rec.side, 0);
  }
  EXPECT_EQ(graph().sides.savedOffset[0][0], bottom);
}

TEST_F(Axis3Test, DefaultViewPutsTheAxesOnTheFrontEdgesAndDrawsTheirTicks) {
  openPicture();
  defineBox();
  struct Case {
    int axis;
    std::array<double, 3> from, to;
    int ticks;
  };
  // Eye along (1, -1, 1): x on the front bottom edge (y lower, z lower), y on
  // the right bottom edge (x upper), z on the left front edge (x lower, y
  // lower); with a negative axis x along the top at the back, y along the
  // top at the left, z on the back right edge.
  const Case cases[] = {{1, {0, -1, 0}, {4, -1, 0}, 5}, {2, {4, -1, 0}, {4, 2, 0}, 4},
                        {3, {0, -1, 0}, {0, -1, 5}, 6}, {-1, {0, 2, 5}, {4, 2, 5}, 5},
                        {-2, {0, -1, 5}, {0, 2, 5}, 4}, {-3, {4, 2, 0}, {4, 2, 5}, 6}};
  const double tick = 0.0125;  // half the default character height
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    recorder().clear();
    AXIS3(c.axis);
    const auto& lines = recorder().lines;
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(1 + c.ticks));
    const auto from = pagePoint(c.from[0], c.from[1], c.from[2]);
    const auto to = pagePoint(c.to[0], c.to[1], c.to[2]);
    // The axis line, from the lower value to the upper one.
    EXPECT_NEAR(lines[0].x0, from[0], 1e-5);
    EXPECT_NEAR(lines[0].y0, from[1], 1e-5);
    EXPECT_NEAR(lines[0].x1, to[0], 1e-5);
    EXPECT_NEAR(lines[0].y1, to[1], 1e-5);
    // Ticks at the whole values, each starting on the axis line, at most
    // the tick length long on the page and pointing away from the box's
    // centre.
    const auto centre = pagePoint(2, 0.5, 2.5);
    for (int i = 1; i <= c.ticks; ++i) {
      const DrawnLine& t = lines[static_cast<std::size_t>(i)];
      const double a = static_cast<double>(i - 1) / static_cast<double>(c.ticks - 1);
      EXPECT_NEAR(t.x0, from[0] + a * (to[0] - from[0]), 1e-5) << i;
      EXPECT_NEAR(t.y0, from[1] + a * (to[1] - from[1]), 1e-5) << i;
      const double length = std::hypot(t.x1 - t.x0, t.y1 - t.y0);
      EXPECT_GT(length, 0.3 * tick);
      EXPECT_LE(length, tick + 1e-6);
      const double outward = (t.x1 - t.x0) * (t.x0 - centre[0]) + (t.y1 - t.y0) * (t.y0 - centre[1]);
      EXPECT_GT(outward, 0) << i;
    }
    // The labels go beyond the ticks, in the 3-D label direction.
    EXPECT_FLOAT_EQ(graph().current.offset, graph().current.outwardSign * 0.0125F);
    EXPECT_EQ(graph().labelDirection, 0);
  }
}

TEST_F(Axis3Test, PerspectiveEyeBetweenTheYFacesPutsTheXAxisOnTheNearerOne) {
  openPicture();
  defineBox();
  // Azimuth 80, elevation 30, the eye five units from the box's centre
  // (0.5 in y): the eye's y is about 0.5 - 5 cos 80 cos 30 = -0.25, between
  // the faces y = -1 and y = 2 and nearer the lower one; and above the floor.
  VUAND(80.0F, 30.0F, 0.2F);
  AXIS3(1);
  EXPECT_NEAR(modelPoint(0, 0)[1], -1.0, 1e-4);
  EXPECT_NEAR(modelPoint(0, 0)[2], 0.0, 1e-4);
  // Seen the other way round (azimuth 100: the eye's y about 1.25, nearer
  // the upper face).
  VUAND(100.0F, 30.0F, 0.2F);
  AXIS3(1);
  EXPECT_NEAR(modelPoint(0, 0)[1], 2.0, 1e-4);
}

TEST_F(Axis3Test, AxisScalesDoNotStretchTheAxisFrame) {
  openPicture();
  defineBox();
  VUSCA(2.0F, 3);
  VUSCA(0.5F, 1);
  for (int axis : {1, 2, 3, -1, -2, -3}) {
    SCOPED_TRACE(axis);
    AXIS3(axis);
    const GraphCurrentAxis& rec = graph().current;
    const auto k = static_cast<std::size_t>(std::abs(axis) - 1);
    const std::array<float, 3> length = {4, 3, 5};
    // Local units are page units: the axis is (upper - lower) x scale x
    // fit scale long, and it ends on the upper value.
    EXPECT_FLOAT_EQ(std::fabs(rec.pageLength),
                    length[k] * surState().view.axisScale[k] * surState().transform.fitScale);
    const Vec4 a = modelPoint(0, 0);
    const Vec4 b = modelPoint(rec.pageLength, 0);
    EXPECT_NEAR(b[k] - a[k], length[k], 1e-4);
    // Local x and y stay at right angles on the scaled box.
    const Vec4 x = apply(localToModel(), {1, 0, 0, 0});
    const Vec4 y = apply(localToModel(), {0, 1, 0, 0});
    const std::array<double, 3> s = {0.5, 1.0, 2.0};
    double dot = 0;
    double xx = 0;
    double yy = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      dot += x[c] * s[c] * y[c] * s[c];
      xx += x[c] * s[c] * x[c] * s[c];
      yy += y[c] * s[c] * y[c] * s[c];
    }
    dot /= std::sqrt(xx * yy);
    EXPECT_NEAR(dot, 0.0, 1e-6);
  }
}

TEST_F(Axis3Test, AStepFarBelowTheRangeGivesAtMostAHundredThousandTicks) {
  openPicture();
  DEFAX(0, 1.0e9F, 1, 1);
  DEFAX(0, 1, 1, 2);
  DEFAX(0, 1, 1, 3);
  recorder().clear();
  AXIS3(1);
  EXPECT_EQ(graph().current.tickCount, 100000);
  EXPECT_EQ(recorder().lines.size(), 100001U);
}

TEST_F(Axis3Test, AxisZeroAndAxesBeyondThreeEndTheRun) {
  openPicture();
  defineBox();
  EXPECT_EXIT(
      {
        reportsToStandardError();
        AXIS3(0);
      },
      ::testing::ExitedWithCode(1), errorBlockPattern(11, 3, 710, 1, 0));
  EXPECT_EXIT(
      {
        reportsToStandardError();
        AXIS3(-4);
      },
      ::testing::ExitedWithCode(1), errorBlockPattern(11, 3, 710, 1, -4));
}

}  // namespace
}  // namespace kestra::graphtest
