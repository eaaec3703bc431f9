// Contour lines of a matrix of values on a regular grid, traced cell by cell.
//
// The matrix is stored column by column: element (i, j), 1 <= i <= nx,
// 1 <= j <= ny, at (i - 1) + (j - 1) * nx, i along x, j along y; grid point
// (i, j) lies at (x0 + (i - 1) dx, y0 + (j - 1) dy). A value above 0.9 times
// the undefined value, NaN or infinite is a missing point.
//
// Everything the tracing keeps lives in the caller's work array of reals:
// first the edge map (2 bits per grid point, 16 points a word: bit value 1
// the horizontal edge from (i, j) to (i + 1, j) was crossed, bit value 2 the
// vertical edge from (i, j) to (i, j + 1)), then the signs of the grid points
// of one block of cells, then three equal arrays of the points of one line:
// x, y and the running length along it.
//
// The cells are grouped into at most 8 x 8 blocks whose minimum and maximum
// let a level skip the blocks it cannot cross; a value within the tolerance
// of a level is moved off it to its own side, so that no line passes exactly
// through a grid point; a saddle cell is resolved by the mean of its corners;
// a line that reaches the border or a missing value is traced again from its
// start in the other direction and joined into one line.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <vector>

namespace kestra {

// The matrix and where its grid lies (page or data coordinates).
struct ContourField {
  std::span<const float> z;  // at least nx * ny values
  int nx = 0;
  int ny = 0;
  float undefined = 1.0e30F;
  float x0 = 0.0F;
  float y0 = 0.0F;
  float dx = 1.0F;
  float dy = 1.0F;
};

// The division of the work array (word positions counted from 0).
struct ContourWorkLayout {
  int mapWords = 0;      // (nx * ny + 15) / 16
  int signWords = 0;     // bx * by: the grid points of one block
  int blockRows = 0;     // cells of a block along x: max(5, nx / 8 + 1)
  int blockColumns = 0;  // cells of a block along y
  int pointRoom = 0;     // H: points of one line the three arrays hold
  int xStart = 0;        // the x array; y at xStart + H, lengths at xStart + 2H
};

// The layout for an nx x ny matrix in a work array of nwork reals; a
// pointRoom below 4 means the array is too small (no bound is checked here).
ContourWorkLayout contourWorkLayout(int nx, int ny, int nwork);

// The minimum and maximum of the defined values of every block and of the
// whole matrix; hasValues false when no value is defined.
struct ContourBlocks {
  int blockRows = 0;
  int blockColumns = 0;
  int countX = 0;  // blocks along x (at most 8)
  int countY = 0;
  std::array<float, 64> minimum{};
  std::array<float, 64> maximum{};
  std::array<bool, 64> defined{};
  float zmin = 0.0F;
  float zmax = 0.0F;
  bool hasValues = false;
};

ContourBlocks contourBlocks(const ContourField& field, const ContourWorkLayout& layout);

// True for a missing value: above 0.9 times the undefined value, NaN or
// infinite.
bool contourMissing(float value, float undefined);

// The levels drawn: from first, each the previous plus step in single
// precision, while not above last + 0.001 step nor zmax, at most 1000 of
// them; those below zmin are left out.
std::vector<float> contourLevels(float first, float last, float step, float zmin, float zmax);

// How a traced run of points ends.
enum class ContourRun {
  Open,    // a whole line from border (or missing value) to border
  Closed,  // a whole ring; its last point repeats its first
  Piece,   // part of a line longer than the point arrays hold
};

// Receives each line: its n points in the work array's x and y arrays.
using ContourLineSink = std::function<void(std::span<float> x, std::span<float> y, int n, ContourRun kind)>;

// Traces every line of one level, handing each to the sink. tolerance is the
// distance by which a value near the level is moved off it. Returns the
// number of times a line outgrew the point arrays (it is then handed out in
// pieces). Traces nothing unless the matrix has at least 2 x 2 values and
// the work array holds the layout with point arrays of at least 4.
int contourTraceLevel(const ContourField& field, const ContourBlocks& blocks, const ContourWorkLayout& layout,
                      std::span<float> work, float level, double tolerance, const ContourLineSink& sink);

}  // namespace kestra
