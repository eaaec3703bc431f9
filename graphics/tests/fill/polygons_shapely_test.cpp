// POLY end to end against Shapely: the seeded random concave boundaries of
// the clipper's references drawn as device polygons with clipping on at
// their window, and the hatch references filled by the package, compared by
// area with what Shapely computed.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "graphics/fill/polygons.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/geometry/windows.hpp"
#include "graphics/tests/fill/fill_reference_cases.hpp"
#include "graphics/tests/fill/fill_test_fixture.hpp"
#include "testsupport/files.hpp"

namespace kestra::filltest {
namespace {

using PolygonsShapely = FillTest;

TEST_F(PolygonsShapely, ClippedDevicePolygonsHaveShapelysArea) {
  int checked = 0;
  for (const ClipReference& ref : readClipReferences(testsupport::dataFile("clip_references.txt"))) {
    if (ref.planes != 4 || ref.w != 1.0F) continue;
    SCOPED_TRACE(ref.name);
    GRIPRST();
    openWith(kFillCapColourTableOnly);
    WINDW(std::array<float, 4>{ref.xlo, ref.xhi, ref.ylo, ref.yhi});
    CLICTL(1);
    std::vector<float> x, y;
    for (const auto& v : ref.vertices) {
      x.push_back(v[0]);
      y.push_back(v[1]);
    }
    driver().calls.clear();
    POLY(x, y, static_cast<int>(x.size()), 1);
    const auto sent = items();
    ASSERT_GE(sent.size(), 2U);
    EXPECT_EQ(sent.front().type, 8);
    EXPECT_EQ(sent.front().value, 1);
    EXPECT_EQ(sent.back().type, 8);
    EXPECT_EQ(sent.back().value, 0);
    double twice = 0.0;
    for (std::size_t i = 1; i + 2 < sent.size(); ++i) {
      if (sent[i].type != 5 || sent[i + 1].type != 5) continue;
      twice += static_cast<double>(sent[i].real(0)) * sent[i + 1].real(1) -
               static_cast<double>(sent[i + 1].real(0)) * sent[i].real(1);
    }
    EXPECT_NEAR(std::abs(twice) / 2.0, ref.area, 2e-5 * std::max(1.0, ref.area));
    EXPECT_EQ(sent.size() == 2U, ref.pieces.empty());
    ++checked;
  }
  EXPECT_GE(checked, 30);
}

TEST_F(PolygonsShapely, HatchedPolygonsCoverShapelysArea) {
  int checked = 0;
  for (const HatchReference& ref : readHatchReferences(testsupport::dataFile("hatch_references.txt"))) {
    if (ref.index == 0) continue;
    SCOPED_TRACE(ref.name + " " + std::to_string(ref.index));
    GRIPRST();
    openWith(kFillCapColourTableOnly);
    POLY(ref.x, ref.y, static_cast<int>(ref.x.size()), ref.index);
    const auto sent = items();
    double length = 0.0;
    std::size_t strokes = 0;
    for (std::size_t i = 0; i + 1 < sent.size(); ++i) {
      if (sent[i].type == 5 && sent[i].cls == 1) {
        length += std::hypot(sent[i + 1].real(0) - sent[i].real(0), sent[i + 1].real(1) - sent[i].real(1));
        ++strokes;
      }
    }
    double reference = 0.0;
    std::size_t lines = 0;
    for (const HatchLineReference& line : ref.lines) {
      reference += line.length;
      if (line.length > 0.0) ++lines;
    }
    // The lines' lengths as Shapely measured them, and in all the area
    // within a spacing times the perimeter.
    EXPECT_NEAR(length, reference, 1e-4);
    EXPECT_GE(strokes, lines);
    EXPECT_NEAR(length * ref.spacing, ref.area, ref.spacing * ref.perimeter);
    ++checked;
  }
  EXPECT_GE(checked, 80);
}

}  // namespace
}  // namespace kestra::filltest
