// Scan-line hatching of a polygon with holes: the geometry behind HACPOL,
// apart from the library state and the drawing, so that the lines can be
// checked against an independent clipper.
#pragma once

#include <functional>
#include <span>

namespace kestra {

// A scan line may cross the outlines at most this often.
inline constexpr int kHatchMaxCrossings = 40;

// Results of the hatching: done, a scan line with more than 40 crossings,
// and a scan line with an odd number of crossings (an open or
// self-touching outline). Either failure stops the hatching where it is.
inline constexpr int kHatchDone = 0;
inline constexpr int kHatchTooManyCrossings = -1;
inline constexpr int kHatchOddCrossings = -2;

// One group of parallel lines repeated at the spacing: lines per group
// (a count below 2 means one line) and the group's width as a fraction of
// the spacing.
struct HatchPass {
  int lines = 1;
  float width = 0.0f;
};

// Receives one hatch segment, drawn from (x1, y1) to (x2, y2).
using HatchSegment = std::function<void(float x1, float y1, float x2, float y2)>;

// Hatches the polygon of the first N points of X, Y: sub-polygons run from
// point 1 and from each of the 1-based starts STARTS(1..M) up to the point
// before the next start, each closed back to its own first point; holes are
// sub-polygons. The lines run at ANGLE (radians) SPACING apart, one group
// through (X0, Y0); the main pass uses MAIN, and a cross pass at right
// angles follows when CROSS has at least one line. X and Y are only read.
// Answers kHatchDone, kHatchTooManyCrossings or kHatchOddCrossings.
int hatchPolygonLines(std::span<const float> x, std::span<const float> y, int n, std::span<const int> starts,
                      int m, float x0, float y0, float spacing, float angle, HatchPass main, HatchPass cross,
                      const HatchSegment& segment);

}  // namespace kestra
