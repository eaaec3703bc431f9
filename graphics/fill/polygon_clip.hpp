// The polygon clipper: Sutherland-Hodgman clipping of a closed boundary
// against the window, run as a pipeline of one stage per clipping plane and
// fed one point at a time, in homogeneous window coordinates (x, y, z, w).
//
// The planes are 1: x >= xlo w, 2: x <= xhi w, 3: y >= ylo w, 4: y <= yhi w,
// 5: z >= zlo w, 6: z <= zhi w (5 and 6 only for a box of six planes); a
// point on a plane is inside. A point enters at the highest plane; each stage
// passes its inside points, and the crossing point wherever the boundary
// changes side, to the next lower stage. What leaves stage 1 is divided by w
// and given out as a move (the first point) and draws; the close mark runs
// every stage's closing edge and gives the first output point again as a
// draw, so that the clipped boundary is closed.
#pragma once

#include <array>
#include <functional>

namespace kestra {

using HomogeneousPoint = std::array<float, 4>;

// The clipping box in window coordinates and its number of planes: 4 for a
// two-dimensional window (z is not clipped), otherwise 6.
struct ClipBox {
  std::array<float, 3> lower{0.0f, 0.0f, 0.0f};
  std::array<float, 3> upper{1.0f, 1.0f, 1.0f};
  int planeCount = 6;
};

// One stage's memory: its first point (to close with), its previous point
// and that point's side.
struct ClipStage {
  HomogeneousPoint first{};
  HomogeneousPoint previous{};
  bool previousInside = false;
  bool started = false;
};

struct PolygonClipper {
  std::array<ClipStage, 6> stages{};
  bool haveOutput = false;
  std::array<float, 3> firstOutput{};
};

enum class ClipMark { First, Next, Close };

// Receives the clipped boundary: ACTION 1 moves to the point, 3 draws to it.
using ClipOutput = std::function<void(int action, float x, float y, float z)>;

// Signed distance of P from PLANE (1..6) in homogeneous units: zero or more
// is inside.
float PLNOUT(int PLANE, const HomogeneousPoint& P, const ClipBox& BOX);

// The point of the edge A-B on PLANE, all four coordinates interpolated.
HomogeneousPoint PLNCUT(int PLANE, const HomogeneousPoint& A, const HomogeneousPoint& B, const ClipBox& BOX);

// Feeds one point of the boundary: First starts a new boundary (and forgets
// the last one), Next continues it, Close ends it (its point is the
// repeated first vertex, which the stages already hold, so it is not fed
// again).
void clipPolygonPoint(PolygonClipper& clipper, const ClipBox& box, const HomogeneousPoint& point,
                      ClipMark mark, const ClipOutput& output);

}  // namespace kestra
