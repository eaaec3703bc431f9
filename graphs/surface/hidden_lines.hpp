// Lines in the 3-D box of the surface library with the parts hidden by the
// surface left out.
//
// The surface is the matrix of PLOMA3 seen as bilinear patches between its
// grid lines (element (i, j), 1-based, at (i - 1) + (j - 1) * nx; i along x,
// j along y). A point's visibility code says how the sight line from the
// point to the eye meets the surface: 0 hidden (it crosses the surface), 1
// visible from above, 2 visible from underneath. The codes of the grid
// points are kept 2 bits per point in the caller's integer work map.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kestra {

// Visibility codes.
inline constexpr int kSurfaceHidden = 0;
inline constexpr int kSurfaceAbove = 1;
inline constexpr int kSurfaceBelow = 2;

// Everything the visibility walk reads: the matrix description of PLOMA3,
// the eye and the two wall flags.
struct SurfaceGrid {
  float xmin = 0, ymin = 0, xmax = 1, ymax = 1;
  float dx = 1, dy = 1;
  int firstRow = 1, lastRow = 2;        // i, along x
  int firstColumn = 1, lastColumn = 2;  // j, along y
  int rows = 2;                         // rows used: the stride of the work map
  float tolerance = 1.0e-4F;            // visibility tolerance
  float zLower = 0, zUpper = 1;         // z range
  float lowerLimit = 0;                 // drawn in place of an undefined value
  float undefinedValue = 1.0e30F;
  std::array<float, 4> eye{0, 0, 0, 1};  // w, x, y, z
  bool wallX = false, wallY = false;     // box walls at the first and last grid line opaque
};

// True for a value that marks a missing point: at or above the undefined
// value, or not a finite number.
bool surfaceUndefined(float value, float undefinedValue);

// The visibility code of (px, py, pz) over the matrix z (nx values per
// column). Reads only elements of the grid's rows and columns.
int surfaceVisibility(const SurfaceGrid& grid, std::span<const float> z, int nx, float px, float py,
                      float pz);

// True when the grid describes a matrix that z (nx values per column) holds
// whole: without one (no PLOMA3 yet, or a matrix that does not match) the
// line drawing treats every point as visible.
bool surfaceGridUsable(const SurfaceGrid& grid, std::span<const float> z, int nx);
// The grid of the surface state: the matrix description of the last PLOMA3,
// the eye of the last view and the wall flags.
SurfaceGrid surfaceGridFromState();

// The 2-bit work map: the code of grid point (i, j) sits at bit position
// 2 * ((i - first row) + (j - first column) * rows), word position / 32
// counted from 0, offset position mod 32. M3GBIT answers 0 for a point
// outside the grid or the map, M3PBIT stores nothing there.
int surfaceMapCode(const SurfaceGrid& grid, std::span<const std::int32_t> work, int i, int j);
void surfaceMapStore(const SurfaceGrid& grid, std::span<std::int32_t> work, int i, int j, int code);
int M3GBIT(std::span<const std::int32_t> work, int i, int j);
void M3PBIT(std::span<std::int32_t> work, int i, int j, int code);
// Integers the work map needs for nx * ny points.
int surfaceWorkLength(int nx, int ny);

// The entries of the line drawing. The caller has composed the 3-D plot
// transformation into the current transformation, so points are in model
// coordinates; z, nx and work are those of the last PLOMA3.

// The visibility code of the point (x, y, zp).
void M3VISI(std::span<const float> z, int nx, float x, float y, float zp, int& code);
// One step to (x, y, zp), hidden parts left out by the side mode; i and j
// are the point's grid indices when it is a grid point of the matrix (its
// code then comes from the work map), else 0. Pen 0 moves.
void M3HSEG(std::span<const float> z, int nx, std::span<const std::int32_t> work, float x, float y, float zp,
            int i, int j, int pen);
// The surface itself: lines of constant y (M3XLIN) and of constant x (M3YLIN).
void M3XLIN(std::span<const float> z, int nx, std::span<const std::int32_t> work);
void M3YLIN(std::span<const float> z, int nx, std::span<const std::int32_t> work);
// Routine 708: a 3-D line from the previous point to (x, y, zp), refined
// where its visibility changes; pen 0 moves.
void M3LIN(float x, float y, float zp, int pen, std::span<const float> z, int nx,
           std::span<const std::int32_t> work);

}  // namespace kestra
