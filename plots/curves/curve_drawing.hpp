// Drawing one curve of the GRAPH display being drawn, in the axes that
// DWDGRA has defined: points and lines, histogram bars, a surface or contour
// lines, each with its legend entry; and the default marker and line types
// of the n-th drawable curve.
#pragma once

namespace kestra {

// Draws curve CURVE of the GRAPH display being drawn. Its vectors are copied
// into work blocks (decimal exponents on logarithmic axes) that are freed on
// every path. A Points curve gets markers at every point (more than 20 points
// with a line: at five points only) and a line through them (two points or
// more); a Histogram curve bars centred on its x values (a single bar without
// widths is one unit wide, bars past the width vector's end take its last
// width); a Surface or Contour curve a matrix from its grid or scattered
// points, drawn as a hidden-line surface or as contour lines (an x or y
// range of no width is refused: no surface can be drawn over it); Bar2D,
// Bar3D and Pie2D nothing.
// STATUS 0 drawn (or nothing to draw for the kind); 1 not drawn: a value
// <= 0 on a logarithmic X or Y axis (reported, the curve stays drawable),
// an empty X vector, lengths that differ, a range of no width or no work
// memory (reported, the curve no longer drawable), or a vector that cannot
// be read (not reported); 2 the curve is not among the display's drawable
// curves; 3 no GRAPH display is being drawn (reported).
void DWDCUR(int CURVE, int& STATUS);

// A MARKER below 0 becomes the default of the N-th drawable curve: DELTA,
// PLUS, SQUARE, NABLA, CROSS, DIAMOND, CIRCLE in turn; 0 and above stay.
void DWWMRK(int N, int& MARKER);

// A LINE type below 0 becomes the default of the N-th drawable curve: SOLID
// when colour output is on, else SOLID, DASHED, DOTTED, DASH-DOT in turn; 0
// and above stay.
void DWWLTY(int N, int& LINE);

}  // namespace kestra
