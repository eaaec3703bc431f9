// Segment clipping: worked cases, near clipping in homogeneous coordinates,
// and seeded random segments against Shapely (2-D) and a slab clipper (3-D).
#include "graphics/geometry/clipping.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace kestra::geometry_clipping_test {
namespace {

struct Clip2Reference {
  std::array<float, 4> window;  // xlo, xhi, ylo, yhi
  std::array<float, 2> start, end;
  int visible;
  std::array<double, 2> clippedStart, clippedEnd;
};

const Clip2Reference kClip2References[] = {
#include "graphics/tests/geometry/data/clip2_references.inc"
};

struct Clip3Reference {
  std::array<float, 3> lower, upper;
  std::array<float, 3> start, end;
  int visible;
  std::array<double, 3> clippedStart, clippedEnd;
};

const Clip3Reference kClip3References[] = {
#include "graphics/tests/geometry/data/clip3_references.inc"
};

GripClipBox unitBox(int dimension) { return GripClipBox{dimension, {0.0F, 0.0F, 0.0F}, {1.0F, 1.0F, 1.0F}}; }

GripPoint4 homogeneous(const GripPoint3& p) { return {p[0], p[1], p[2], 1.0F}; }

int clip(GripPoint3& s, GripPoint3& e, const GripClipBox& box) {
  return gripClipSegment(s, e, homogeneous(s), homogeneous(e), box);
}

TEST(GripClippingTest, WorkedCasesAtTheUnitWindow) {
  struct Case {
    GripPoint3 s, e;
    int result;
    GripPoint3 cs, ce;
  };
  const Case cases[] = {
      // Across the window: both ends moved onto the sides.
      {{-1.0F, 0.5F, 0.0F}, {2.0F, 0.5F, 0.0F}, 3, {0.0F, 0.5F, 0.0F}, {1.0F, 0.5F, 0.0F}},
      // Both ends left of the window: nothing visible.
      {{-1.0F, 0.2F, 0.0F}, {-0.5F, 0.8F, 0.0F}, 4, {}, {}},
      // Ends on the boundary are inside.
      {{0.0F, 0.0F, 0.0F}, {1.0F, 1.0F, 0.0F}, 0, {0.0F, 0.0F, 0.0F}, {1.0F, 1.0F, 0.0F}},
      // From inside out through the top: only the end moves.
      {{0.5F, 0.5F, 0.0F}, {0.5F, 3.0F, 0.0F}, 2, {0.5F, 0.5F, 0.0F}, {0.5F, 1.0F, 0.0F}},
      // From below the corner into the window.
      {{2.0F, -1.0F, 0.0F}, {0.0F, 1.0F, 0.0F}, 1, {1.0F, 0.0F, 0.0F}, {0.0F, 1.0F, 0.0F}},
      // Passing beside the corner: the start clipped at x = 0 lands above.
      {{-1.0F, 0.9F, 0.0F}, {0.5F, 2.5F, 0.0F}, 4, {}, {}},
  };
  for (const Case& c : cases) {
    GripPoint3 s = c.s;
    GripPoint3 e = c.e;
    const int result = clip(s, e, unitBox(2));
    EXPECT_EQ(result, c.result) << c.s[0] << " " << c.s[1] << " -> " << c.e[0] << " " << c.e[1];
    if (result == 4 || result != c.result) continue;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(s[k], c.cs[k], 1e-6F);
      EXPECT_NEAR(e[k], c.ce[k], 1e-6F);
    }
  }
}

// Worked by hand: from (-2, -2, -2) to (0.5, 1.5, 2) the segment is inside
// the unit cube in x for t in [0.8, 1], in y for [4/7, 6/7], in z for
// [0.5, 0.75]: never in all three. Clipping the start at z = 0, y = 0 and
// x = 0 takes it to (0, 0.8, 1.2), above the cube like the end, and only a
// fourth look sees that. A segment through the cube for contrast.
TEST(GripClippingTest, SegmentBesideAnEdgeOfTheBoxIsInvisible) {
  GripPoint3 s{-2.0F, -2.0F, -2.0F};
  GripPoint3 e{0.5F, 1.5F, 2.0F};
  EXPECT_EQ(clip(s, e, unitBox(3)), 4);
  s = {-2.0F, -2.0F, -2.0F};
  e = {2.0F, 2.0F, 2.0F};
  EXPECT_EQ(clip(s, e, unitBox(3)), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(s[static_cast<std::size_t>(k)], 0.0F);
    EXPECT_FLOAT_EQ(e[static_cast<std::size_t>(k)], 1.0F);
  }
}

TEST(GripClippingTest, TwoDimensionalWindowNeverClipsDepth) {
  GripPoint3 s{0.5F, 0.5F, -7.0F};
  GripPoint3 e{0.5F, 0.7F, 9.0F};
  EXPECT_EQ(clip(s, e, unitBox(2)), 0);
  EXPECT_EQ(OUTCOD({0.5F, 0.5F, 5.0F}, unitBox(2)), 0);
  // No window yet (dimension 0): depth is clipped at [0, 1].
  EXPECT_EQ(OUTCOD({0.5F, 0.5F, 5.0F}, unitBox(0)), kOutFar);
  EXPECT_EQ(OUTCOD({0.5F, 0.5F, -0.1F}, unitBox(0)), kOutNear);
  s = {0.5F, 0.5F, 0.5F};
  e = {0.5F, 0.5F, 3.0F};
  EXPECT_EQ(clip(s, e, unitBox(0)), 2);
  EXPECT_FLOAT_EQ(e[2], 1.0F);
}

TEST(GripClippingTest, OutcodesAndBoundaryOrder) {
  const GripClipBox box = unitBox(3);
  EXPECT_EQ(OUTCOD({-1.0F, 2.0F, 0.5F}, box), kOutLeft + kOutAbove);
  EXPECT_EQ(OUTCOD({2.0F, -1.0F, 2.0F}, box), kOutRight + kOutBelow + kOutFar);
  // The highest bit is handled first: z above before x below.
  GripPoint3 a{-1.0F, 0.5F, 3.0F};
  CLPBND(a, {1.0F, 0.5F, 0.0F}, OUTCOD(a, box), box);
  EXPECT_FLOAT_EQ(a[2], 1.0F);
  EXPECT_FLOAT_EQ(a[0], 1.0F / 3.0F);
  EXPECT_FLOAT_EQ(a[1], 0.5F);
}

// Near clipping, worked by hand: Q = (1, 0, 0, 1) in front of the eye,
// P = (3, 2, 2, -1) behind it, zhi = 1. t = (zhi P.w - P.z) / (Q.z - P.z +
// zhi (P.w - Q.w)) = -3 / -4 = 0.75, w = 0.5, and the point is (3, 1, 1).
TEST(GripClippingTest, NearClippingFindsThePlanePointInHomogeneousCoordinates) {
  const GripClipBox box{3, {-10.0F, -10.0F, -10.0F}, {10.0F, 10.0F, 1.0F}};
  const GripPoint4 q{1.0F, 0.0F, 0.0F, 1.0F};
  const GripPoint4 p{3.0F, 2.0F, 2.0F, -1.0F};
  GripPoint3 s{1.0F, 0.0F, 0.0F};
  GripPoint3 e{-3.0F, -2.0F, -2.0F};
  // The end moved onto the near plane counts as moved: the pen stands there.
  EXPECT_EQ(gripClipSegment(s, e, q, p, box), 2);
  EXPECT_FLOAT_EQ(e[0], 3.0F);
  EXPECT_FLOAT_EQ(e[1], 1.0F);
  EXPECT_FLOAT_EQ(e[2], 1.0F);
  EXPECT_FLOAT_EQ(s[0], 1.0F);

  // The same segment drawn the other way moves its start.
  s = {-3.0F, -2.0F, -2.0F};
  e = {1.0F, 0.0F, 0.0F};
  EXPECT_EQ(gripClipSegment(s, e, p, q, box), 1);
  EXPECT_FLOAT_EQ(s[0], 3.0F);
  EXPECT_FLOAT_EQ(s[1], 1.0F);
  EXPECT_FLOAT_EQ(s[2], 1.0F);

  // Both ends behind the eye, or the visible end already nearer than zhi.
  s = {0.0F, 0.0F, 0.0F};
  e = {0.0F, 0.0F, 0.0F};
  EXPECT_EQ(gripClipSegment(s, e, p, GripPoint4{0.0F, 0.0F, 1.0F, 0.0F}, box), 4);
  s = {0.0F, 0.0F, 2.0F};
  EXPECT_EQ(gripClipSegment(s, e, GripPoint4{0.0F, 0.0F, 2.0F, 1.0F}, p, box), 4);
  // A 2-D window does no near clipping.
  s = {1.0F, 0.0F, 0.0F};
  e = {-3.0F, -2.0F, -2.0F};
  EXPECT_EQ(gripClipSegment(s, e, q, p, GripClipBox{2, box.lower, box.upper}), 0);
}

double gap(const GripPoint3& a, const std::array<double, 3>& b) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

TEST(GripClippingTest, RandomSegmentsAgreeWithShapely) {
  for (const Clip2Reference& ref : kClip2References) {
    const GripClipBox box{2, {ref.window[0], ref.window[2], 0.0F}, {ref.window[1], ref.window[3], 0.0F}};
    GripPoint3 s{ref.start[0], ref.start[1], 0.0F};
    GripPoint3 e{ref.end[0], ref.end[1], 0.0F};
    const int result = clip(s, e, box);
    SCOPED_TRACE(testing::Message() << "segment " << ref.start[0] << " " << ref.start[1] << " -> "
                                    << ref.end[0] << " " << ref.end[1]);
    if (ref.visible == 0) {
      EXPECT_EQ(result, 4);
      continue;
    }
    ASSERT_NE(result, 4);
    const std::array<double, 3> a{ref.clippedStart[0], ref.clippedStart[1], 0.0};
    const std::array<double, 3> b{ref.clippedEnd[0], ref.clippedEnd[1], 0.0};
    EXPECT_LT(gap(s, a), 2e-6);
    EXPECT_LT(gap(e, b), 2e-6);
    const bool startMoved = std::hypot(a[0] - ref.start[0], a[1] - ref.start[1]) > 1e-9;
    const bool endMoved = std::hypot(b[0] - ref.end[0], b[1] - ref.end[1]) > 1e-9;
    EXPECT_EQ(result, (startMoved ? 1 : 0) + (endMoved ? 2 : 0));
  }
}

TEST(GripClippingTest, RandomSegmentsAgreeWithSlabClippingInThreeDimensions) {
  for (const Clip3Reference& ref : kClip3References) {
    const GripClipBox box{3, ref.lower, ref.upper};
    GripPoint3 s = ref.start;
    GripPoint3 e = ref.end;
    const int result = clip(s, e, box);
    SCOPED_TRACE(testing::Message() << "segment " << ref.start[0] << " " << ref.start[1] << " "
                                    << ref.start[2] << " -> " << ref.end[0] << " " << ref.end[1] << " "
                                    << ref.end[2]);
    if (ref.visible == 0) {
      EXPECT_EQ(result, 4);
      continue;
    }
    ASSERT_NE(result, 4);
    EXPECT_LT(gap(s, ref.clippedStart), 4e-6);
    EXPECT_LT(gap(e, ref.clippedEnd), 4e-6);
  }
}

}  // namespace
}  // namespace kestra::geometry_clipping_test
