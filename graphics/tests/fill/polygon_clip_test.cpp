// The polygon clipper against Shapely: the area and the vertices of closed
// boundaries clipped against a window (seeded random concave boundaries,
// boundaries on and around the window, homogeneous weights other than 1,
// tilted plane boundaries against a box of six planes), and the pipeline's
// own rules (one move, draws, closed with the first point).
#include "graphics/fill/polygon_clip.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/tests/fill/fill_reference_cases.hpp"
#include "testsupport/files.hpp"

namespace kestra::filltest {
namespace {

struct ClippedStroke {
  int action;
  float x, y, z;
};

std::vector<ClippedStroke> clipBoundary(const GripClipBox& box, const std::vector<GripPoint4>& points) {
  std::vector<ClippedStroke> out;
  GripPolygonState clipper;
  const ClipOutput sink = [&](int action, float x, float y, float z) { out.push_back({action, x, y, z}); };
  for (size_t i = 0; i < points.size(); ++i) {
    clipPolygonPoint(clipper, box, points[i], i == 0 ? ClipMark::First : ClipMark::Next, sink);
  }
  clipPolygonPoint(clipper, box, points.front(), ClipMark::Close, sink);
  return out;
}

double clippedArea(const std::vector<ClippedStroke>& ring) {
  double twice = 0.0;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    twice += static_cast<double>(ring[i].x) * ring[i + 1].y - static_cast<double>(ring[i + 1].x) * ring[i].y;
  }
  return std::abs(twice) / 2.0;
}

double clipSegmentDistance(double px, double py, const std::array<double, 2>& a,
                           const std::array<double, 2>& b) {
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  const double len2 = dx * dx + dy * dy;
  const double t = len2 == 0.0 ? 0.0 : std::clamp(((px - a[0]) * dx + (py - a[1]) * dy) / len2, 0.0, 1.0);
  return std::hypot(px - a[0] - t * dx, py - a[1] - t * dy);
}

double distanceToPieces(double px, double py, const ClipReference& ref) {
  double best = 1e30;
  for (const auto& ring : ref.pieces) {
    for (size_t i = 0; i < ring.size(); ++i) {
      best = std::min(best, clipSegmentDistance(px, py, ring[i], ring[(i + 1) % ring.size()]));
    }
  }
  return best;
}

class PolygonClipShapely : public ::testing::TestWithParam<ClipReference> {};

TEST_P(PolygonClipShapely, AreaAndVerticesAsShapely) {
  const ClipReference& ref = GetParam();
  GripClipBox box;
  box.lower = {ref.xlo, ref.ylo, ref.zlo};
  box.upper = {ref.xhi, ref.yhi, ref.zhi};
  box.dimension = ref.planes == 4 ? 2 : 3;
  std::vector<GripPoint4> points;
  for (const auto& v : ref.vertices) {
    const float z = ref.a * v[0] + ref.b * v[1] + ref.c;
    points.push_back({v[0] * ref.w, v[1] * ref.w, z * ref.w, ref.w});
  }
  const std::vector<ClippedStroke> out = clipBoundary(box, points);
  if (ref.pieces.empty()) {
    EXPECT_TRUE(out.empty()) << ref.name;
    return;
  }
  ASSERT_GE(out.size(), 4u) << ref.name;
  EXPECT_EQ(out.front().action, 1);
  for (size_t i = 1; i < out.size(); ++i) EXPECT_EQ(out[i].action, 3) << ref.name << " point " << i;
  EXPECT_EQ(out.back().x, out.front().x);
  EXPECT_EQ(out.back().y, out.front().y);
  EXPECT_EQ(out.back().z, out.front().z);

  EXPECT_NEAR(clippedArea(out), ref.area, 2e-5 * std::max(1.0, ref.area)) << ref.name;

  // Every vertex of Shapely's part inside is a vertex of the clipped
  // boundary; every clipped vertex lies inside the box, on the boundary of
  // Shapely's part or on a clipping plane (the zero-width bridges between
  // the pieces of a concave boundary run along the planes).
  for (const auto& ring : ref.pieces) {
    for (const auto& p : ring) {
      const bool found = std::any_of(out.begin(), out.end(), [&](const ClippedStroke& q) {
        return std::hypot(q.x - p[0], q.y - p[1]) < 2e-5;
      });
      EXPECT_TRUE(found) << ref.name << ": Shapely vertex " << p[0] << " " << p[1];
    }
  }
  for (const ClippedStroke& q : out) {
    const GripPoint4 p{q.x, q.y, q.z, 1.0f};
    bool onPlane = false;
    for (int plane = 1; plane <= ref.planes; ++plane) {
      const float d = PLNOUT(plane, p, box);
      EXPECT_GE(d, -2e-5f) << ref.name << ": outside plane " << plane;
      onPlane = onPlane || std::abs(d) < 2e-5f;
    }
    EXPECT_TRUE(onPlane || distanceToPieces(q.x, q.y, ref) < 2e-5)
        << ref.name << ": stray vertex " << q.x << " " << q.y;
    // The clipped boundary stays in the plane of the boundary.
    EXPECT_NEAR(q.z, ref.a * q.x + ref.b * q.y + ref.c, 2e-5) << ref.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PolygonClipShapely,
    ::testing::ValuesIn(readClipReferences(testsupport::dataFile("clip_references.txt"))),
    [](const ::testing::TestParamInfo<ClipReference>& info) { return info.param.name; });

TEST(PolygonClipPipeline, ReferencesAreThere) {
  EXPECT_GE(readClipReferences(testsupport::dataFile("clip_references.txt")).size(), 40u);
}

TEST(PolygonClipPipeline, PlaneSidesAndCut) {
  GripClipBox box;
  box.lower = {0.0f, 0.0f, 0.0f};
  box.upper = {2.0f, 1.0f, 1.0f};
  // On the plane is inside; the distance scales with w.
  EXPECT_EQ(PLNOUT(1, {0.0f, 0.5f, 0.5f, 1.0f}, box), 0.0f);
  EXPECT_EQ(PLNOUT(2, {2.0f, 0.5f, 0.5f, 1.0f}, box), 0.0f);
  EXPECT_EQ(PLNOUT(2, {3.0f, 0.5f, 0.5f, 2.0f}, box), 1.0f);
  EXPECT_LT(PLNOUT(6, {0.0f, 0.0f, 1.5f, 1.0f}, box), 0.0f);
  const GripPoint4 cut = PLNCUT(2, {1.0f, 0.0f, 0.0f, 1.0f}, {3.0f, 1.0f, 1.0f, 1.0f}, box);
  EXPECT_FLOAT_EQ(cut[0], 2.0f);
  EXPECT_FLOAT_EQ(cut[1], 0.5f);
  EXPECT_FLOAT_EQ(cut[2], 0.5f);
  EXPECT_FLOAT_EQ(cut[3], 1.0f);
}

TEST(PolygonClipPipeline, TwoDimensionalBoxLeavesZAlone) {
  GripClipBox box;
  box.dimension = 2;
  const std::vector<ClippedStroke> out =
      clipBoundary(box, {{0.2f, 0.2f, 5.0f, 1.0f}, {0.8f, 0.2f, 5.0f, 1.0f}, {0.5f, 0.8f, 5.0f, 1.0f}});
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].z, 5.0f);
  GripClipBox deep = box;
  deep.dimension = 3;
  EXPECT_TRUE(
      clipBoundary(deep, {{0.2f, 0.2f, 5.0f, 1.0f}, {0.8f, 0.2f, 5.0f, 1.0f}, {0.5f, 0.8f, 5.0f, 1.0f}})
          .empty());
}

TEST(PolygonClipPipeline, NewBoundaryForgetsTheLast) {
  GripClipBox box;
  box.dimension = 2;
  std::vector<ClippedStroke> out;
  GripPolygonState clipper;
  const ClipOutput sink = [&](int action, float x, float y, float z) { out.push_back({action, x, y, z}); };
  // A boundary left unclosed, then a new one: the new one starts with a
  // move and closes on its own first point.
  clipPolygonPoint(clipper, box, {0.1f, 0.1f, 0.0f, 1.0f}, ClipMark::First, sink);
  clipPolygonPoint(clipper, box, {5.0f, 0.1f, 0.0f, 1.0f}, ClipMark::Next, sink);
  out.clear();
  clipPolygonPoint(clipper, box, {0.5f, 0.5f, 0.0f, 1.0f}, ClipMark::First, sink);
  clipPolygonPoint(clipper, box, {0.6f, 0.5f, 0.0f, 1.0f}, ClipMark::Next, sink);
  clipPolygonPoint(clipper, box, {0.6f, 0.6f, 0.0f, 1.0f}, ClipMark::Next, sink);
  clipPolygonPoint(clipper, box, {0.5f, 0.5f, 0.0f, 1.0f}, ClipMark::Close, sink);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].action, 1);
  EXPECT_EQ(out[0].x, 0.5f);
  EXPECT_EQ(out[3].action, 3);
  EXPECT_EQ(out[3].x, 0.5f);
  EXPECT_EQ(out[3].y, 0.5f);
}

}  // namespace
}  // namespace kestra::filltest
