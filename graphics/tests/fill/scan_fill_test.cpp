// The scan-line filler: hatch lines at the eight angles across boundaries
// whose chords Shapely measured line by line, pattern rows in device pixels,
// the limit of 20 crossings, degenerate boundaries, the cell values of one
// pattern span and the window-to-pixel matrix.
#include "graphics/fill/scan_fill.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "graphics/core/grip_state.hpp"
#include "graphics/fill/fill_tables.hpp"
#include "graphics/tests/fill/fill_reference_cases.hpp"
#include "testsupport/files.hpp"

namespace kestra::filltest {
namespace {

struct HatchSegment {
  float x1, y1, z1, x2, y2, z2;
};

// The hatch angle of a fill index in the package's start state.
float fillHatchAngle(int index) {
  const GripPolygonState start;
  return start.hatchAngles[static_cast<size_t>(foldFillIndex(index) - kFirstFillIndex)];
}

// Runs the hatching, 0.01 apart through the origin as in the start state, and
// pairs each move with its draw.
int hatchSegments(int index, const std::vector<float>& x, const std::vector<float>& y,
                  std::vector<HatchSegment>& out) {
  std::vector<float> z(x.size(), 0.0f);
  bool moved = false;
  HatchSegment s{};
  return hatchScan(fillHatchAngle(index), x, y, z, 0.01f, 0.0f, 0.0f,
                   [&](int action, float px, float py, float pz) {
                     if (action == 1) {
                       EXPECT_FALSE(moved) << "two moves in a row";
                       s = {px, py, pz, 0, 0, 0};
                       moved = true;
                     } else {
                       EXPECT_EQ(action, 3);
                       EXPECT_TRUE(moved) << "a draw without its move";
                       s.x2 = px;
                       s.y2 = py;
                       s.z2 = pz;
                       out.push_back(s);
                       moved = false;
                     }
                   });
}

class HatchScanShapely : public ::testing::TestWithParam<HatchReference> {};

TEST_P(HatchScanShapely, ChordsAndAreaAsShapely) {
  const HatchReference& ref = GetParam();
  ASSERT_FALSE(ref.lines.empty());
  // Line t of the reference list (0 = the top line) -> our total length and
  // the directions of its strokes along the line.
  std::map<long, double> length;
  std::map<long, std::vector<double>> direction;
  if (ref.index > 0) {
    EXPECT_EQ(fillHatchAngle(ref.index), ref.angle);
    std::vector<HatchSegment> segments;
    ASSERT_EQ(hatchSegments(ref.index, ref.x, ref.y, segments), 0);
    const double c = std::cos(static_cast<double>(ref.angle));
    const double s = std::sin(static_cast<double>(ref.angle));
    for (const HatchSegment& seg : segments) {
      const double t1 = c * seg.y1 - s * seg.x1;
      const double t2 = c * seg.y2 - s * seg.x2;
      EXPECT_NEAR(t1, t2, 1e-5) << "a stroke across lines";
      const long line = std::lround((ref.lines.front().t - t1) / ref.spacing);
      ASSERT_GE(line, 0);
      ASSERT_LT(line, static_cast<long>(ref.lines.size()));
      length[line] += std::hypot(seg.x2 - seg.x1, seg.y2 - seg.y1);
      direction[line].push_back((c * seg.x2 + s * seg.y2) - (c * seg.x1 + s * seg.y1));
    }
  } else {
    std::vector<float> previousT;
    ASSERT_EQ(patternScan(ref.x, ref.y,
                          [&](float x1, float x2, float t) {
                            EXPECT_EQ(t, std::floor(t));
                            EXPECT_LE(x1, x2);
                            const long line = std::lround(ref.lines.front().t - t);
                            ASSERT_GE(line, 0);
                            ASSERT_LT(line, static_cast<long>(ref.lines.size()));
                            length[line] += x2 - x1;
                            if (!previousT.empty()) {
                              EXPECT_LE(t, previousT.back()) << "rows from the top down";
                            }
                            previousT.push_back(t);
                          }),
              0);
  }
  double total = 0.0;
  for (size_t k = 0; k < ref.lines.size(); ++k) {
    const double ours = length.contains(static_cast<long>(k)) ? length[static_cast<long>(k)] : 0.0;
    const double tolerance = ref.index > 0 ? 2e-5 : 2e-3;
    EXPECT_NEAR(ours, ref.lines[k].length, tolerance) << ref.name << " index " << ref.index << " line " << k;
    total += ours;
  }
  // Summed over the lines, the chords give the area within one line
  // spacing times the perimeter (the variation of the chord length).
  EXPECT_NEAR(total * ref.spacing, ref.area, ref.spacing * ref.perimeter) << ref.name;
  // Odd lines (1, 3, ... from the top) run towards higher x along the line,
  // even lines back.
  for (const auto& [line, steps] : direction) {
    for (double step : steps) {
      if (line % 2 == 0) {
        EXPECT_GE(step, -1e-6) << ref.name << " line " << line;
      } else {
        EXPECT_LE(step, 1e-6) << ref.name << " line " << line;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HatchScanShapely,
    ::testing::ValuesIn(readHatchReferences(testsupport::dataFile("hatch_references.txt"))),
    [](const ::testing::TestParamInfo<HatchReference>& info) {
      return info.param.name + "_" + std::to_string(info.param.index);
    });

TEST(HatchScan, ReferencesAreThere) {
  EXPECT_GE(readHatchReferences(testsupport::dataFile("hatch_references.txt")).size(), 80u);
}

TEST(HatchScan, HorizontalLinesFromTheTopMultipleAlternating) {
  // A square from 0.1 to 0.555: lines at 0.55, 0.54, ... 0.10, the first on
  // the highest multiple of 0.01 not above the top.
  const std::vector<float> x{0.1f, 0.6f, 0.6f, 0.1f};
  const std::vector<float> y{0.1f, 0.1f, 0.555f, 0.555f};
  std::vector<HatchSegment> segments;
  ASSERT_EQ(hatchSegments(6, x, y, segments), 0);
  ASSERT_GE(segments.size(), 45u);
  EXPECT_NEAR(segments[0].y1, 0.55f, 1e-6);
  EXPECT_NEAR(segments[1].y1, 0.54f, 1e-6);
  EXPECT_NEAR(segments[0].x1, 0.1f, 1e-6);
  EXPECT_NEAR(segments[0].x2, 0.6f, 1e-6);
  EXPECT_NEAR(segments[1].x1, 0.6f, 1e-6);
  EXPECT_NEAR(segments[1].x2, 0.1f, 1e-6);
}

TEST(HatchScan, IndexFourIsVerticalAndElevenHatchesAsThree) {
  const std::vector<float> x{0.1f, 0.3f, 0.3f, 0.1f};
  const std::vector<float> y{0.1f, 0.1f, 0.4f, 0.4f};
  std::vector<HatchSegment> vertical;
  ASSERT_EQ(hatchSegments(4, x, y, vertical), 0);
  ASSERT_FALSE(vertical.empty());
  for (const HatchSegment& s : vertical) EXPECT_NEAR(s.x1, s.x2, 1e-6);
  std::vector<HatchSegment> three, eleven;
  ASSERT_EQ(hatchSegments(3, x, y, three), 0);
  ASSERT_EQ(hatchSegments(11, x, y, eleven), 0);
  ASSERT_EQ(three.size(), eleven.size());
  for (size_t i = 0; i < three.size(); ++i) EXPECT_EQ(three[i].x1, eleven[i].x1);
}

TEST(HatchScan, VerticesOnAScanLine) {
  // A diamond whose top, side and bottom vertices lie on scan lines: the
  // top (a local maximum) gives two equal crossings, a zero-length stroke;
  // the side vertices, where the boundary passes on, one crossing each; the
  // bottom (a local minimum) none.
  const std::vector<float> x{0.5f, 0.7f, 0.5f, 0.3f};
  const std::vector<float> y{0.25f, 0.5f, 0.75f, 0.5f};
  std::vector<HatchSegment> segments;
  ASSERT_EQ(hatchSegments(6, x, y, segments), 0);
  ASSERT_FALSE(segments.empty());
  EXPECT_FLOAT_EQ(segments.front().y1, 0.75f);
  EXPECT_EQ(segments.front().x1, segments.front().x2);
  EXPECT_GT(segments.back().y1, 0.25f);
  const auto middle = std::find_if(segments.begin(), segments.end(),
                                   [](const HatchSegment& s) { return std::abs(s.y1 - 0.5f) < 1e-6f; });
  ASSERT_NE(middle, segments.end());
  EXPECT_NEAR(std::abs(middle->x2 - middle->x1), 0.4f, 1e-6);
}

TEST(HatchScan, TwentyCrossingsAllowedTwentyTwoTooComplex) {
  // A comb of K teeth crosses a line through its teeth 2K times.
  const auto comb = [](int teeth, std::vector<float>& x, std::vector<float>& y) {
    x.clear();
    y.clear();
    for (int k = 0; k < teeth; ++k) {
      x.insert(x.end(), {0.02f * k, 0.02f * k + 0.01f});
      y.insert(y.end(), {0.9f, 0.9f});
      x.insert(x.end(), {0.02f * k + 0.01f, 0.02f * k + 0.02f});
      y.insert(y.end(), {0.305f, 0.305f});
    }
    x.insert(x.end(), {0.02f * teeth, 0.0f});
    y.insert(y.end(), {0.1f, 0.1f});
    // Close the comb: up the last tooth's right side, along the base back.
    x.back() = 0.0f;
  };
  std::vector<float> x, y;
  std::vector<HatchSegment> segments;
  comb(10, x, y);
  EXPECT_EQ(hatchSegments(6, x, y, segments), 0);
  comb(11, x, y);
  EXPECT_EQ(hatchSegments(6, x, y, segments), kScanTooComplex);
}

TEST(HatchScan, DegenerateBoundariesDrawNothingOrZeroLength) {
  std::vector<HatchSegment> segments;
  // All points on one horizontal line: no edge has an end below another's.
  EXPECT_EQ(hatchSegments(6, {0.1f, 0.5f, 0.9f}, {0.3f, 0.3f, 0.3f}, segments), 0);
  EXPECT_TRUE(segments.empty());
  // All points on one vertical line: every stroke has zero length.
  EXPECT_EQ(hatchSegments(6, {0.3f, 0.3f, 0.3f}, {0.1f, 0.5f, 0.9f}, segments), 0);
  for (const HatchSegment& s : segments) EXPECT_NEAR(s.x1, s.x2, 1e-7);
  // One point repeated.
  segments.clear();
  EXPECT_EQ(hatchSegments(6, {0.3f, 0.3f, 0.3f}, {0.3f, 0.3f, 0.3f}, segments), 0);
  for (const HatchSegment& s : segments) EXPECT_EQ(s.x1, s.x2);
  // A coordinate that is not a number cannot be scan-converted (and does
  // not hang the scan).
  EXPECT_EQ(hatchSegments(6, {0.1f, NAN, 0.5f}, {0.1f, 0.2f, 0.6f}, segments), kScanOddCrossings);
  EXPECT_EQ(patternScan(std::vector<float>{1.0f, 5.0f, INFINITY}, std::vector<float>{1.0f, 2.0f, 6.0f},
                        [](float, float, float) {}),
            kScanOddCrossings);
}

TEST(HatchScan, ZIsInterpolatedAlongTheEdges) {
  const std::vector<float> x{0.0f, 1.0f, 1.0f, 0.0f};
  const std::vector<float> y{0.0f, 0.0f, 0.5f, 0.5f};
  const std::vector<float> z{0.0f, 2.0f, 2.0f, 0.0f};
  bool any = false;
  hatchScan(0.0f, x, y, z, 0.01f, 0.0f, 0.0f, [&](int, float px, float, float pz) {
    EXPECT_NEAR(pz, 2.0f * px, 1e-5);
    any = true;
  });
  EXPECT_TRUE(any);
}

struct SpanRunsCase {
  int index;
  float x1, x2, t;
  int column, row;
  std::vector<int> cells;
};

TEST(PatternSpan, CellsOfTheSpan) {
  const std::vector<SpanRunsCase> cases{
      // Columns 2..7 of row 3; pattern 6 (4 x 4): row 4 - 3 mod 4 = 1, the
      // top row "1 0 0 0", from column 2 mod 4 + 1 = 3.
      {6, 2.4f, 7.6f, 3.2f, 2, 3, {0, 0, 1, 0, 0, 0}},
      // Pattern 5 (2 x 2, "1 2 / 3 4"): row 4 -> pattern row 2.
      {5, 0.0f, 4.0f, 4.0f, 0, 4, {3, 4, 3, 4}},
      {5, 0.0f, 4.0f, 5.0f, 0, 5, {1, 2, 1, 2}},
      // A span narrower than a pixel: last = first - 1 still gives one
      // (pattern 3 "0 1 / 1 0": row 0 -> pattern row 2, column 3 -> 2).
      {3, 2.6f, 2.7f, 0.0f, 3, 0, {0}},
      // Index 13 folds onto 5.
      {13, 0.0f, 2.0f, 1.0f, 0, 1, {1, 2}},
      // Left of and below the origin the pattern goes on.
      // (columns trunc(-4.1) = -4 .. trunc(-0.1) = 0 of row trunc(-1.1) = -1).
      {5, -4.6f, 0.4f, -1.6f, -4, -1, {1, 2, 1, 2, 1}},
  };
  for (const SpanRunsCase& c : cases) {
    std::vector<std::vector<int>> runs;
    patternSpanRuns(c.index, c.x1, c.x2, c.t, [&](int column, int row, std::span<const int> cells) {
      EXPECT_EQ(column, c.column);
      EXPECT_EQ(row, c.row);
      runs.emplace_back(cells.begin(), cells.end());
    });
    ASSERT_EQ(runs.size(), 1u) << c.x1;
    EXPECT_EQ(runs[0], c.cells) << c.x1 << " " << c.t;
  }
  int calls = 0;
  patternSpanRuns(3, 2.6f, 1.7f, 0.0f, [&](int, int, std::span<const int>) { ++calls; });
  EXPECT_EQ(calls, 0) << "last two before first: no pixel";
}

TEST(PatternSpan, LongSpanInRunsOf117) {
  std::vector<std::pair<int, size_t>> runs;
  std::vector<int> all;
  patternSpanRuns(4, 10.0f, 310.0f, 7.0f, [&](int column, int, std::span<const int> cells) {
    runs.emplace_back(column, cells.size());
    all.insert(all.end(), cells.begin(), cells.end());
  });
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0], std::make_pair(10, size_t{117}));
  EXPECT_EQ(runs[1], std::make_pair(127, size_t{117}));
  EXPECT_EQ(runs[2], std::make_pair(244, size_t{66}));
  // Pattern 4 ("0 1 / 0 1"): even columns 0, odd columns 1, without a
  // break between the runs.
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], static_cast<int>((10 + i) % 2)) << i;
}

TEST(PatternSpan, PixelMatrixMapsTheWindowOntoTheViewportPixels) {
  // Window [-1, 3] x [0, 2] shown in the viewport [0.1, 0.9] x [0.2, 0.8]
  // of a device of 1000 x 800 pixels per unit.
  const WindowViewportXY area{4.0f, 1.0f, 2.0f, 1.0f, 0.8f, 0.5f, 0.6f, 0.5f};
  const std::array<float, 16> m = pixelMatrix(1000.0f, 800.0f, area);
  const auto map = [&](float x, float y) {
    return std::array<float, 2>{m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
  };
  EXPECT_NEAR(map(-1.0f, 0.0f)[0], 100.0f, 1e-3);
  EXPECT_NEAR(map(-1.0f, 0.0f)[1], 160.0f, 1e-3);
  EXPECT_NEAR(map(3.0f, 2.0f)[0], 900.0f, 1e-3);
  EXPECT_NEAR(map(3.0f, 2.0f)[1], 640.0f, 1e-3);
  EXPECT_EQ(m[10], 1.0f);
  EXPECT_EQ(m[15], 1.0f);
}

TEST(FillTables, FoldingStartAnglesAndPatterns) {
  const std::vector<std::pair<int, int>> folds{{1, 3},  {2, 3},   {3, 3},  {10, 10},
                                               {11, 3}, {18, 10}, {19, 3}, {127, 7}};
  for (const auto& [index, folded] : folds) EXPECT_EQ(foldFillIndex(index), folded) << index;
  const double pi = std::numbers::pi;
  const std::vector<double> degrees{135, 90, 45, 0, 157.5, 112.5, 67.5, 22.5};
  for (int index = 3; index <= 10; ++index) {
    EXPECT_NEAR(fillHatchAngle(index), degrees[static_cast<size_t>(index - 3)] * pi / 180.0, 1e-6) << index;
  }
  EXPECT_EQ(fillPattern(8).width, 4);
  EXPECT_EQ(fillPattern(8).cells[8], 1);
  EXPECT_EQ(fillPattern(5).cells[3], 4);
}

}  // namespace
}  // namespace kestra::filltest
