// The polygon clipper: Sutherland-Hodgman clipping of a closed boundary
// against the window, run as a pipeline of one stage per clipping plane and
// fed one point at a time, in homogeneous window coordinates (x, y, z, w).
//
// The planes are 1: x >= xlo w, 2: x <= xhi w, 3: y >= ylo w, 4: y <= yhi w,
// 5: z >= zlo w, 6: z <= zhi w (5 and 6 unless the window is two-dimensional); a
// point on a plane is inside. A point enters at the highest plane; each stage
// passes its inside points, and the crossing point wherever the boundary
// changes side, to the next lower stage. What leaves stage 1 is divided by w
// and given out as a move (the first point) and draws; the close mark runs
// every stage's closing edge and gives the first output point again as a
// draw, so that the clipped boundary is closed.
#pragma once

#include <functional>

#include "graphics/core/grip_state.hpp"
#include "graphics/geometry/clipping.hpp"

namespace kestra {

enum class ClipMark { First, Next, Close };

// Receives the clipped boundary: ACTION 1 moves to the point, 3 draws to it.
using ClipOutput = std::function<void(int action, float x, float y, float z)>;

// Signed distance of P from PLANE (1..6) of the window BOX in homogeneous
// units: zero or more is inside.
float PLNOUT(int PLANE, const GripPoint4& P, const GripClipBox& BOX);

// The point of the edge A-B on PLANE, all four coordinates interpolated.
GripPoint4 PLNCUT(int PLANE, const GripPoint4& A, const GripPoint4& B, const GripClipBox& BOX);

// Feeds one point of the boundary through the stages kept in the polygon
// group (its clip fields): First starts a new boundary (and forgets the
// last one), Next continues it, Close ends it (its point is the repeated
// first vertex, which the stages already hold, so it is not fed again). A
// box of dimension 2 has the four planes of x and y, any other six.
void clipPolygonPoint(GripPolygonState& clipper, const GripClipBox& box, const GripPoint4& point,
                      ClipMark mark, const ClipOutput& output);

}  // namespace kestra
