// The scan-line geometry of hatching: the hatch lines of a polygon with holes,
// free of the library state so that a test can set them beside another clipper.
#include "graphs/charts/hatch_lines.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kestra {

namespace {

// Below this size (radians) a hatch angle is taken as horizontal and the
// points are not turned at all.
constexpr double kHatchLevelAngle = 0.001;
// More scan lines than this in one pass cannot be counted in an int; such a
// spacing is far below anything drawable and the pass draws nothing.
constexpr double kHatchMaxScanLines = 2.0e9;

// The polygon seen in a frame turned by -angle about the anchor: scan lines
// are horizontal there.
struct HatchFrame {
  std::span<const float> x;
  std::span<const float> y;
  double x0 = 0.0;
  double y0 = 0.0;
  double c = 1.0;
  double s = 0.0;

  double u(int i) const { return (x[i] - x0) * c + (y[i] - y0) * s; }
  double v(int i) const { return -(x[i] - x0) * s + (y[i] - y0) * c; }
  // Back from the turned frame to page coordinates.
  float pageX(double uu, double vv) const { return static_cast<float>(uu * c - vv * s + x0); }
  float pageY(double uu, double vv) const { return static_cast<float>(uu * s + vv * c + y0); }
};

double hatchReduceAngle(double angle) {
  double a = std::fmod(angle, std::numbers::pi);
  if (a > std::numbers::pi / 2) a -= std::numbers::pi;
  if (a <= -std::numbers::pi / 2) a += std::numbers::pi;
  return a;
}

class HatchScanner {
 public:
  HatchScanner(std::span<const float> x, std::span<const float> y, int n, std::span<const int> starts, int m,
               const HatchSegment& segment)
      : x_(x), y_(y), n_(n), starts_(starts.first(static_cast<std::size_t>(m))), segment_(segment) {}

  int pass(double x0, double y0, double spacing, double angle, HatchPass pattern) {
    HatchFrame frame{x_, y_, x0, y0};
    const double a = hatchReduceAngle(angle);
    if (std::abs(a) > kHatchLevelAngle) {
      frame.c = std::cos(a);
      frame.s = std::sin(a);
    }
    double vmin = frame.v(0);
    double vmax = vmin;
    for (int i = 1; i < n_; ++i) {
      vmin = std::min(vmin, frame.v(i));
      vmax = std::max(vmax, frame.v(i));
    }
    int lines = pattern.lines;
    double width = static_cast<double>(pattern.width) * spacing;
    if (lines < 2) {
      lines = 1;
      width = 0.0;
    }
    const double apart = lines > 1 ? width / (lines - 1) : 0.0;
    for (int j = 0; j < lines; ++j) {
      const double f = -width / 2 + j * apart;
      const double kLow = std::ceil((vmin - f) / spacing);
      const double kHigh = std::floor((vmax - f) / spacing);
      if (!(kHigh - kLow < kHatchMaxScanLines)) continue;
      for (double k = kLow; k <= kHigh; k += 1.0) {
        const int result = scanLine(frame, f + k * spacing);
        if (result != kHatchDone) return result;
      }
    }
    return kHatchDone;
  }

 private:
  // Calls EDGE(a, b) for every edge of every sub-polygon (0-based points).
  template <typename Edge>
  void forEachEdge(Edge&& edge) const {
    int first = 0;
    int previousStart = 1;
    std::size_t next = 0;
    while (first < n_) {
      // The next usable start ends this sub-polygon.
      int last = n_ - 1;
      while (next < starts_.size()) {
        const int start = starts_[next++];
        if (start > previousStart && start <= n_) {
          previousStart = start;
          last = start - 2;
          break;
        }
      }
      for (int i = first; i < last; ++i) edge(i, i + 1);
      edge(last, first);
      first = last + 1;
    }
  }

  int scanLine(const HatchFrame& frame, double v) {
    std::array<double, kHatchMaxCrossings> cross{};
    int count = 0;
    bool tooMany = false;
    forEachEdge([&](int ia, int ib) {
      const double va = frame.v(ia);
      const double vb = frame.v(ib);
      if ((va < v && v <= vb) || (vb < v && v <= va)) {
        if (count == kHatchMaxCrossings) {
          tooMany = true;
          return;
        }
        const double ua = frame.u(ia);
        const double ub = frame.u(ib);
        cross[static_cast<std::size_t>(count++)] = ua + (v - va) * (ub - ua) / (vb - va);
      }
    });
    if (tooMany) return kHatchTooManyCrossings;
    if (count % 2 != 0) return kHatchOddCrossings;
    std::sort(cross.begin(), cross.begin() + count);
    // Successive scan lines run in opposite directions, so that the pen
    // travels little between them.
    if (leftToRight_) {
      for (int i = 0; i < count; i += 2) draw(frame, cross[i], cross[i + 1], v);
    } else {
      for (int i = count - 2; i >= 0; i -= 2) draw(frame, cross[i + 1], cross[i], v);
    }
    leftToRight_ = !leftToRight_;
    return kHatchDone;
  }

  void draw(const HatchFrame& frame, double u1, double u2, double v) const {
    segment_(frame.pageX(u1, v), frame.pageY(u1, v), frame.pageX(u2, v), frame.pageY(u2, v));
  }

  std::span<const float> x_;
  std::span<const float> y_;
  int n_;
  std::span<const int> starts_;
  const HatchSegment& segment_;
  bool leftToRight_ = true;
};

}  // namespace

int hatchPolygonLines(std::span<const float> x, std::span<const float> y, int n, std::span<const int> starts,
                      int m, float x0, float y0, float spacing, float angle, HatchPass main, HatchPass cross,
                      const HatchSegment& segment) {
  n = std::min({n, static_cast<int>(x.size()), static_cast<int>(y.size())});
  m = std::clamp(m, 0, static_cast<int>(starts.size()));
  // A spacing that is not a positive finite length gives no lines.
  if (n <= 0 || !(spacing > 0.0f) || !std::isfinite(spacing)) return kHatchDone;
  HatchScanner scanner(x, y, n, starts, m, segment);
  int result = scanner.pass(x0, y0, spacing, angle, main);
  if (result == kHatchDone && cross.lines >= 1) {
    result = scanner.pass(x0, y0, spacing, static_cast<double>(angle) + std::numbers::pi / 2, cross);
  }
  return result;
}

}  // namespace kestra
