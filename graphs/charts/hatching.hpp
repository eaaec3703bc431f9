// The hatch pattern and the two fill-or-hatch routines that bar charts, their
// legend boxes and pie segments are drawn with: HACPOL hatches a polygon with
// holes in the pattern of HACREP, FILPOL fills it through the package.
#pragma once

#include <span>

namespace kestra {

// A fill-or-hatch routine: the polygon of the first n page points of x, y
// with sub-polygons (holes) from the 1-based points starts(1..m); anchor
// (x0, y0), line spacing and angle (radians) of hatch lines; the code is
// the line type of hatch lines or the fill code of a filled polygon.
using FillHatchRoutine = int (*)(std::span<const float> x, std::span<const float> y, int n,
                                 std::span<const int> starts, int m, float x0, float y0, float spacing,
                                 float angle, int code);

// The hatch line spacing of bars, legend boxes and pie segments (2 mm) in
// page units on the current device.
float chartHatchSpacing();

// Routine 689: the hatch pattern: lines per group (1..9, argument 1) spread
// over width times the spacing, and cross lines at right angles (0..9,
// argument 3) spread over crossWidth times the spacing. Widths are clamped
// to 0..1 and are 0 for single lines.
void HACREP(int lines, float width, int cross, float crossWidth);

// Hatches the polygon in the current pattern with hatch segments in line
// type lineType. Answers 0, -1 (more than 40 crossings on one scan line) or
// -2 (an odd number of crossings); the hatching stops there and nothing is
// reported. The caller's points are only read.
int HACPOL(std::span<const float> x, std::span<const float> y, int n, std::span<const int> starts, int m,
           float x0, float y0, float spacing, float angle, int lineType);

// The package's filled polygon of the first n points with the fill code;
// holes, anchor, spacing and angle are not used. Answers 0.
int FILPOL(std::span<const float> x, std::span<const float> y, int n, std::span<const int> starts, int m,
           float x0, float y0, float spacing, float angle, int fillCode);

}  // namespace kestra
