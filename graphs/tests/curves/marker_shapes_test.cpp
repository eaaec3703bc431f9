// Marker shapes against the tables worked out by marker_references.py from
// the marker codes and primitives: number, fill and pieces of every marker
// type, each point turned as its code says, and the hatch chords of filled
// outlines against Shapely.
#include "graphs/curves/marker_shapes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <span>
#include <vector>

#include "graphs/charts/hatch_lines.hpp"

namespace kestra::marker_shapes_test {
namespace {

struct MarkerKindReference {
  int type;
  int number;
  bool filled;
  int pieces;
};

struct MarkerPieceReference {
  int type;
  int piece;
  bool closed;
  bool filled;
  int n;
  std::array<int, MARKER_PIECE_POINTS> a;
  std::array<int, MARKER_PIECE_POINTS> b;
};

struct MarkerHatchReference {
  int type;
  float x;
  float y;
  float h;
  float spacing;
  int piece;
  float xFrom;
  float yLine;
  float xTo;
};

#include "graphs/tests/curves/data/marker_references.inc"

TEST(MarkerShapes, KindOfEveryType) {
  for (const MarkerKindReference& ref : markerKindReferences) {
    const MarkerKind kind = markerKind(ref.type);
    EXPECT_EQ(kind.number, ref.number) << "type " << ref.type;
    EXPECT_EQ(kind.filled, ref.filled) << "type " << ref.type;
    EXPECT_EQ(markerPieces(ref.type, 0.0F, 0.0F, 1.0F).count, ref.pieces) << "type " << ref.type;
  }
}

TEST(MarkerShapes, PiecesInMarkerUnits) {
  // With h = 1 at the origin the page points are the turned marker units.
  for (const MarkerPieceReference& ref : markerPieceReferences) {
    const MarkerPieces pieces = markerPieces(ref.type, 0.0F, 0.0F, 1.0F);
    ASSERT_LT(ref.piece, pieces.count) << "type " << ref.type;
    const MarkerPiece& piece = pieces.pieces.at(static_cast<std::size_t>(ref.piece));
    EXPECT_EQ(piece.closed, ref.closed) << "type " << ref.type << " piece " << ref.piece;
    EXPECT_EQ(piece.filled, ref.filled) << "type " << ref.type << " piece " << ref.piece;
    ASSERT_EQ(piece.n, ref.n) << "type " << ref.type << " piece " << ref.piece;
    for (std::size_t i = 0; i < static_cast<std::size_t>(ref.n); ++i) {
      EXPECT_EQ(piece.x[i], static_cast<float>(ref.a[i])) << "type " << ref.type << " piece " << ref.piece;
      EXPECT_EQ(piece.y[i], static_cast<float>(ref.b[i])) << "type " << ref.type << " piece " << ref.piece;
    }
  }
}

TEST(MarkerShapes, PiecesScaledAndPlacedOnThePage) {
  // Marker 47 (filled circle) of size 0.04 at (0.3, 0.6): every point lies
  // 0.02 from the centre within the rounding of the table's whole units.
  const float h = 0.04F / MARKER_UNITS;
  const MarkerPieces pieces = markerPieces(47, 0.3F, 0.6F, h);
  ASSERT_EQ(pieces.count, 1);
  const MarkerPiece& circle = pieces.pieces[0];
  ASSERT_EQ(circle.n, 16);
  for (std::size_t i = 0; i < 16; ++i) {
    const double r = std::hypot(circle.x[i] - 0.3, circle.y[i] - 0.6);
    EXPECT_NEAR(r, 0.02, 0.02 * 0.02) << i;
  }
}

TEST(MarkerShapes, ShapesTheDescriptionNames) {
  // 8 is a plus and a diagonal cross: two strokes each, none closed.
  const MarkerPieces plusCross = markerPieces(8, 0.0F, 0.0F, 1.0F);
  ASSERT_EQ(plusCross.count, 4);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(plusCross.pieces.at(static_cast<std::size_t>(i)).closed);
  // 108 looks like 8: not filled.
  EXPECT_FALSE(markerKind(108).filled);
  EXPECT_EQ(markerKind(108).number, 8);
  // 105 is a filled large square.
  const MarkerPieces square = markerPieces(105, 0.0F, 0.0F, 1.0F);
  ASSERT_EQ(square.count, 1);
  EXPECT_TRUE(square.pieces[0].filled);
  EXPECT_EQ(square.pieces[0].x[0], -40.0F);
  // 103 counts as filled but is made of open strokes only: nothing to fill.
  EXPECT_TRUE(markerKind(103).filled);
  const MarkerPieces plus = markerPieces(103, 0.0F, 0.0F, 1.0F);
  for (int i = 0; i < plus.count; ++i) EXPECT_FALSE(plus.pieces.at(static_cast<std::size_t>(i)).filled);
  // 48: a filled hourglass inside a square outline.
  const MarkerPieces hourglass = markerPieces(48, 0.0F, 0.0F, 1.0F);
  ASSERT_EQ(hourglass.count, 2);
  EXPECT_TRUE(hourglass.pieces[0].filled);
  EXPECT_EQ(hourglass.pieces[0].n, 6);
  EXPECT_FALSE(hourglass.pieces[1].filled);
  // 95 and -7 draw marker 0 unfilled.
  EXPECT_EQ(markerKind(95).number, 0);
  EXPECT_FALSE(markerKind(95).filled);
  EXPECT_EQ(markerKind(-7).number, 0);
  EXPECT_FALSE(markerKind(-7).filled);
}

using Chord = std::tuple<float, float, float>;  // y, x from, x to (from < to)

TEST(MarkerShapes, HatchChordsAgainstShapely) {
  // Every filled outline of the table's cases, hatched through its first
  // point: the chords of each line as Shapely cuts them from the area.
  std::vector<std::tuple<int, int>> cases;
  for (const MarkerHatchReference& ref : markerHatchReferences) {
    if (std::find(cases.begin(), cases.end(), std::tuple(ref.type, ref.piece)) == cases.end())
      cases.emplace_back(ref.type, ref.piece);
  }
  ASSERT_GE(cases.size(), 8U);
  for (const auto& [type, index] : cases) {
    std::vector<Chord> expected;
    float x = 0.0F;
    float y = 0.0F;
    float h = 0.0F;
    float spacing = 0.0F;
    for (const MarkerHatchReference& ref : markerHatchReferences) {
      if (ref.type != type || ref.piece != index) continue;
      expected.emplace_back(ref.yLine, ref.xFrom, ref.xTo);
      x = ref.x;
      y = ref.y;
      h = ref.h;
      spacing = ref.spacing;
    }
    const MarkerPiece piece = markerPieces(type, x, y, h).pieces.at(static_cast<std::size_t>(index));
    ASSERT_TRUE(piece.filled);
    std::vector<Chord> got;
    // Level single lines through the outline's first point, as MARDRW has
    // HACPOL draw them.
    const auto count = static_cast<std::size_t>(piece.n);
    const int answer = hatchPolygonLines(std::span<const float>(piece.x.data(), count),
                                         std::span<const float>(piece.y.data(), count), piece.n, {}, 0,
                                         piece.x[0], piece.y[0], spacing, 0.0F, {1, 0.0F}, {0, 0.0F},
                                         [&](float x1, float y1, float x2, float y2) {
                                           EXPECT_EQ(y1, y2);
                                           // Zero-length chords (a line through a vertex) draw nothing
                                           // visible.
                                           if (std::abs(x2 - x1) > 1.0e-6F)
                                             got.emplace_back(y1, std::min(x1, x2), std::max(x1, x2));
                                         });
    EXPECT_EQ(answer, 0) << "type " << type;
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(got.size(), expected.size()) << "type " << type;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(std::get<0>(got[i]), std::get<0>(expected[i]), 2.0e-6F)
          << "type " << type << " chord " << i;
      EXPECT_NEAR(std::get<1>(got[i]), std::get<1>(expected[i]), 2.0e-6F)
          << "type " << type << " chord " << i;
      EXPECT_NEAR(std::get<2>(got[i]), std::get<2>(expected[i]), 2.0e-6F)
          << "type " << type << " chord " << i;
    }
  }
}

}  // namespace
}  // namespace kestra::marker_shapes_test
