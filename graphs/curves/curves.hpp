// Lines and symbols of the graph library on the page: the two line
// primitives every other routine of the library draws with (GRLINE,
// GRPOLY), curves through tables of data points (PLOTAB), markers at data
// points (PLOMAR) and the markers themselves (MARDRW), rectangles (PLOREC),
// one legend entry of a curve (TABLEG), a text at a point (PUTTXT) and the
// tidy-up after a curve (TABRST).
//
// Page coordinates are the package's user coordinates. Data values go to the
// page through the axis scales; a value at or above the undefined value
// (1.0e30), NaN or one that is infinite on the page is a missing point: it
// breaks a curve and gets no marker.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// pen -1 does nothing; otherwise the package's LINE to (x, y) with pen as
// its pen value (0 moves, 1..255 draws in that line type).
void GRLINE(float x, float y, int pen);

// Moves to point 1 and draws to points 2..n in the line type, and back to
// point 1 when closed. At most the points the tables hold are used.
void GRPOLY(std::span<const float> x, std::span<const float> y, int n, bool closed, int lineType);

// A curve through the defined points of the tables (n in 1..10000, and no
// more than either table holds); each missing point ends a piece, and the
// next defined point starts the next piece with a move.
void PLOTAB(std::span<const float> x, std::span<const float> y, int n, int lineType);

// A marker of the type (-255..255) at each defined point; afterwards the
// current position is at the right end of the x page interval at the height
// of the last marker.
void PLOMAR(std::span<const float> x, std::span<const float> y, int n, int markerType);

// One marker of the type centred at the page point (x, y). A negative size
// takes the package's marker size (3 mm when none is set); the size used, in
// page units, is written back.
void MARDRW(int markerType, float x, float y, float& size);

// The rectangle x1..x2 by y1..y2 in the line type (0 draws nothing, else
// 1..255), starting in the middle of its lower side.
void PLOREC(float x1, float x2, float y1, float y2, int lineType);

// One legend entry at the current position: a line sample in the line type
// (0..255) with a marker of the type (-255..255; negative: no marker, a
// shorter line), the text four character widths to the right, and the
// current position moved down to where the next entry begins.
void TABLEG(int lineType, int markerType, std::string_view text);

// Moves, pen up, to (x, y) and writes the text with the current attributes.
void PUTTXT(float x, float y, std::string_view text);

// Moves, pen up, from the current position to the right end of the x page
// interval at the same height.
void TABRST();

}  // namespace kestra
