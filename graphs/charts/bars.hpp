// Bar charts: for each position along one axis a box from a start value to
// an end value along the other, left empty, hatched or filled and outlined;
// and the legend entries with a small hatched or filled box.
//
// The axis argument names the axis along which the bars stand side by side:
// 1 vertical bars on the x axis, 2 horizontal bars on the y axis. The mode
// of BARDRW and BAROUT is -1 for hatching, 0 for empty boxes and the fill
// code for filled ones.
#pragma once

#include <span>
#include <string_view>

#include "graphs/charts/hatching.hpp"

namespace kestra {

// Routine 626: n (1..100 and within every table, argument 4) empty bars of the given width (data
// units of the bar axis) on axis 1 or 2 (argument 6).
void PLOBAR(std::span<const float> positions, std::span<const float> starts, std::span<const float> ends,
            int n, float width, int axis);

// Routine 627: hatched bars; angle in degrees (negative: not hatched), n
// argument 4, axis argument 7. On axis 2 the hatch angle is turned by 90
// degrees, so that the pattern looks alike on both kinds of bar.
void HACBAR(std::span<const float> positions, std::span<const float> starts, std::span<const float> ends,
            int n, float width, float angle, int axis);

// Routine 682: filled bars with the fill code (1..8191, argument 6); n
// argument 4, axis argument 7.
void FILBAR(std::span<const float> positions, std::span<const float> starts, std::span<const float> ends,
            int n, float width, int fillCode, int axis);

// Draws the bars: a bar whose position, start or end is undefined is left
// out. The hatch angle in radians; the routine hatches or fills each box.
// No more values are read than every table holds.
void BARDRW(std::span<const float> positions, std::span<const float> starts, std::span<const float> ends,
            int n, float width, float angle, int axis, int mode, FillHatchRoutine routine);

// The outline of one box from (x0, y0) over (dx, dy) in page units, line
// type 1; a box filled with code 1 gets none.
void BAROUT(float x0, float y0, float dx, float dy, int mode);

// Routine 632: a legend entry at the current position: a box size wide
// (page units; below 0.001 two character widths) and half as high, hatched
// at angle degrees (negative: empty), the text two box widths to the right;
// the position then moves down below the text.
void BARLEG(float size, float angle, std::string_view text);

// Routine 635: the same with a box filled with the fill code (1..8191,
// argument 2).
void FILLEG(float size, int fillCode, std::string_view text);

}  // namespace kestra
