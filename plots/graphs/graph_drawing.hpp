// Drawing the GRAPH display that is being drawn from its graph data: the
// curves checked, the axis ranges worked out (DWWAXE from the ranges each
// curve gives, DWWRNG), the plot area, titles, legend and plot texts fitted
// into the display's window, the axes drawn through the graph library (or
// the 3-D view and axes of the surface library), and every drawable curve
// drawn (DWDCUR, or DWWPIE for a pie graph).
//
// The kind of the curve in slot 1 decides the graph's type: Surface gives a
// 3-D graph; Surface or Contour a field graph (no legend; its legend title
// is drawn only beside plot texts); Pie2D a pie graph (no axes, legend or
// plot texts); anything else an ordinary 2-D graph.
#pragma once

#include <array>
#include <string_view>

namespace kestra {

// Draws the GRAPH display being drawn (between DWBDIS and DWEDIS). Curves
// whose vectors are empty or of unequal lengths are dropped with a message
// (their drawable flag cleared) and the rest is drawn. The characters of the
// display shrink by 0.8 (at most ten times, the display keeping the smaller
// size factor) until the plot area fits.
// STATUS 0 drawn (single curves may have been dropped with a message);
// 1 not drawn, after a message: an axis refused, no drawable curve, none of
// the curves drawn ("None of the graph's curves could be drawn."), the plot
// area does not fit even with the smallest characters (the size factor is
// then put back), a 3-D range of no width; 3 no GRAPH display is being
// drawn (reported).
void DWDGRA(int& STATUS);

// The range RANGE (lower, upper) and tick step STEP of the axis AXIS ('X',
// 'Y' or 'Z') of the selected GRAPH display: its fixed limits, or the limits
// of the drawable curves' data (a curve with a value <= 0 for a logarithmic
// axis is dropped with a message). A logarithmic axis answers decimal
// exponents and step 1. Identical limits of the data are widened (x < 0:
// 1.5x .. 0.75x; x > 0: 0.5x .. 1.5x; 0: -1 .. 1) with a message, and a step
// of no use for the widened range becomes a tenth of it; a fixed linear step
// <= 0 is reported and replaced by a tenth of the range.
// A curve without a finite value contributes nothing.
// STATUS 0; 1 after a message: another AXIS, fixed limits that are not finite
// or whose difference is not, fixed limits reversed or equal ("The fixed
// limits on the X axis are reversed:" or "the same point:" with the limits),
// fixed logarithmic limits not both positive, a
// curve's vector not found (severity 5).
void DWWAXE(char AXIS, std::array<float, 2>& RANGE, float& STEP, int& STATUS);

// The smallest and largest value that curve CURVE contributes to axis AXIS
// ("X", "Y" or "Z") of the selected GRAPH display: the extremes of its
// vector; for a histogram's X the outer edges of the bars (a single bar
// without widths is one unit wide, bars past the width vector's end take its
// last width); for the Y of a histogram or bar curve the range is widened to
// 0. Values that are not finite numbers are left out; an empty vector (or
// one without a finite value) leaves SMALLEST at the largest real and LARGEST
// at its negative.
// STATUS 0; 1 the vector holds texts (SMALLEST = LARGEST = 0); 2 the curve is
// not in the display, another axis text, or no such vector.
void DWWRNG(std::string_view AXIS, int CURVE, float& SMALLEST, float& LARGEST, int& STATUS);

}  // namespace kestra
