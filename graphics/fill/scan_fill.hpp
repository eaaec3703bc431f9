// The scan-line filler of software fills: hatch lines across a boundary at
// a hatch angle, and whole pixel rows for pattern fill; the spans of one
// pattern row turned into cell values; and the matrix from window
// coordinates to device pixels.
#pragma once

#include <array>
#include <functional>
#include <span>

namespace kestra {

// A scan line may cross the boundary at most this often.
inline constexpr int kMaxScanCrossings = 20;
// Error numbers of the scan: too many crossings on one line, and an odd
// number of crossings (the boundary is not closed in the arithmetic).
inline constexpr int kScanTooComplex = 53;
inline constexpr int kScanOddCrossings = 54;
// Cell values of one pattern-run item.
inline constexpr int kPatternRunCells = 117;

// Receives a hatch stroke: ACTION 1 moves to the point, 3 draws to it.
using HatchStroke = std::function<void(int action, float x, float y, float z)>;
// Receives a span of a pattern row: from X1 to X2 on row T.
using PatternSpan = std::function<void(float x1, float x2, float t)>;
// Receives one run of cell values starting at COLUMN of ROW.
using PatternRun = std::function<void(int column, int row, std::span<const int> cells)>;

// Hatches the closed boundary X, Y, Z (window coordinates) with lines at
// ANGLE (radians), SPACING apart, one of them through (X0, Y0). Lines run
// from the top of the turned boundary down; odd lines are stroked from the
// lowest x up, even lines from the highest x down. Answers 0,
// kScanTooComplex or kScanOddCrossings (nothing further is drawn then).
int hatchScan(float angle, std::span<const float> x, std::span<const float> y, std::span<const float> z,
              float spacing, float x0, float y0, const HatchStroke& stroke);

// Scans the closed boundary X, Y (device pixels, y whole numbers) row by row
// from the highest y down to the lowest and gives the inside spans of each
// row in ascending x. Answers as hatchScan.
int patternScan(std::span<const float> x, std::span<const float> y, const PatternSpan& span);

// The cell values of the pixels of one span (PATSPN): columns
// trunc(x1 + 0.5) .. trunc(x2 - 0.5) of row trunc(t + 0.5), the pattern of
// FILL INDEX repeated from pixel (0, 0), in runs of at most 117 cells.
void patternSpanRuns(int fillIndex, float x1, float x2, float t, const PatternRun& run);

// Window and viewport of one axis pair, as widths and centres.
struct WindowViewportXY {
  float windowWidthX, windowCentreX, windowWidthY, windowCentreY;
  float viewportWidthX, viewportCentreX, viewportWidthY, viewportCentreY;
};

// The 4 x 4 matrix (column by column) from window coordinates to device
// pixels, for PX and PY pixels per unit of normalised device coordinates.
std::array<float, 16> pixelMatrix(float px, float py, const WindowViewportXY& area);

}  // namespace kestra
