// The scan-line hatching of polygons with holes against Shapely's clipped
// lines (chart_references.py), against area / spacing, and on the outlines
// that stop it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "graphs/charts/hatch_lines.hpp"
#include "graphs/tests/charts/chart_reference_cases.hpp"
#include "testsupport/files.hpp"

namespace kestra {
namespace {

using charttest::HatchCase;

struct HatchStroke {
  float x1, y1, x2, y2;
  double length() const { return std::hypot(double{x2} - x1, double{y2} - y1); }
};

struct HatchRun {
  int result = 0;
  std::vector<HatchStroke> strokes;
  double length() const {
    double total = 0;
    for (const HatchStroke& s : strokes) total += s.length();
    return total;
  }
  int pieces() const {
    int count = 0;
    for (const HatchStroke& s : strokes) count += s.length() > 1e-7 ? 1 : 0;
    return count;
  }
};

HatchRun hatchRun(const std::vector<float>& x, const std::vector<float>& y, const std::vector<int>& starts,
                  float x0, float y0, float spacing, float angle, HatchPass main = {},
                  HatchPass cross = {0, 0}) {
  HatchRun run;
  run.result =
      hatchPolygonLines(x, y, static_cast<int>(x.size()), starts, static_cast<int>(starts.size()), x0, y0,
                        spacing, angle, main, cross, [&](float x1, float y1, float x2, float y2) {
                          run.strokes.push_back({x1, y1, x2, y2});
                        });
  return run;
}

TEST(HatchLines, MatchShapelysClippedLines) {
  const std::vector<HatchCase> cases =
      charttest::readHatchCases(testsupport::dataFile("hatch_references.txt"));
  ASSERT_GE(cases.size(), 30u);
  for (const HatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HatchRun run = hatchRun(c.x, c.y, c.starts, c.x0, c.y0, c.spacing, c.angle, {c.lines, c.width},
                                  {c.cross, c.crossWidth});
    EXPECT_EQ(run.result, kHatchDone);
    EXPECT_NEAR(run.length(), c.length, 1e-5 * c.length + 1e-6 * c.pieces);
    EXPECT_EQ(run.pieces(), c.pieces);
    if (c.lines <= 1 && c.cross == 0) {
      // Lines a spacing apart cover the area once: the total length is
      // area / spacing up to the strips at the outline.
      EXPECT_NEAR(run.length() * c.spacing / c.area, 1.0, 0.05);
    }
  }
}

TEST(HatchLines, HoleOfASquareStaysEmpty) {
  const std::vector<float> x{0, 1, 1, 0, 0.25f, 0.75f, 0.75f, 0.25f};
  const std::vector<float> y{0, 0, 1, 1, 0.25f, 0.25f, 0.75f, 0.75f};
  for (float angle : {0.0f, 0.5f, 1.5707964f, 2.5f}) {
    const HatchRun run = hatchRun(x, y, {5}, 0.51f, 0.49f, 0.02f, angle);
    ASSERT_EQ(run.result, kHatchDone);
    ASSERT_FALSE(run.strokes.empty());
    for (const HatchStroke& s : run.strokes) {
      // Every stroke lies in the frame between outline and hole: its middle
      // is never inside the hole.
      const float mx = (s.x1 + s.x2) / 2;
      const float my = (s.y1 + s.y2) / 2;
      EXPECT_FALSE(mx > 0.2501f && mx < 0.7499f && my > 0.2501f && my < 0.7499f) << mx << " " << my;
    }
  }
}

TEST(HatchLines, GroupsOfThreeAndOneCrossLine) {
  // Three lines spread over half the spacing around each spacing step, and
  // one cross line per step at right angles.
  const std::vector<float> x{0, 1, 1, 0};
  const std::vector<float> y{0, 0, 1, 1};
  const HatchRun run = hatchRun(x, y, {}, 0.5f, 0.5f, 0.2f, 0.0f, {3, 0.5f}, {1, 0.0f});
  ASSERT_EQ(run.result, kHatchDone);
  std::set<long> rows, columns;
  for (const HatchStroke& s : run.strokes) {
    if (std::abs(s.y1 - s.y2) < 1e-6f) rows.insert(std::lround(s.y1 * 1000));
    if (std::abs(s.x1 - s.x2) < 1e-6f) columns.insert(std::lround(s.x1 * 1000));
  }
  std::set<long> wantRows, wantColumns;
  for (int k = -2; k <= 2; ++k) {
    for (double f : {-0.05, 0.0, 0.05}) {
      const double v = 0.5 + f + 0.2 * k;
      if (v >= 0 && v <= 1) wantRows.insert(std::lround(v * 1000));
    }
    wantColumns.insert(std::lround((0.5 + 0.2 * k) * 1000));
  }
  EXPECT_EQ(rows, wantRows);
  EXPECT_EQ(columns, wantColumns);
}

TEST(HatchLines, SuccessiveLinesRunInOppositeDirections) {
  const std::vector<float> x{0, 1, 1, 0};
  const std::vector<float> y{0, 0, 1, 1};
  const HatchRun run = hatchRun(x, y, {}, 0.5f, 0.55f, 0.1f, 0.0f);
  ASSERT_GE(run.strokes.size(), 9u);
  for (std::size_t i = 0; i < run.strokes.size(); ++i) {
    const bool rightwards = run.strokes[i].x2 > run.strokes[i].x1;
    EXPECT_EQ(rightwards, i % 2 == 0) << i;
  }
}

TEST(HatchLines, MoreThanFortyCrossingsStopTheHatching) {
  // A comb of 25 teeth: a scan line through the teeth crosses 50 edges.
  std::vector<float> x{0.0f}, y{0.0f};
  for (int t = 0; t < 25; ++t) {
    x.insert(x.end(), {0.04f * t, 0.04f * t + 0.02f, 0.04f * t + 0.02f, 0.04f * t + 0.04f});
    y.insert(y.end(), {1.0f, 1.0f, 0.5f, 0.5f});
  }
  x.push_back(1.0f);
  y.push_back(0.0f);
  const HatchRun run = hatchRun(x, y, {}, 0.013f, 0.011f, 0.1f, 0.0f);
  EXPECT_EQ(run.result, kHatchTooManyCrossings);
  // The lines below the teeth were drawn before the stop.
  EXPECT_EQ(run.strokes.size(), 5u);
}

TEST(HatchLines, OutlineWithAnUndefinedPointIsStoppedNotFollowed) {
  // A point that is not a number takes its two edges out: the outline is
  // open and some scan line crosses it an odd number of times.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> x{0, 1, 1, 0};
  const std::vector<float> y{0, 0, 1, nan};
  const HatchRun run = hatchRun(x, y, {}, 0.5f, 0.5f, 0.05f, 0.0f);
  EXPECT_EQ(run.result, kHatchOddCrossings);
  for (const HatchStroke& s : run.strokes) EXPECT_TRUE(std::isfinite(s.x1) && std::isfinite(s.x2));
}

TEST(HatchLines, NoLinesWithoutAUsableSpacingOrPoints) {
  const std::vector<float> x{0, 1, 1, 0};
  const std::vector<float> y{0, 0, 1, 1};
  const float inf = std::numeric_limits<float>::infinity();
  for (float spacing : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN(), inf, 1.0e-30f}) {
    const HatchRun run = hatchRun(x, y, {}, 0.5f, 0.5f, spacing, 0.3f);
    EXPECT_EQ(run.result, kHatchDone);
    EXPECT_TRUE(run.strokes.empty()) << spacing;
  }
  const HatchRun none = hatchRun({}, {}, {}, 0.5f, 0.5f, 0.1f, 0.0f);
  EXPECT_EQ(none.result, kHatchDone);
  EXPECT_TRUE(none.strokes.empty());
  const HatchRun far = hatchRun({0, inf, 1}, {0, 0, 1}, {}, 0.5f, 0.5f, 0.1f, 0.0f);
  EXPECT_TRUE(far.strokes.empty());
}

TEST(HatchLines, StartsOutsideThePointsAreLeftOut) {
  // Starts that do not rise or lie beyond the points give no sub-polygon
  // reaching outside: the square is hatched as if they were not there.
  const std::vector<float> x{0, 1, 1, 0};
  const std::vector<float> y{0, 0, 1, 1};
  const double plain = hatchRun(x, y, {}, 0.5f, 0.51f, 0.1f, 0.0f).length();
  for (const std::vector<int>& starts :
       {std::vector<int>{9}, std::vector<int>{0, -3}, std::vector<int>{1}, std::vector<int>{5, 0}}) {
    const HatchRun run = hatchRun(x, y, starts, 0.5f, 0.51f, 0.1f, 0.0f);
    EXPECT_EQ(run.result, kHatchDone);
    EXPECT_NEAR(run.length(), plain, 1e-5);
  }
}

}  // namespace
}  // namespace kestra
