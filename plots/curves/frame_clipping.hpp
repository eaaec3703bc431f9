// Curves and bars cut at the frame of a graph: the part of the data inside
// the axes' data rectangle. A line that leaves the frame ends where it
// crosses it and starts again where it comes back, so a curve above a fixed
// axis is never drawn flat along the frame; a bar taller than the frame is
// cut at the frame. The routines work in the units the curve is drawn in
// (decimal exponents on a logarithmic axis) and know nothing of the library
// state, so that a test can hand them any rectangle.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace kestra {

// The data rectangle of the axes: x from xlo to xhi, y from ylo to yhi
// (lower below upper on both).
struct FrameBox {
  float xlo = 0, xhi = 1, ylo = 0, yhi = 1;
  bool inside(float x, float y) const { return x >= xlo && x <= xhi && y >= ylo && y <= yhi; }
};

// One piece of a cut polyline: its vertices in order.
struct FramePiece {
  std::vector<float> x, y;
};

// The pieces of the polyline (x(i), y(i)), i < n, that lie inside the box.
// A point that is not finite or not below UNDEFINED breaks the line, as it
// does when the line is drawn; pieces of fewer than two points are left out.
std::vector<FramePiece> clipPolylineToFrame(std::span<const float> x, std::span<const float> y, int n,
                                            const FrameBox& box, float undefined);

// A bar from START to END (data values across the bar axis) centred at
// CENTRE with WIDTH along it, cut to the box: its new centre, width, start and
// end, or nothing when no part of it lies inside. VERTICAL bars stand on the
// x axis (centre and width along x); otherwise they lie along y.
struct FrameBar {
  float centre = 0, width = 0, start = 0, end = 0;
};
std::optional<FrameBar> clipBarToFrame(const FrameBar& bar, const FrameBox& box, bool vertical);

// How much of a curve lies beyond each side of the box, as the share of its
// defined points (0..1): left of xlo, right of xhi, below ylo, above yhi.
std::array<double, 4> shareOutsideFrame(std::span<const float> x, std::span<const float> y, int n,
                                        const FrameBox& box, float undefined);

}  // namespace kestra
