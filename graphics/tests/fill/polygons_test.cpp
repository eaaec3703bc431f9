// POLY and POLY3 as the device receives them: device polygons, software
// hatching and pattern fill, the styles a device fills itself (defined once
// per device), clipping at the window with and without a transformation,
// and the errors of the polygon code.
#include "graphics/fill/polygons.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "graphics/geometry/lines.hpp"
#include "graphics/geometry/transformations.hpp"
#include "graphics/tests/fill/fill_test_fixture.hpp"

namespace kestra::filltest {
namespace {

using Polygons = FillTest;

// These bits are combined into the one capability word for openWith and decide whether a fill is
// sent as a boundary, as definitions plus boundary, as spans or as strokes made by the package.
constexpr int kPolyCapColourTable = 1;
constexpr int kPolyCapSpans = 4;
constexpr int kPolyCapPatterns = 8;
constexpr int kPolyCapHatches = 16;
constexpr int kPolyCapPreferPatterns = 32;
// Pattern count field (bits 7-10) and hatch count field (bits 11-14): the
// count is the field + 2.
constexpr int patternCountField(int count) { return (count - 2) << 7; }
// A count of 5 gives 3 << 11. A count of 2 would give field 0, which the hatching test below
// relies on as a large count, so pass 3 or more.
constexpr int hatchCountField(int count) { return (count - 2) << 11; }

// A square of side 0.4, listed anticlockwise from its lower left corner: area 0.16 and perimeter
// 1.6. The stroke counts and tolerances below are worked out from these.
const std::vector<float> kSquareX{0.2F, 0.6F, 0.6F, 0.2F};
const std::vector<float> kSquareY{0.2F, 0.2F, 0.6F, 0.6F};

struct PolyStroke {
  std::array<float, 3> from, to;
  // Measured in x and y; a difference in depth does not count.
  double length() const { return std::hypot(to[0] - from[0], to[1] - from[1]); }
};

// The move/draw pairs among the items.
std::vector<PolyStroke> fillStrokesOf(const std::vector<SentItem>& items) {
  std::vector<PolyStroke> out;
  // A stroke is a move directly followed by a draw, so of a chain of draws only the first is
  // picked up. Writing the bound as i + 1 < size keeps an empty list from wrapping the unsigned
  // count round.
  for (std::size_t i = 0; i + 1 < items.size(); ++i) {
    if (items[i].type == 5 && items[i].cls == 1 && items[i + 1].type == 5 && items[i + 1].cls == 3) {
      out.push_back({{items[i].real(0), items[i].real(1), items[i].real(2)},
                     {items[i + 1].real(0), items[i + 1].real(1), items[i + 1].real(2)}});
    }
  }
  return out;
}

double fillTotalLength(const std::vector<PolyStroke>& strokes) {
  double sum = 0.0;
  for (const PolyStroke& s : strokes) sum += s.length();
  return sum;
}

void fillExpectWord(const SentItem& item, int type, int cls, int value) {
  EXPECT_EQ(item.type, type);
  EXPECT_EQ(item.cls, cls);
  EXPECT_EQ(item.value, value);
}

void fillExpectPoint(const SentItem& item, int cls, float x, float y, float z = 0.0F) {
  EXPECT_EQ(item.type, 5);
  EXPECT_EQ(item.cls, cls);
  EXPECT_EQ(item.value, 0);
  // A failed ASSERT leaves this helper only and the calling test goes on. It has to come before
  // the real() calls, which throw when a word is missing.
  ASSERT_EQ(item.data.size(), 3U);
  EXPECT_FLOAT_EQ(item.real(0), x);
  EXPECT_FLOAT_EQ(item.real(1), y);
  EXPECT_FLOAT_EQ(item.real(2), z);
}

// The square's boundary as a device polygon: begin with CODE, a move to
// vertex FIRST (0-based), draws round back to it, end. A boundary collected
// for filling starts at the second vertex.
void expectDeviceSquare(const std::vector<SentItem>& items, std::size_t at, int code, std::size_t first = 0) {
  // Seven items: the begin, a move, four draws and the end.
  ASSERT_GE(items.size(), at + 7);
  fillExpectWord(items[at], 8, 11, code);
  // Runs to 4 inclusive so that the starting vertex is visited again as the closing draw. With
  // FIRST = 1 the order is 1, 2, 3, 0, 1.
  for (std::size_t k = 0; k <= 4; ++k) {
    const std::size_t v = (first + k) % 4;
    fillExpectPoint(items[at + 1 + k], k == 0 ? 1 : 3, kSquareX[v], kSquareY[v]);
  }
  fillExpectWord(items[at + 6], 8, 11, 0);
}

TEST_F(Polygons, InteriorCodeOneGoesToTheDeviceAsABoundary) {
  openWith(kPolyCapColourTable);
  POLY(kSquareX, kSquareY, 4, 1);
  const auto sent = items();
  ASSERT_EQ(sent.size(), 7U);
  expectDeviceSquare(sent, 0, 1);
  EXPECT_EQ(state().line.currentPosition, (std::array<float, 3>{0.2F, 0.2F, 0.0F}));
}

TEST_F(Polygons, Poly3KeepsTheVertexDepths) {
  openWith(kPolyCapColourTable);
  const std::vector<float> z{0.1F, 0.2F, 0.3F};
  // Three of the square's four corners are used, since the count and not the array length sets the
  // number of vertices. That gives six items: begin, move, two draws, the closing draw and end.
  POLY3(kSquareX, kSquareY, z, 3, 2);
  const auto sent = items();
  ASSERT_EQ(sent.size(), 6U);
  fillExpectWord(sent[0], 8, 11, 2);
  fillExpectPoint(sent[1], 1, 0.2F, 0.2F, 0.1F);
  fillExpectPoint(sent[3], 3, 0.6F, 0.6F, 0.3F);
  fillExpectPoint(sent[4], 3, 0.2F, 0.2F, 0.1F);
  EXPECT_EQ(state().line.currentPosition, (std::array<float, 3>{0.2F, 0.2F, 0.1F}));
}

TEST_F(Polygons, HatchAngleZeroDrawsHorizontalLinesFromTheTopAlternating) {
  openWith(kPolyCapColourTable);
  const std::vector<float> x{0.1F, 0.6F, 0.6F, 0.1F};
  const std::vector<float> y{0.1F, 0.1F, 0.555F, 0.555F};
  POLY(x, y, 4, 6);
  const auto sent = items();
  ASSERT_FALSE(sent.empty());
  // Type 12, class 1 announces the interior style before the fill: 1 in the hatching tests, 2
  // where patterns are preferred.
  fillExpectWord(sent[0], 12, 1, 1);
  // Lines at 0.55, 0.54, ... 0.11 (0.10 touches the bottom edge only).
  const auto strokes = fillStrokesOf(sent);
  // Apart from the style item, nothing but move and draw pairs may be sent.
  ASSERT_EQ(sent.size(), 1 + 2 * strokes.size());
  // The top edge at 0.555 lies between two hatch lines, so the first line is 0.55; down to 0.11 in
  // steps of 0.01 makes 45.
  ASSERT_EQ(strokes.size(), 45U);
  for (std::size_t k = 0; k < strokes.size(); ++k) {
    const float y0 = 0.55F - 0.01F * static_cast<float>(k);
    EXPECT_NEAR(strokes[k].from[1], y0, 1e-6) << k;
    EXPECT_EQ(strokes[k].from[1], strokes[k].to[1]);
    // Even lines run from left to right and odd ones back, so each line starts on the side where
    // the one before it ended.
    EXPECT_NEAR(strokes[k].from[0], k % 2 == 0 ? 0.1F : 0.6F, 1e-6) << k;
    EXPECT_NEAR(strokes[k].to[0], k % 2 == 0 ? 0.6F : 0.1F, 1e-6) << k;
  }
}

TEST_F(Polygons, IndexFourIsVerticalAndElevenIsHatchedAsThree) {
  openWith(kPolyCapColourTable);
  POLY(kSquareX, kSquareY, 4, 4);
  const auto vertical = fillStrokesOf(items());
  // Lines at both sides of a square 0.4 wide would make 41 at a spacing of 0.01. Just one of the
  // two edges is drawn, leaving 40.
  ASSERT_EQ(vertical.size(), 40U);
  for (const PolyStroke& s : vertical) EXPECT_NEAR(s.from[0], s.to[0], 1e-6);
  driver().calls.clear();
  POLY(kSquareX, kSquareY, 4, 3);
  const auto three = items();
  driver().calls.clear();
  POLY(kSquareX, kSquareY, 4, 11);
  const auto eleven = items();
  ASSERT_EQ(three.size(), eleven.size());
  for (std::size_t i = 0; i < three.size(); ++i) EXPECT_EQ(three[i].data, eleven[i].data) << i;
  // 135 degrees: lines along the direction (cos 135, sin 135), 0.01 apart.
  const auto diagonal = fillStrokesOf(three);
  ASSERT_FALSE(diagonal.empty());
  for (const PolyStroke& s : diagonal) {
    // A line through a corner can shrink to nearly a point, where the quotient for the slope means
    // nothing.
    if (s.length() > 1e-4) {
      EXPECT_NEAR((s.to[1] - s.from[1]) / (s.to[0] - s.from[0]), -1.0, 1e-4);
    }
  }
  // Each line stands for a strip 0.01 wide, so total length times spacing approaches the area of
  // 0.16. The error is bounded by spacing times perimeter, here 0.016.
  EXPECT_NEAR(fillTotalLength(diagonal) * 0.01, 0.16, 0.01 * 1.6);
}

TEST_F(Polygons, ClippedSquareIsFilledOnlyInsideTheWindow) {
  openWith(kPolyCapColourTable);
  CLICTL(1);
  const std::vector<float> x{0.5F, 1.5F, 1.5F, 0.5F};
  const std::vector<float> y{0.2F, 0.2F, 0.8F, 0.8F};
  POLY(x, y, 4, 6);
  const auto strokes = fillStrokesOf(items());
  // The square is 0.6 high, which gives 60 lines. Each would be 1.0 long unclipped; the window
  // ends at x = 1, leaving 0.5.
  ASSERT_EQ(strokes.size(), 60U);
  for (const PolyStroke& s : strokes) {
    for (const auto& p : {s.from, s.to}) {
      EXPECT_GE(p[0], 0.5F - 1e-6F);
      EXPECT_LE(p[0], 1.0F + 1e-6F);
    }
    EXPECT_NEAR(s.length(), 0.5, 1e-5);
  }
  // The fill must leave the clipping switch as the caller set it, and the current position at the
  // first vertex as given.
  EXPECT_TRUE(state().line.clipping);
  EXPECT_EQ(state().line.currentPosition, (std::array<float, 3>{0.5F, 0.2F, 0.0F}));
  // The pen is not at the first vertex: the next line begins with a move.
  driver().calls.clear();
  LINE(0.5F, 0.5F, 1);
  const auto next = items();
  ASSERT_EQ(next.size(), 2U);
  fillExpectPoint(next[0], 1, 0.5F, 0.2F);
  fillExpectPoint(next[1], 3, 0.5F, 0.5F);
}

TEST_F(Polygons, ClippedDevicePolygonClosesOnItsFirstOutputPoint) {
  openWith(kPolyCapColourTable);
  CLICTL(1);
  const std::vector<float> x{0.5F, 1.5F, 1.5F, 0.5F};
  const std::vector<float> y{0.2F, 0.2F, 0.8F, 0.8F};
  POLY(x, y, 4, 1);
  const auto sent = items();
  // The two corners at x = 1.5 are replaced by the two cuts at x = 1.0, so the count stays that of
  // a whole square: begin, move, four draws, end.
  ASSERT_EQ(sent.size(), 7U);
  fillExpectWord(sent[0], 8, 11, 1);
  fillExpectPoint(sent[1], 1, 0.5F, 0.2F);
  fillExpectPoint(sent[2], 3, 1.0F, 0.2F);
  fillExpectPoint(sent[3], 3, 1.0F, 0.8F);
  fillExpectPoint(sent[4], 3, 0.5F, 0.8F);
  fillExpectPoint(sent[5], 3, 0.5F, 0.2F);
  fillExpectWord(sent[6], 8, 11, 0);
}

TEST_F(Polygons, ClippedBoundaryStartsWithLineTypeOne) {
  openWith(kPolyCapColourTable);
  LINE(0.1F, 0.1F, 0);
  // Leaves a line type other than 1 in force before the polygon is drawn.
  LINE(0.2F, 0.1F, 3);
  CLICTL(1);
  driver().calls.clear();
  POLY(kSquareX, kSquareY, 4, 1);
  const auto sent = items();
  // One item more than for the same square without the earlier line: a selection of line type 1
  // between the begin and the first move. The clipped polygon in the test above, where no other
  // type was in force, has no such item.
  ASSERT_EQ(sent.size(), 8U);
  fillExpectWord(sent[1], 8, 1, 1);
  fillExpectPoint(sent[2], 1, 0.2F, 0.2F);
}

TEST_F(Polygons, TransformedHatchCoversTheTransformedArea) {
  openWith(kPolyCapColourTable);
  SCAL(0.5F, 0);
  ROTAD(30.0F, 3);
  const std::vector<float> x{0.0F, 1.0F, 1.0F, 0.0F};
  const std::vector<float> y{0.0F, 0.0F, 1.0F, 1.0F};
  POLY(x, y, 4, 6);
  const auto strokes = fillStrokesOf(items());
  ASSERT_FALSE(strokes.empty());
  // The square of side 0.5 turned by 30 degrees: area 0.25, perimeter 2.
  EXPECT_NEAR(fillTotalLength(strokes) * 0.01, 0.25, 0.01 * 2.0);
  // The lines stay exactly horizontal although the square is turned: the hatch angle applies to
  // the transformed boundary and is not rotated with it.
  for (const PolyStroke& s : strokes) EXPECT_EQ(s.from[1], s.to[1]);
}

TEST_F(Polygons, ClippedTransformedHatchIsTakenBackAndFilledInside) {
  openWith(kPolyCapColourTable);
  // Moves the square to 0.5 .. 1.5 in x, so that the window cuts it in half. The transformation
  // has to be in force before POLY, because the clipped points are taken back through it.
  XLAT3(0.5F, 0.0F, 0.0F);
  CLICTL(1);
  const std::vector<float> x{0.0F, 1.0F, 1.0F, 0.0F};
  const std::vector<float> y{0.2F, 0.2F, 0.8F, 0.8F};
  POLY(x, y, 4, 4);
  const auto strokes = fillStrokesOf(items());
  // Vertical lines 0.01 apart between 0.5 and 1 in window coordinates, each
  // 0.6 long (whether the lines on the two sides are drawn depends on the
  // last bit of the points taken back and forth).
  ASSERT_GE(strokes.size(), 49U);
  ASSERT_LE(strokes.size(), 51U);
  for (const PolyStroke& s : strokes) {
    EXPECT_GE(s.from[0], 0.5F - 1e-6F);
    EXPECT_LE(s.from[0], 1.0F + 1e-6F);
    EXPECT_NEAR(s.length(), 0.6, 1e-5);
  }
}

TEST_F(Polygons, DeviceThatFillsPatternsGetsEachDefinitionOnce) {
  openWith(kPolyCapColourTable | kPolyCapPatterns | kPolyCapPreferPatterns | patternCountField(10));
  POLY(kSquareX, kSquareY, 4, 7);
  auto sent = items();
  // The style, the pattern definition and the seven items of the boundary.
  ASSERT_EQ(sent.size(), 9U);
  fillExpectWord(sent[0], 12, 1, 2);
  // 19 words: the index, the two sizes of the pattern and its 4 * 4 cells.
  fillExpectWord(sent[1], 11, 2, 19);
  EXPECT_EQ(sent[1].data,
            (std::vector<std::int32_t>{7, 4, 4, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0}));
  expectDeviceSquare(sent, 2, 7, 1);
  driver().calls.clear();
  POLY(kSquareX, kSquareY, 4, 7);
  sent = items();
  // One item fewer than the first time: the style is sent again, the definition is not.
  ASSERT_EQ(sent.size(), 8U);
  expectDeviceSquare(sent, 1, 7, 1);
  // Opened again, the device gets the definition again.
  ENDPIC();
  // The device has to be released before it is opened again, since the record of what it has been
  // given lasts as long as it stays open.
  RLSDEV(griptest::kScreenCode);
  openWith(kPolyCapColourTable | kPolyCapPatterns | kPolyCapPreferPatterns | patternCountField(10));
  POLY(kSquareX, kSquareY, 4, 7);
  EXPECT_EQ(items().size(), 9U);
}

TEST_F(Polygons, DeviceThatHatchesGetsTheAngleOnceThenBoundaries) {
  openWith(kPolyCapColourTable | kPolyCapHatches);  // hatch count field 0: 127
  POLY(kSquareX, kSquareY, 4, 5);
  auto sent = items();
  ASSERT_EQ(sent.size(), 9U);
  fillExpectWord(sent[0], 12, 1, 1);
  fillExpectWord(sent[1], 11, 3, 2);
  // Index 5 is the 45 degree hatch. Its angle goes out in hundredths of a radian, truncated: 100 *
  // 0.25 * pi = 78.5 becomes 78.
  EXPECT_EQ(sent[1].data, (std::vector<std::int32_t>{5, static_cast<int>(100.0 * 0.25 * std::numbers::pi)}));
  expectDeviceSquare(sent, 2, 5, 1);
  // An index above 10 is the device's own: no definition.
  driver().calls.clear();
  POLY(kSquareX, kSquareY, 4, 12);
  sent = items();
  ASSERT_EQ(sent.size(), 8U);
  expectDeviceSquare(sent, 1, 12, 1);
}

TEST_F(Polygons, IndexAboveTheDevicesHatchCountIsHatchedByThePackage) {
  openWith(kPolyCapColourTable | kPolyCapHatches | hatchCountField(5));
  POLY(kSquareX, kSquareY, 4, 6);
  const auto sent = items();
  // The device has 5 hatches, so index 6 is one too high for it and the package draws the 40 lines
  // of the square itself. No definition (type 11) may be sent for an index the device will not
  // fill.
  EXPECT_EQ(fillStrokesOf(sent).size(), 40U);
  for (const SentItem& item : sent) EXPECT_NE(item.type, 11);
}

TEST_F(Polygons, PatternWithoutAnyPatternSupportBecomesInteriorCodeTwo) {
  // Patterns are preferred, but none of the bits that let a device show one is set.
  openWith(kPolyCapColourTable | kPolyCapPreferPatterns);
  POLY(kSquareX, kSquareY, 4, 5);
  const auto sent = items();
  ASSERT_EQ(sent.size(), 8U);
  fillExpectWord(sent[0], 12, 1, 2);
  // The boundary starts at the first vertex here, unlike the device fills above, which start at
  // the second: it goes straight out as a device polygon with code 2 in place of index 5.
  expectDeviceSquare(sent, 1, 2);
}

TEST_F(Polygons, SoftwarePatternFillSendsTheCellsOfEveryPixel) {
  // The bit of value 2 has no constant here. With it the pattern arrives as runs of cells, type 11
  // and class 6, instead of as spans or a boundary.
  openWith(kPolyCapColourTable | 2 | kPolyCapPreferPatterns);
  // The square 0.125 .. 0.375 covers pixels 128 .. 383 of rows 129 .. 384
  // at 1024 pixels per unit.
  const std::vector<float> x{0.125F, 0.375F, 0.375F, 0.125F};
  const std::vector<float> y{0.125F, 0.125F, 0.375F, 0.375F};
  POLY(x, y, 4, 5);
  const auto sent = items();
  ASSERT_GE(sent.size(), 4U);
  fillExpectWord(sent[0], 12, 1, 2);
  // This item with value 1 and the last one with value 0 enclose the runs, which is why the loop
  // below starts at 2 and stops before the last item.
  fillExpectWord(sent[1], 12, 0, 1);
  fillExpectWord(sent.back(), 12, 0, 0);
  std::map<int, int> cellsPerRow;
  for (std::size_t i = 2; i + 1 < sent.size(); ++i) {
    const SentItem& run = sent[i];
    ASSERT_EQ(run.type, 11);
    ASSERT_EQ(run.cls, 6);
    ASSERT_EQ(static_cast<std::size_t>(run.value), run.data.size());
    // A run holds its column, its row and at most 117 cells, so a row of 256 cells takes at least
    // three runs.
    ASSERT_LE(run.data.size(), 119U);
    const int column = run.data[0];
    const int row = run.data[1];
    for (std::size_t c = 2; c < run.data.size(); ++c) {
      // Pattern 5 "1 2 / 3 4" from pixel (0, 0): odd rows take the top
      // row, even rows the bottom one.
      const int col = column + static_cast<int>(c) - 2;
      // Gives 1 or 2 on odd rows and 3 or 4 on even ones: column 128 in row 129 is 1, column 129
      // in row 130 is 4.
      const int expected = (row % 2 == 1 ? 1 : 3) + col % 2;
      EXPECT_EQ(run.data[c], expected) << col << " " << row;
    }
    // The runs of a row must join without gap or overlap, so the column less the cells already
    // seen is the row's left end. After 117 cells, for example, the next run starts at 128 + 117 =
    // 245. A row not seen before counts from 0, which the map inserts.
    EXPECT_EQ(column - cellsPerRow[row], 128) << row;
    cellsPerRow[row] += static_cast<int>(run.data.size()) - 2;
  }
  ASSERT_EQ(cellsPerRow.size(), 256U);
  EXPECT_EQ(cellsPerRow.begin()->first, 129);
  EXPECT_EQ(cellsPerRow.rbegin()->first, 384);
  for (const auto& [row, cells] : cellsPerRow) EXPECT_EQ(cells, 256) << row;
}

TEST_F(Polygons, DeviceThatDrawsSpansGetsWholeSpans) {
  openWith(kPolyCapColourTable | kPolyCapSpans | kPolyCapPreferPatterns);
  const std::vector<float> x{0.125F, 0.375F, 0.375F, 0.125F};
  const std::vector<float> y{0.125F, 0.125F, 0.375F, 0.375F};
  POLY(x, y, 4, 5);
  const auto sent = items();
  // The style, one pattern definition and one span for each of the 256 rows; the device repeats
  // the pattern itself and no cells are sent.
  ASSERT_EQ(sent.size(), 2U + 256U);
  fillExpectWord(sent[0], 12, 1, 2);
  fillExpectWord(sent[1], 11, 2, 7);
  EXPECT_EQ(sent[1].data, (std::vector<std::int32_t>{5, 2, 2, 1, 2, 3, 4}));
  for (std::size_t i = 2; i < sent.size(); ++i) {
    fillExpectWord(sent[i], 11, 8, 3);
    // Left end, right end and row, from the top row 384 down to 129. The right end is 384, one
    // past the last column (383) that the cell runs above cover.
    EXPECT_EQ(sent[i].data, (std::vector<std::int32_t>{128, 384, 384 - static_cast<int>(i - 2)}));
  }
}

TEST_F(Polygons, DegenerateBoundariesAreFilledWithoutError) {
  openWith(kPolyCapColourTable);
  // One point three times, three points on a line across and along the
  // hatch direction: nothing inside, no error.
  const std::vector<std::vector<float>> xs{{0.3F, 0.3F, 0.3F}, {0.1F, 0.5F, 0.9F}, {0.3F, 0.3F, 0.3F}};
  const std::vector<std::vector<float>> ys{{0.3F, 0.3F, 0.3F}, {0.3F, 0.3F, 0.3F}, {0.1F, 0.5F, 0.9F}};
  for (std::size_t k = 0; k < xs.size(); ++k) {
    driver().calls.clear();
    POLY(xs[k], ys[k], 3, 6);
    // The summed length is checked and not the number of strokes, because strokes of no length are
    // allowed.
    EXPECT_NEAR(fillTotalLength(fillStrokesOf(items())), 0.0, 1e-6) << k;
  }
  EXPECT_TRUE(outputLines().empty());
}

TEST_F(Polygons, TooManyClippedPointsAreReportedAndTheRestIsFilled) {
  openWith(kPolyCapColourTable);
  CLICTL(1);
  // A saw of 9998 teeth across the top of the window: clipping adds a
  // point at every tooth, more than 10000 in all.
  std::vector<float> x, y;
  for (int i = 0; i < 9998; ++i) {
    x.push_back(0.05F + 0.9F * static_cast<float>(i) / 9997.0F);
    // Every second point lies above the window's top edge at 1, so each tooth side is cut there
    // once.
    y.push_back(i % 2 == 0 ? 0.9F : 1.1F);
  }
  x.insert(x.end(), {0.95F, 0.05F});
  y.insert(y.end(), {0.1F, 0.1F});
  POLY(x, y, 10000, 4);
  const auto lines = outputLines();
  // A single report of severity 2: the call returns and goes on to fill, whereas the errors of
  // severity 3 below end the program.
  ASSERT_EQ(lines.size(), 7U);
  EXPECT_EQ(lines[0], " **GRIP ERROR            51");
  EXPECT_EQ(lines[1], " * SEVERITY               2");
  EXPECT_EQ(lines[3], " * ROUTINE NO.          134");
  // Vertex number: the first that could not be collected, part way along.
  const int vertex = std::stoi(lines[5].substr(15));
  // An inside vertex gives one point and an outside one gives two cuts, so two vertices make three
  // points. 10000 points are therefore reached after about 6700 vertices, well between these
  // bounds.
  EXPECT_GT(vertex, 5000);
  EXPECT_LT(vertex, 9998);
  // What was collected is still hatched.
  EXPECT_GT(fillStrokesOf(items()).size(), 40U);
}

TEST_F(Polygons, WithoutAPictureNothingIsSentAndError8IsReportedOnce) {
  driver().capabilities = kPolyCapColourTable;
  NITDEV(griptest::kScreenCode);
  driver().calls.clear();
  POLY(kSquareX, kSquareY, 4, 1);
  // The first call would send a device polygon, this one a hatch. Both are refused, and together
  // they make one report of seven lines.
  POLY(kSquareX, kSquareY, 4, 6);
  EXPECT_TRUE(items().empty());
  const auto lines = outputLines();
  ASSERT_EQ(lines.size(), 7U);
  EXPECT_EQ(lines[0], " **GRIP ERROR             8");
}

TEST_F(Polygons, ArgumentsOutsideTheirRangesAreFatal) {
  openWith(kPolyCapColourTable);
  struct Case {
    const char* what;
    int n;
    int type;
    bool three;
    const char* pattern;
  };
  // POLY3 takes the depths as its third argument, so its count and type are arguments 4 and 5
  // where POLY has 3 and 4.
  const std::vector<Case> cases{
      {"two points", 2, 1, false, "ARGUMENT NO. +3\n \\* VALUE +2\n"},
      {"more points than given", 5, 1, false, "ARGUMENT NO. +3\n \\* VALUE +5\n"},
      {"type 0", 4, 0, false, "ARGUMENT NO. +4\n \\* VALUE +0\n"},
      {"type 128", 4, 128, false, "ARGUMENT NO. +4\n \\* VALUE +128\n"},
      {"two points in 3-D", 2, 1, true, "ARGUMENT NO. +4\n \\* VALUE +2\n"},
      {"type 128 in 3-D", 4, 128, true, "ARGUMENT NO. +5\n \\* VALUE +128\n"},
  };
  const std::vector<float> z{0, 0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          griptest::reportsToStandardError();
          if (c.three) {
            POLY3(kSquareX, kSquareY, z, c.n, c.type);
          } else {
            POLY(kSquareX, kSquareY, c.n, c.type);
          }
        },
        ::testing::ExitedWithCode(1), std::string("GRIP ERROR +11\n(.|\n)*") + c.pattern);
  }
}

TEST_F(Polygons, MoreThanTwentyCrossingsOnALineAreFatal) {
  openWith(kPolyCapColourTable);
  // A comb of 11 teeth: a horizontal line through the teeth crosses 22
  // edges.
  std::vector<float> x, y;
  for (int k = 0; k < 11; ++k) {
    // Each tooth is 0.01 wide with a gap of 0.01 after it. The gaps reach down to 0.305, between
    // the hatch lines at 0.31 and 0.30, so no line runs along their bottoms.
    x.insert(x.end(), {0.02F * k, 0.02F * k + 0.01F, 0.02F * k + 0.01F, 0.02F * k + 0.02F});
    y.insert(y.end(), {0.9F, 0.9F, 0.305F, 0.305F});
  }
  x.insert(x.end(), {0.22F, 0.0F});
  y.insert(y.end(), {0.1F, 0.1F});
  EXPECT_EXIT(
      {
        griptest::reportsToStandardError();
        POLY(x, y, static_cast<int>(x.size()), 6);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +53\n \\* SEVERITY +3\n");
  // Ten teeth are filled.
  x.resize(40);
  // Keeps ten teeth of four points each and drops the two old bottom corners, which are added
  // again for the narrower comb. A line then crosses exactly 20 edges, the most that is accepted.
  y.resize(40);
  x.insert(x.end(), {0.2F, 0.0F});
  y.insert(y.end(), {0.1F, 0.1F});
  POLY(x, y, static_cast<int>(x.size()), 6);
  EXPECT_TRUE(outputLines().empty());
  EXPECT_FALSE(fillStrokesOf(items()).empty());
}

TEST_F(Polygons, SingularTransformationOfAClippedFillIsFatal) {
  openWith(kPolyCapColourTable);
  // A scale factor of 0 leaves the transformation without an inverse, and a clipped fill needs one
  // to take its points back from window coordinates.
  SCAL(0.0F, 1);
  CLICTL(1);
  EXPECT_EXIT(
      {
        griptest::reportsToStandardError();
        POLY(kSquareX, kSquareY, 4, 6);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +50\n \\* SEVERITY +3\n");
}

}  // namespace
}  // namespace kestra::filltest
