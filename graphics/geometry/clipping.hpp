// Clipping of line segments at the window: near clipping in homogeneous
// coordinates for views whose fourth coordinate reaches 0 (a perspective eye
// point), then Cohen-Sutherland against the window box. The routines here
// take the box as an argument so that they can be used and tested without
// the package state; the line code hands them the window of the state.
#pragma once

#include <array>

namespace kestra {

using GripPoint3 = std::array<float, 3>;
using GripPoint4 = std::array<float, 4>;

// The window as the clipping sees it: DIMENSION 2 clips x and y only; any
// other value (3, or 0 before any window is set) clips z as well and turns
// near clipping on.
struct GripClipBox {
  int dimension = 0;
  GripPoint3 lower{0.0F, 0.0F, 0.0F};
  GripPoint3 upper{1.0F, 1.0F, 1.0F};
};

// Clip results.
inline constexpr int kClipInside = 0;
inline constexpr int kClipStartMoved = 1;
inline constexpr int kClipEndMoved = 2;
inline constexpr int kClipBothMoved = 3;
inline constexpr int kClipInvisible = 4;

// Outcode bits of a point outside the box.
inline constexpr int kOutLeft = 1;
inline constexpr int kOutRight = 2;
inline constexpr int kOutBelow = 4;
inline constexpr int kOutAbove = 8;
inline constexpr int kOutNear = 16;  // z below the lower limit
inline constexpr int kOutFar = 32;   // z above the upper limit

// Outcode of P; points on the boundary are inside.
int OUTCOD(const GripPoint3& P, const GripClipBox& box);
// Moves A along the segment towards B onto the boundary of the highest bit of
// OUTCODE (z above, z below, y above, y below, x above, x below).
void CLPBND(GripPoint3& A, const GripPoint3& B, int outcode, const GripClipBox& box);
// Clips the segment S -> E (window coordinates after division) whose
// homogeneous ends are Q (start) and P (end). S and E are moved onto the
// visible part; the answer is the clip result (0 inside, 1 start moved,
// 2 end moved, 3 both, 4 nothing visible).
int gripClipSegment(GripPoint3& S, GripPoint3& E, const GripPoint4& Q, const GripPoint4& P,
                    const GripClipBox& box);

}  // namespace kestra
