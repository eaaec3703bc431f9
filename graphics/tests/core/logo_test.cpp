// The logo: its box by corner and side, the flattening of its paths (Bezier
// chords against the circle they approximate, straight points dropped within
// the tolerance), and every point inside the box it is drawn into.
#include "graphics/core/logo.hpp"

#include "graphics/core/driver_call.hpp"
#include "graphics/tests/core/grip_test_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kestra {
namespace {

TEST(Logo, SizeByCornerAndSide) {
  struct Case {
    const char* corner;
    const char* wh;
    float size;
    float xlo, xhi, ylo, yhi;
  };
  const Case cases[] = {
      {"LL", "W", 376, 0, 376, 0, 588},        {"LL  ", "w", 376, 0, 376, 0, 588},
      {"UL", "H", 588, 0, 376, -588, 0},       {"UR", "h", 588, -376, 0, -588, 0},
      {"LR", "W", 37.6f, -37.6f, 0, 0, 58.8f}, {"C", "W", 376, -188, 188, -294, 294},
  };
  for (const auto& c : cases) {
    float xlo = 0, xhi = 0, ylo = 0, yhi = 0;
    QVXSIZ(c.corner, 0.0f, 0.0f, c.wh, c.size, xlo, xhi, ylo, yhi);
    EXPECT_NEAR(xlo, c.xlo, 1e-4f) << c.corner << c.wh;
    EXPECT_NEAR(xhi, c.xhi, 1e-4f) << c.corner << c.wh;
    EXPECT_NEAR(ylo, c.ylo, 1e-4f) << c.corner << c.wh;
    EXPECT_NEAR(yhi, c.yhi, 1e-4f) << c.corner << c.wh;
  }
}

TEST(LogoDeathTest, UnknownOptionsAreSystemErrors) {
  float a = 0, b = 0, c = 0, d = 0;
  EXPECT_EXIT(QVXSIZ("ul", 0, 0, "W", 1, a, b, c, d), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(QVXSIZ("LL", 0, 0, "X", 1, a, b, c, d), ::testing::ExitedWithCode(1), "");
}

TEST(Logo, PolygonsLieInTheirBox) {
  const auto polys = logoPolygons(1.0f, 2.0f, 10.0f, 12.0f, 0.0f);
  ASSERT_FALSE(polys.empty());
  for (const auto& p : polys) {
    ASSERT_GE(p.xs.size(), 3u);
    EXPECT_LE(p.xs.size(), static_cast<std::size_t>(kLogoPointRoom));
    EXPECT_GE(p.colourSlot, 0);
    EXPECT_LE(p.colourSlot, 2);
    for (std::size_t i = 0; i < p.xs.size(); ++i) {
      EXPECT_GE(p.xs[i], 1.0f - 1e-5f);
      EXPECT_LE(p.xs[i], 2.0f + 1e-5f);
      EXPECT_GE(p.ys[i], 10.0f - 1e-5f);
      EXPECT_LE(p.ys[i], 12.0f + 1e-5f);
    }
  }
  // The frame fills the box to its edges.
  float xmin = 9, xmax = -9;
  for (const float x : polys[0].xs) xmin = std::fmin(xmin, x), xmax = std::fmax(xmax, x);
  EXPECT_NEAR(xmin, 1.0f, 1e-5f);
  EXPECT_NEAR(xmax, 2.0f, 1e-5f);
}

TEST(Logo, BezierChordsFollowTheCurve) {
  // In design units (box = design box): the disc is four Bezier quarters of
  // radius 80 around (196, 440); 40 chord ends lie within the cubic's known
  // deviation from the circle (0.027 % of the radius), and the last point
  // closes the path exactly.
  const auto polys = logoPolygons(8.0f, 384.0f, 12.0f, 600.0f, 0.0f);
  const auto& disc = polys[2];
  ASSERT_EQ(disc.xs.size(), 41u);
  for (std::size_t i = 0; i < disc.xs.size(); ++i) {
    const float r = std::hypot(disc.xs[i] - 196.0f, disc.ys[i] - 440.0f);
    EXPECT_NEAR(r, 80.0f, 80.0f * 2.8e-4f) << i;
  }
  EXPECT_FLOAT_EQ(disc.xs.back(), disc.xs.front());
  EXPECT_FLOAT_EQ(disc.ys.back(), disc.ys.front());
  // The midpoint chord end of the first quarter: B(0.5) = (P0 + 3 P1 + 3 P2 + P3) / 8.
  const float k = 80.0f * 0.5522847f;
  EXPECT_NEAR(disc.xs[5], (276.0f + 3 * 276.0f + 3 * (196.0f + k) + 196.0f) / 8, 1e-3f);
  EXPECT_NEAR(disc.ys[5], (440.0f + 3 * (440.0f + k) + 3 * 520.0f + 520.0f) / 8, 1e-3f);
}

TEST(Logo, StraightPointsWithinTheToleranceAreDropped) {
  // The first bar, 60 wide and 120 high: with a tolerance of 100 the points
  // only 60 apart across are dropped, and the last point added stays the
  // reference for the next.
  const auto fine = logoPolygons(8.0f, 384.0f, 12.0f, 600.0f, 0.0f);
  const auto coarse = logoPolygons(8.0f, 384.0f, 12.0f, 600.0f, 100.0f);
  EXPECT_EQ(fine[3].xs.size(), 5u);
  ASSERT_EQ(coarse[3].xs.size(), 3u);
  EXPECT_FLOAT_EQ(coarse[3].xs[1], 140.0f);
  EXPECT_FLOAT_EQ(coarse[3].ys[1], 204.0f);
  EXPECT_FLOAT_EQ(coarse[3].xs[2], 80.0f);
  EXPECT_FLOAT_EQ(coarse[3].ys[2], 84.0f);
}

}  // namespace
}  // namespace kestra

namespace kestra::griptest {
namespace {

using GripLogo = GripTest;

// The logo on a device: one picture per polygon, each filled with its
// colour (a frame, c panel, b disc, a bars, b base line), the two colours
// defined by QVXCOL.
TEST_F(GripLogo, EachPolygonIsAPictureOfItsOwn) {
  NITDEV(kScreenCode);
  driver().calls.clear();
  QVXCOL(3, 4);
  QVXLOG(0.0F, 0.376F, 0.0F, 0.588F, 3, 4, 5);
  std::vector<int> colours;
  int pictures = 0;
  int polygons = 0;
  std::vector<int> definitions;
  for (const auto& c : driver().of(GRIP_OUTPUT)) {
    if (c.itemType() == GRIP_ITEM_PICTURE_BRACKET && (c.item[0] >> 4) == 1) ++pictures;
    if (c.itemType() == GRIP_ITEM_COLOUR && c.itemClass() == 0) colours.push_back(c.item[1]);
    if (c.itemType() == GRIP_ITEM_COLOUR && c.itemClass() == 1) definitions.push_back(c.item[1]);
    if (c.itemType() == GRIP_ITEM_SETTING && c.itemClass() == 11 && (c.item[0] >> 8) != 0) ++polygons;
  }
  EXPECT_EQ(definitions, (std::vector<int>{3, 4}));
  EXPECT_EQ(pictures, 7);
  EXPECT_EQ(polygons, 7);
  EXPECT_EQ(colours, (std::vector<int>{3, 5, 4, 3, 3, 3, 4}));
  EXPECT_EQ(state().picture.pictureNumber, 0);
}

}  // namespace
}  // namespace kestra::griptest
