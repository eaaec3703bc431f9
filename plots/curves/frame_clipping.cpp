// Curves and bars cut at the frame of a graph.
#include "plots/curves/frame_clipping.hpp"

#include <algorithm>
#include <cmath>

namespace kestra {

namespace {

constexpr double kFrameSlack = 1e-5;

bool frameDefined(float v, float undefined) { return std::isfinite(v) && v < undefined; }

// The part t0..t1 of the segment (x0, y0) + t (dx, dy), 0 <= t <= 1, inside
// the box (Liang and Barsky), computed in double so that a crossing point
// lies on the frame to the float's last bit. False when no part is inside.
bool frameSegment(double x0, double y0, double dx, double dy, const FrameBox& box, double& t0, double& t1) {
  t0 = 0.0;
  t1 = 1.0;
  const std::array<double, 4> p{-dx, dx, -dy, dy};
  const std::array<double, 4> q{x0 - box.xlo, box.xhi - x0, y0 - box.ylo, box.yhi - y0};
  for (std::size_t k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return false;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0.0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
  }
  return t0 < t1;
}

void frameAppend(FramePiece& piece, double x, double y) {
  piece.x.push_back(static_cast<float>(x));
  piece.y.push_back(static_cast<float>(y));
}

// The interval lo..hi cut to a..b; false when nothing remains.
bool frameInterval(float& lo, float& hi, float a, float b) {
  lo = std::max(lo, a);
  hi = std::min(hi, b);
  return lo <= hi;
}

}  // namespace

std::vector<FramePiece> clipPolylineToFrame(std::span<const float> x, std::span<const float> y, int n,
                                            const FrameBox& box, float undefined) {
  std::vector<FramePiece> pieces;
  const auto count =
      static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(std::min(x.size(), y.size()))));
  FramePiece open;
  const auto close = [&] {
    if (open.x.size() >= 2) pieces.push_back(std::move(open));
    open = FramePiece{};
  };
  for (std::size_t i = 1; i < count; ++i) {
    if (!frameDefined(x[i - 1], undefined) || !frameDefined(y[i - 1], undefined) ||
        !frameDefined(x[i], undefined) || !frameDefined(y[i], undefined)) {
      close();
      continue;
    }
    const double x0 = x[i - 1];
    const double y0 = y[i - 1];
    const double dx = static_cast<double>(x[i]) - x0;
    const double dy = static_cast<double>(y[i]) - y0;
    double t0 = 0;
    double t1 = 1;
    if (!frameSegment(x0, y0, dx, dy, box, t0, t1)) {
      close();
      continue;
    }
    // A segment that comes in from outside starts a new piece at the frame.
    if (t0 > 0.0) close();
    if (open.x.empty()) {
      if (t0 > 0.0) {
        frameAppend(open, x0 + t0 * dx, y0 + t0 * dy);
      } else {
        frameAppend(open, x[i - 1], y[i - 1]);
      }
    }
    if (t1 < 1.0) {
      frameAppend(open, x0 + t1 * dx, y0 + t1 * dy);
      close();
    } else {
      frameAppend(open, x[i], y[i]);
    }
  }
  close();
  return pieces;
}

std::optional<FrameBar> clipBarToFrame(const FrameBar& bar, const FrameBox& box, bool vertical) {
  float a = bar.centre - 0.5F * std::fabs(bar.width);
  float b = bar.centre + 0.5F * std::fabs(bar.width);
  float lo = std::min(bar.start, bar.end);
  float hi = std::max(bar.start, bar.end);
  const bool along = vertical ? frameInterval(a, b, box.xlo, box.xhi) : frameInterval(a, b, box.ylo, box.yhi);
  const bool across =
      vertical ? frameInterval(lo, hi, box.ylo, box.yhi) : frameInterval(lo, hi, box.xlo, box.xhi);
  if (!along || !across) return std::nullopt;
  FrameBar cut;
  cut.centre = 0.5F * (a + b);
  cut.width = b - a;
  // The bar keeps its direction from start to end.
  cut.start = bar.start <= bar.end ? lo : hi;
  cut.end = bar.start <= bar.end ? hi : lo;
  return cut;
}

std::array<double, 4> shareOutsideFrame(std::span<const float> x, std::span<const float> y, int n,
                                        const FrameBox& box, float undefined) {
  std::array<double, 4> share{};
  const auto count =
      static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(std::min(x.size(), y.size()))));
  // A point within a hundred-thousandth of the axis beyond a limit lies on
  // the frame: a curve computed from the limits may end there by rounding.
  const double gx = kFrameSlack * (static_cast<double>(box.xhi) - box.xlo);
  const double gy = kFrameSlack * (static_cast<double>(box.yhi) - box.ylo);
  int defined = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!frameDefined(x[i], undefined) || !frameDefined(y[i], undefined)) continue;
    ++defined;
    if (x[i] < box.xlo - gx) share[0] += 1;
    if (x[i] > box.xhi + gx) share[1] += 1;
    if (y[i] < box.ylo - gy) share[2] += 1;
    if (y[i] > box.yhi + gy) share[3] += 1;
  }
  if (defined > 0) {
    for (double& s : share) s /= defined;
  }
  return share;
}

}  // namespace kestra
