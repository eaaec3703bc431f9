// Curves and bars cut at a graph's frame: a density above a fixed axis ends
// where it crosses the frame (at the x where the closed-form density equals
// the limit) and is never drawn along the frame; lines that leave and come
// back, breaks at undefined points, bars cut or left out, and the share of a
// curve beyond each side.
#include "plots/curves/frame_clipping.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kestra {
namespace {

constexpr float kUndefined = 1.0e30F;

double normalDensity(double x, double mean, double sd) {
  const double z = (x - mean) / sd;
  return std::exp(-0.5 * z * z) / (sd * std::sqrt(2.0 * 3.14159265358979323846));
}

TEST(FrameClippingTest, ADensityAboveTheFrameEndsWhereItCrossesIt) {
  // N(10, 2) over 0..20 in 401 points, the y axis fixed at 0..0.1.
  std::vector<float> x;
  std::vector<float> y;
  for (int i = 0; i <= 400; ++i) {
    x.push_back(static_cast<float>(20.0 * i / 400));
    y.push_back(static_cast<float>(normalDensity(x.back(), 10, 2)));
  }
  const FrameBox box{0, 20, 0, 0.1F};
  const std::vector<FramePiece> pieces = clipPolylineToFrame(x, y, 401, box, kUndefined);
  ASSERT_EQ(pieces.size(), 2U);
  // The density is 0.1 where ((x - 10) / 2)^2 = 2 ln(1 / (0.1 * 2 sqrt(2 pi))).
  const double half =
      2.0 * std::sqrt(2.0 * std::log(1.0 / (0.1 * 2.0 * std::sqrt(2.0 * 3.14159265358979323846))));
  // A chord of the density between samples 0.05 apart crosses the frame
  // within a thousandth of the curve's crossing.
  EXPECT_NEAR(pieces[0].x.back(), 10.0 - half, 1e-3);
  EXPECT_NEAR(pieces[1].x.front(), 10.0 + half, 1e-3);
  EXPECT_FLOAT_EQ(pieces[0].y.back(), 0.1F);
  EXPECT_FLOAT_EQ(pieces[1].y.front(), 0.1F);
  EXPECT_FLOAT_EQ(pieces[0].x.front(), 0.0F);
  EXPECT_FLOAT_EQ(pieces[1].x.back(), 20.0F);
  for (const FramePiece& p : pieces) {
    for (std::size_t i = 0; i < p.x.size(); ++i) {
      EXPECT_LE(p.y[i], 0.1F);
      // No vertex on the frame but the crossing: the points above it are
      // cut away, never moved onto it.
      const bool end = (&p == &pieces[0] && i + 1 == p.x.size()) || (&p == &pieces[1] && i == 0);
      if (!end) {
        EXPECT_LT(p.y[i], 0.0999F) << p.x[i];
      }
      if (!end) {
        EXPECT_NEAR(p.y[i], normalDensity(p.x[i], 10, 2), 1e-6) << p.x[i];
      }
    }
  }
}

TEST(FrameClippingTest, LinesThatLeaveAndComeBackAndBreaks) {
  const FrameBox box{0, 10, 0, 10};
  struct Case {
    const char* what;
    std::vector<float> x, y;
    std::vector<std::vector<float>> pieces;  // x then y of each piece's vertices
  };
  const float u = kUndefined;
  const std::vector<Case> cases{
      {"inside", {1, 2, 3}, {1, 2, 3}, {{1, 2, 3, 1, 2, 3}}},
      {"out above and back", {0, 4, 6, 10}, {5, 15, 15, 5}, {{0, 2, 5, 10}, {8, 10, 10, 5}}},
      {"through from outside", {-5, 15}, {5, 5}, {{0, 10, 5, 5}}},
      {"wholly outside", {-5, -1, -3}, {1, 2, 3}, {}},
      {"undefined breaks", {1, 2, 3, 4, 5}, {1, 2, u, 4, 5}, {{1, 2, 1, 2}, {4, 5, 4, 5}}},
      {"not a number breaks",
       {1, 2, std::numeric_limits<float>::quiet_NaN(), 4},
       {1, 2, 3, 4},
       {{1, 2, 1, 2}}},
      {"corner touched only", {-1, 1}, {1, -1}, {}},
      {"along the frame", {0, 10}, {10, 10}, {{0, 10, 10, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<FramePiece> got =
        clipPolylineToFrame(c.x, c.y, static_cast<int>(c.x.size()), box, kUndefined);
    ASSERT_EQ(got.size(), c.pieces.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      const std::size_t n = c.pieces[k].size() / 2;
      ASSERT_EQ(got[k].x.size(), n);
      for (std::size_t i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(got[k].x[i], c.pieces[k][i]);
        EXPECT_FLOAT_EQ(got[k].y[i], c.pieces[k][n + i]);
      }
    }
  }
}

TEST(FrameClippingTest, BarsAreCutAtTheFrameOrLeftOut) {
  const FrameBox box{0, 10, 0, 0.03F};
  struct Case {
    FrameBar bar;
    bool kept;
    FrameBar cut;
  };
  const std::vector<Case> cases{
      {{5, 2, 0, 0.02F}, true, {5, 2, 0, 0.02F}},            // inside
      {{5, 2, 0, 0.0307F}, true, {5, 2, 0, 0.03F}},          // taller than the frame: cut at it
      {{0.5F, 2, 0, 0.01F}, true, {0.75F, 1.5F, 0, 0.01F}},  // half beside the axis
      {{12, 2, 0, 0.01F}, false, {}},                        // beside the axes
      {{5, 2, 0.04F, 0.05F}, false, {}},                     // wholly above
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar.centre);
    const std::optional<FrameBar> got = clipBarToFrame(c.bar, box, true);
    ASSERT_EQ(got.has_value(), c.kept);
    if (!got) continue;
    EXPECT_FLOAT_EQ(got->centre, c.cut.centre);
    EXPECT_FLOAT_EQ(got->width, c.cut.width);
    EXPECT_FLOAT_EQ(got->start, c.cut.start);
    EXPECT_FLOAT_EQ(got->end, c.cut.end);
  }
}

TEST(FrameClippingTest, TheShareOfACurveBeyondEachSide) {
  const FrameBox box{0, 10, 0, 1};
  // Ten points: one left, two right, three above, none below; one
  // undefined point does not count; one a hair beyond the limit lies on it.
  const std::vector<float> x{-1, 11, 12, 1, 2, 3, 4, 5, 6, kUndefined, 10.00001F};
  const std::vector<float> y{0.5F, 0.5F, 0.5F, 2, 3, 4, 0.5F, 0.5F, 0.5F, 0.5F, 0.5F};
  const auto share = shareOutsideFrame(x, y, static_cast<int>(x.size()), box, kUndefined);
  EXPECT_DOUBLE_EQ(share[0], 0.1);
  EXPECT_DOUBLE_EQ(share[1], 0.2);
  EXPECT_DOUBLE_EQ(share[2], 0.0);
  EXPECT_DOUBLE_EQ(share[3], 0.3);
}

}  // namespace
}  // namespace kestra
