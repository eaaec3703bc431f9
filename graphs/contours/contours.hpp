// Contour lines of a matrix of values at equally spaced levels, drawn over
// the page area of the graph library's axes 1 and 2 and labelled with their
// levels in gaps of the lines.
//
// The matrix is stored column by column (element (i, j) at (i - 1) + (j - 1)
// nx, i along x, j along y) and mapped onto the page: grid point (i, j) lies
// at the page point (px_i, py_j), px_i = lower + (i - 1) (upper - lower) /
// (nx - 1) of the page interval of axis 1, py_j likewise on axis 2. The
// tracing itself is in contour_tracing.hpp; the caller's work array holds
// all it keeps.
#pragma once

#include <functional>
#include <span>

#include "graphs/contours/contour_tracing.hpp"

namespace kestra {

// Routine 740: the contour lines of the nx x ny matrix z at the levels first,
// first + step, ... up to last, in the graph library's line type lineType
// (0 or below: only the labels), with the work array of nwork reals.
// Arguments: 2 nx and 3 ny in 1..1000 (a dimension of 1 is warning 73 and
// nothing is drawn); 6 the levels (last below first or 1000 steps or more:
// warning 15, value 1000, nothing drawn); 9 the work array (too small for
// three point arrays of 4: warning 71, value nwork, nothing drawn). A
// matrix or work array shorter than nx * ny or nwork is warning 71 on
// argument 1 or 9 with its length, and nothing is drawn.
void PLOCON(std::span<const float> z, int nx, int ny, float first, float last, float step, int lineType,
            std::span<float> work, int nwork);

// PLOCON's checks and set-up: the level series stored in the contour
// settings, the work array divided, and (pageGrid) the grid description of
// the surface library's state overwritten with the page grid; then CONTRC.
// Without pageGrid the grid is the one the state describes.
void CONLEV(std::span<const float> z, int nx, int ny, float first, float last, float step, int lineType,
            std::span<float> work, int nwork, bool pageGrid);

// The tracing and labelling of every level. A line longer than the point
// arrays is warning 71 (value the room of the arrays), once per call, and is
// drawn in pieces.
void CONTRC(const ContourField& field, float first, float last, float step, const ContourWorkLayout& layout,
            std::span<float> work, int lineType);

// Where a label goes on a line of n points (page coordinates, 0-based) with
// their running lengths: the gap runs from point `from` to the point (endX,
// endY) at running length endLength on the segment from point `segment` to
// the next.
struct ContourLabelPlace {
  int from = -1;
  int segment = -1;
  float endX = 0;
  float endY = 0;
  float endLength = 0;
};

// The first place from a point (index firstIndex or later, at or after the
// running length threshold) where the chord to the point one label width
// further along the line (found by stepping the segment it lies on in
// fifths) runs at least 0.95 of the line between them and accept(place)
// agrees; from = -1 when there is none.
ContourLabelPlace contourLabelPlace(std::span<const float> x, std::span<const float> y,
                                    std::span<const float> length, int n, int firstIndex, float threshold,
                                    float width, const std::function<bool(const ContourLabelPlace&)>& accept);

}  // namespace kestra
