// Marker tables and marker geometry of the graph library.
#include "graphs/curves/marker_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace kestra {
namespace {

// The code of each marker number: a code below 100 is one part, else two.
constexpr std::array<int, MARKER_NUMBERS> shapeCodes{
    0,    1,    51,   7,    8,    2,    3,    4,    708,  703,   // 0..9
    700,  901,  5951, 1205, 3730, 702,  703,  704,  904,  5904,  // 10..19
    800,  901,  5951, 5,    30,   802,  1003, 1104, 104,  5104,  // 20..29
    1300, 1301, 1351, 1305, 1330, 1302, 1303, 1304, 504,  3004,  // 30..39
    0,    1,    51,   5,    30,   2,    3,    4,    1702, 4202,  // 40..49
    0,    1401, 6551, 2105, 630,  1602, 2203, 2304, 1804, 4304,  // 50..59
    0,    1501, 6451, 7105, 5630, 6602, 7203, 7304, 104,  5104,  // 60..69
    0,    1901, 7051, 8105, 9630, 9102, 9703, 9804, 504,  3004,  // 70..79
    0,    2001, 6951, 3105, 4630, 4102, 4703, 4804, 502,  3002,  // 80..89
};

// How a primitive point ends its piece.
enum ShapePen : signed char { SHAPE_GO_ON = 0, SHAPE_END_STROKE = 1, SHAPE_CLOSE = 2 };

struct ShapePoint {
  signed char a;
  signed char b;
  ShapePen pen;
};

constexpr ShapePen shapeO = SHAPE_GO_ON;
constexpr ShapePen shapeE = SHAPE_END_STROKE;
constexpr ShapePen shapeC = SHAPE_CLOSE;

// All primitive points one after the other; shapeFirst[q] is where primitive
// q starts, shapeFirst[q + 1] where it ends.
constexpr ShapePoint shapePoints[] = {
    // 0 small square
    {-20, -20, shapeO},
    {-20, 20, shapeO},
    {20, 20, shapeO},
    {20, -20, shapeC},
    // 1 triangle
    {-34, -20, shapeO},
    {34, -20, shapeO},
    {0, 40, shapeC},
    // 2 large square
    {-40, -40, shapeO},
    {40, -40, shapeO},
    {40, 40, shapeO},
    {-40, 40, shapeC},
    // 3 diamond
    {0, -40, shapeO},
    {40, 0, shapeO},
    {0, 40, shapeO},
    {-40, 0, shapeC},
    // 4 circle
    {-37, -15, shapeO},
    {-28, -28, shapeO},
    {-15, -37, shapeO},
    {0, -40, shapeO},
    {15, -37, shapeO},
    {28, -28, shapeO},
    {37, -15, shapeO},
    {40, 0, shapeO},
    {37, 15, shapeO},
    {28, 28, shapeO},
    {15, 37, shapeO},
    {0, 40, shapeO},
    {-15, 37, shapeO},
    {-28, 28, shapeO},
    {-37, 15, shapeO},
    {-40, 0, shapeC},
    // 5 flat diamond
    {0, -25, shapeO},
    {40, 0, shapeO},
    {0, 25, shapeO},
    {-40, 0, shapeC},
    // 6 upper triangle
    {25, 0, shapeO},
    {0, 40, shapeO},
    {-25, 0, shapeC},
    // 7 plus
    {0, -40, shapeO},
    {0, 40, shapeE},
    {-40, 0, shapeO},
    {40, 0, shapeE},
    // 8 diagonal cross
    {-40, -40, shapeO},
    {40, 40, shapeE},
    {-40, 40, shapeO},
    {40, -40, shapeE},
    // 9 three-armed star
    {-34, -20, shapeO},
    {0, 0, shapeO},
    {34, -20, shapeE},
    {0, 0, shapeO},
    {0, 40, shapeE},
    // 10 small diagonal cross
    {-20, -20, shapeO},
    {20, 20, shapeE},
    {-20, 20, shapeO},
    {20, -20, shapeE},
    // 11 middle diagonal cross
    {-28, -28, shapeO},
    {28, 28, shapeE},
    {-28, 28, shapeO},
    {28, -28, shapeE},
    // 12 flat plus
    {-40, 0, shapeO},
    {40, 0, shapeE},
    {0, 25, shapeO},
    {0, -25, shapeE},
    // 13 dot
    {-2, -2, shapeO},
    {2, -2, shapeO},
    {2, 2, shapeO},
    {-2, 2, shapeC},
    // 14 narrow upper triangle
    {23, 0, shapeO},
    {0, 40, shapeO},
    {-23, 0, shapeC},
    // 15 lower trapezium
    {-23, 0, shapeO},
    {-34, -20, shapeO},
    {34, -20, shapeO},
    {23, 0, shapeC},
    // 16 upper half square
    {40, 0, shapeO},
    {40, 40, shapeO},
    {-40, 40, shapeO},
    {-40, 0, shapeC},
    // 17 hourglass
    {-40, -40, shapeO},
    {40, -40, shapeO},
    {0, 0, shapeO},
    {40, 40, shapeO},
    {-40, 40, shapeO},
    {0, 0, shapeC},
    // 18 two circle sectors
    {28, 28, shapeO},
    {15, 37, shapeO},
    {0, 40, shapeO},
    {-15, 37, shapeO},
    {-28, 28, shapeO},
    {0, 0, shapeO},
    {-28, -28, shapeO},
    {-15, -37, shapeO},
    {0, -40, shapeO},
    {15, -37, shapeO},
    {28, -28, shapeO},
    {0, 0, shapeC},
    // 19 left half triangle
    {-34, -20, shapeO},
    {0, -20, shapeO},
    {0, 40, shapeC},
    // 20 right half triangle
    {0, -20, shapeO},
    {34, -20, shapeO},
    {0, 40, shapeC},
    // 21 upper half flat diamond
    {40, 0, shapeO},
    {0, 25, shapeO},
    {-40, 0, shapeC},
    // 22 upper half diamond
    {40, 0, shapeO},
    {0, 40, shapeO},
    {-40, 0, shapeC},
    // 23 upper half circle
    {40, 0, shapeO},
    {37, 15, shapeO},
    {28, 28, shapeO},
    {15, 37, shapeO},
    {0, 40, shapeO},
    {-15, 37, shapeO},
    {-28, 28, shapeO},
    {-37, 15, shapeO},
    {-40, 0, shapeC},
};

constexpr std::array<int, MARKER_PRIMITIVES + 1> shapeFirst{
    0, 4, 7, 11, 15, 31, 35, 38, 42, 46, 51, 55, 59, 63, 67, 70, 74, 78, 84, 96, 99, 102, 105, 108, 117};

static_assert(shapeFirst.back() == static_cast<int>(std::size(shapePoints)));

// (a, b) turned by a number of quarter turns: 1 gives (b, -a), 2 (-a, -b),
// 3 (-b, a).
void shapeTurn(int turns, int& a, int& b) {
  for (int t = 0; t < turns; ++t) {
    const int a0 = a;
    a = b;
    b = -a0;
  }
}

}  // namespace

int markerCode(int number) { return shapeCodes.at(static_cast<std::size_t>(number)); }

MarkerKind markerKind(int type) {
  MarkerKind kind;
  if (type < 0) {
    kind.number = 0;
    kind.filled = false;
  } else {
    int d = type % 100;
    if (d >= MARKER_NUMBERS) d = 0;
    kind.number = d;
    kind.filled = d >= 40 || (type >= 100 && d < 8);
  }
  const int code = markerCode(kind.number);
  if (code < 100) {
    kind.partCount = 1;
    kind.parts = {code, 0};
  } else {
    kind.partCount = 2;
    kind.parts = {code / 100, code % 100};
  }
  return kind;
}

MarkerPieces markerPieces(int type, float x, float y, float h) {
  const MarkerKind kind = markerKind(type);
  MarkerPieces out;
  for (int p = 0; p < kind.partCount; ++p) {
    const int q = kind.parts.at(static_cast<std::size_t>(p));
    const int primitive = q % 25;
    const int turns = q / 25;
    // Every part of the tables names one of the 24 primitives; a code that
    // named a 25th would draw nothing rather than read past the table.
    if (primitive >= MARKER_PRIMITIVES) continue;
    const std::span<const ShapePoint> points(
        shapePoints + shapeFirst.at(static_cast<std::size_t>(primitive)),
        shapePoints + shapeFirst.at(static_cast<std::size_t>(primitive) + 1));
    MarkerPiece piece;
    for (const ShapePoint& point : points) {
      int a = point.a;
      int b = point.b;
      shapeTurn(turns, a, b);
      piece.x.at(static_cast<std::size_t>(piece.n)) = x + h * static_cast<float>(a);
      piece.y.at(static_cast<std::size_t>(piece.n)) = y + h * static_cast<float>(b);
      ++piece.n;
      if (point.pen == SHAPE_GO_ON) continue;
      piece.closed = point.pen == SHAPE_CLOSE;
      piece.filled = piece.closed && kind.filled && p == 0;
      out.pieces.at(static_cast<std::size_t>(out.count++)) = piece;
      piece = MarkerPiece{};
    }
  }
  return out;
}

}  // namespace kestra
