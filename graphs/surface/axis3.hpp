// The 3-D axes of the surface library: an axis of the graph library put on an
// edge of the box (AXIS3), with its line and tick marks drawn in the plane
// that faces the viewer (M3TICK), so that the graph library's label and title
// routines then write on the same edge.
#pragma once

#include <array>

namespace kestra {

// Routine 710. AXIS = 1, 2, 3 puts the x, y or z axis on an edge of the box in
// its usual position (x and y along the bottom, z on a vertical edge), -1,
// -2, -3 in the alternative one (x and y along the top, z on the opposite
// vertical edge): the edge and the plane of the ticks and labels are chosen
// from the side of each face on which the eye lies, so that they face the
// viewer and are not mirrored. Fills the graph library's current axis (the
// axis number and its record: limits, step, ticks, page length and step in
// the plane, outward offset and sign, the local-to-page matrix) and draws the
// axis line with its ticks (M3TICK). Computes the view first when it is not
// valid. Needs an open picture for the drawing.
// An axis outside -3..3 is CHKIAR's error 11, severity 3 (argument 1); axis 0
// is error 11, severity 3, value 0. Both end the run.
void AXIS3(int AXIS);

// Draws the current axis of the graph library in the plane of its record's
// local-to-page matrix: the axis line from the outward offset along local x
// for the page length, then a tick at every page step from the first tick,
// half a character height long toward the outward sign, in the axis line
// type; then moves the outward offset beyond the ticks, where the labels go.
// Sets the label direction switch to 0 (the labels of a 3-D axis).
void M3TICK();

// The six eye-side values of the faces of the box, in the order x lower,
// x upper, y lower, y upper, z lower, z upper: the sign of each tells on which
// side of the face's plane the eye lies (positive: on the side of growing
// coordinate), scaled by the axis scale of the face's axis. Read from the
// current view and axis definitions.
std::array<float, 6> axis3EyeSides();

// A count of ticks or grid steps from its float quotient, truncated toward
// zero: 0 for a quotient that is not positive (or not a number), at most
// 100000, as on a plane axis, however far below its range a step lies.
int axis3TickCount(float value);

}  // namespace kestra
