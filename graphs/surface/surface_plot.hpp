// PLOMA3: a matrix of values drawn as a surface in the 3-D box with hidden
// lines removed, its set-up M3MSET and its drawing M3PLOT, and the surface
// library's version record.
//
// The matrix holds z(i, j), 1-based, at (i - 1) + (j - 1) * nx, i along x
// from x minimum, j along y from y minimum; a value at or above the graph
// library's undefined value, or not a finite number, is a missing point. The
// work map holds 2 bits per grid point in the caller's integers: a matrix of
// nx * ny points needs (nx * ny + 15) / 16 of them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kestra {

// Routine 700: sets the matrix up (M3MSET), computes the 3-D plot
// transformation (M3VIEW) and draws the surface inside a BGNTRN/ENDTRN
// bracket. A matrix that cannot be drawn is refused with a warning and
// nothing is drawn: nx or ny outside 2..1000 (arguments 2, 3; error 11), a
// matrix shorter than nx * ny (argument 1; error 11), x minimum not below x
// maximum or not finite (argument 4; error 11), the same for y (argument 6),
// a work map shorter than it must be (argument 9; error 71, the length
// needed as value); all with severity 2.
void PLOMA3(std::span<const float> z, int nx, int ny, float xmin, float xmax, float ymin, float ymax,
            std::span<std::int32_t> work);

// The set-up of PLOMA3: checks, the matrix description, the axis
// definitions of x and y (unless the caller changed them) and of z (the
// nice limits of the defined values unless the caller changed axis 3).
// Answers false when the matrix is refused.
bool M3MSET(std::span<const float> z, int nx, int ny, float xmin, float xmax, float ymin, float ymax,
            int nwork);

// The drawing of PLOMA3: the visibility codes of all grid points into the
// work map, then, when DRAW is true, the surface lines.
void M3PLOT(std::span<const float> z, int nx, std::span<std::int32_t> work, bool draw);

// The version record of the surface library.
void VRGRIPSUR(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date);

}  // namespace kestra
