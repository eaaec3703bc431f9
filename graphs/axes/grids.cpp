// Linear and decade grids.
#include "graphs/axes/grids.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "graphics/core/grip_errors.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphs/axes/axes.hpp"
#include "graphs/curves/curves.hpp"
#include "graphs/frame/graph_frame.hpp"

namespace kestra {
namespace {

constexpr int kGridNoCurrentAxis = 633;  // error 63, severity 3: no current axis

// A grid never takes more positions than this: a page step that is tiny
// against the page would otherwise draw without end.
constexpr int kGridsMaxPositions = 1000000;

// AXGRD and AXGGRD: the checks, then the grid of the current axis.
void gridsDraw(int n, int lineType, int kind) {
  SETARG(1);
  if (CHKIAR(n, 1, 100) < 1 || n > 100) return;
  SETARG(2);
  if (CHKIAR(lineType, -1, 255) < -1 || lineType > 255) return;
  const GraphCurrentAxis& c = graphState().current;
  if (c.axis == 0) {
    SETARG(0);
    ERRREP(kGridNoCurrentAxis, 0);
    return;
  }
  if (lineType == 0) return;
  const float fraction = (kind == 1 ? 1.0F : 9.0F) / static_cast<float>(n);
  GRDLIN(fraction, n, c.axis, lineType, kind);
}

// A marker of type 3 in the package's marker size at a grid crossing.
// A marker of type 3 in the package's marker size, through the library's own
// marker shapes, so that grid marks look like the markers of the curves.
void gridsMarker(float x, float y) {
  float size = -1.0F;
  MARDRW(3, x, y, size);
}

}  // namespace

void AXGRD(int n, int lineType) {
  GRAENT(617);
  gridsDraw(n, lineType, 1);
  GRAEXT();
}

void AXGGRD(int n, int lineType) {
  GRAENT(618);
  gridsDraw(n, lineType, 2);
  GRAEXT();
}

void GRDLIN(float fraction, int n, int axis, int lineType, int kind) {
  const GRAPHSTATE& g = graphState();
  const GraphCurrentAxis& c = g.current;
  if (axis < 1 || axis > 2 || !(c.pageStep > 0) || !std::isfinite(c.pageStep)) return;
  const std::size_t other = axis == 1 ? 1 : 0;
  const float x0 = g.page.lower[0];
  const float y0 = g.page.lower[1];
  float len = g.page.upper[other] - g.page.lower[other];
  const float end = c.pageLength + 0.001F;
  float s = g.scales.pageStep[other];
  const int m = std::clamp(g.scales.tickCount[other], 0, kGridsMaxPositions);
  int positions = 0;
  for (float u = c.firstTickOffset - c.pageStep; u <= end && positions < kGridsMaxPositions;
       u += c.pageStep) {
    for (int j = 0; j < n; ++j, ++positions) {
      const float f = static_cast<float>(j) * fraction;
      float p = u + f * c.pageStep;
      if (kind == 2) {
        const float decade = std::log10(1.0F + f);
        p = u + (c.step < 0 ? 1.0F - decade : decade) * c.pageStep;
      }
      if (p < 0 || p > end) continue;
      const float top = std::max(len, 0.0F);
      if (lineType == 1 || lineType >= 3) {
        if (axis == 1) {
          axesSegment(x0 + p, y0 + top, x0 + p, y0 + top - len, lineType);
        } else {
          axesSegment(x0 + top, y0 + p, x0 + top - len, y0 + p, lineType);
        }
        if (lineType == 1) len = -len;
        continue;
      }
      for (int i = 0; i < m; ++i) {
        const float across = top - static_cast<float>(i) * s;
        const float x = axis == 1 ? x0 + p : x0 + across;
        const float y = axis == 1 ? y0 + across : y0 + p;
        if (lineType == 2) {
          axesSegment(x, y, x, y, 1);
        } else {
          gridsMarker(x, y);
        }
      }
      len = -len;
      s = -s;
    }
  }
}

}  // namespace kestra
