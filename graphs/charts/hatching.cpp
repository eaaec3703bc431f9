// The hatch pattern (HACREP) and the fill-or-hatch routines HACPOL and FILPOL
// that bars, legend boxes and pie segments are drawn with.
#include "graphs/charts/hatching.hpp"

#include <algorithm>
#include <cmath>

#include "graphics/core/grip_errors.hpp"
#include "graphics/fill/polygons.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphs/axes/axes.hpp"
#include "graphs/charts/hatch_lines.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/frame/graph_state.hpp"

namespace kestra {

namespace {

constexpr int kHacrepRoutine = 689;

// A group width as a fraction of the spacing; one that is not a number
// spreads nothing.
float hatchGroupWidth(float width) { return std::isnan(width) ? 0.0F : std::clamp(width, 0.0F, 1.0F); }

}  // namespace

float chartHatchSpacing() {
  float xmm = 0;
  float ymm = 0;
  MMLENG("PAGE", xmm, ymm);
  return graphState().hatch.hatchSpacingMm * xmm;
}

void HACREP(int lines, float width, int cross, float crossWidth) {
  GRAENT(kHacrepRoutine);
  SETARG(1);
  lines = CHKIAR(lines, 1, 9);
  SETARG(3);
  cross = CHKIAR(cross, 0, 9);
  GraphHatchSettings& hatch = graphState().hatch;
  hatch.mainLines = lines;
  hatch.mainWidth = lines == 1 ? 0.0F : hatchGroupWidth(width);
  hatch.crossLines = cross;
  hatch.crossWidth = cross <= 1 ? 0.0F : hatchGroupWidth(crossWidth);
  GRAEXT();
}

int HACPOL(std::span<const float> x, std::span<const float> y, int n, std::span<const int> starts, int m,
           float x0, float y0, float spacing, float angle, int lineType) {
  const GraphHatchSettings& hatch = graphState().hatch;
  return hatchPolygonLines(x, y, n, starts, m, x0, y0, spacing, angle, {hatch.mainLines, hatch.mainWidth},
                           {hatch.crossLines, hatch.crossWidth},
                           [lineType](float x1, float y1, float x2, float y2) {
                             LINE(x1, y1, 0);
                             LINE(x2, y2, lineType);
                           });
}

int FILPOL(std::span<const float> x, std::span<const float> y, int n, std::span<const int> /*starts*/,
           int /*m*/, float /*x0*/, float /*y0*/, float /*spacing*/, float /*angle*/, int fillCode) {
  POLY(x, y, n, fillCode);
  return 0;
}

}  // namespace kestra
