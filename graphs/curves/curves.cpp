// Curves, markers, legends and line output of the graph library.
#include "graphs/curves/curves.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "graphics/core/grip_errors.hpp"
#include "graphics/core/inquiries.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/text/text_output.hpp"
#include "graphs/charts/hatching.hpp"
#include "graphs/curves/marker_shapes.hpp"
#include "graphs/axes/axes.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/frame/graph_state.hpp"

namespace kestra {
namespace {

constexpr int curvesPlotab = 621;
constexpr int curvesPlomar = 624;
constexpr int curvesTableg = 631;
constexpr int curvesPlorec = 676;

// Hatch line spacing inside filled markers, in millimetres.
constexpr float curvesMarkerHatchMm = 0.3F;
// Marker size when the package has none set, in millimetres.
constexpr float curvesDefaultMarkerMm = 3.0F;

// A point of a table is drawn when both its page values are defined: below
// the undefined value (TABVAL gives that for NaN and infinities too) and
// finite (a value so large that the scale takes it past the largest real is
// no place on the page).
bool curvesDefined(float px, float py, float undefined) {
  return px < undefined && py < undefined && std::isfinite(px) && std::isfinite(py);
}

// The table size that n may not pass: the library's limit, or the shorter
// table when a caller hands less.
int curvesTableLimit(std::span<const float> x, std::span<const float> y) {
  const auto shorter = std::min(x.size(), y.size());
  return static_cast<int>(std::min<std::size_t>(shorter, GRAPH_MAX_POINTS));
}

}  // namespace

void GRLINE(float x, float y, int pen) {
  if (pen == -1) return;
  LINE(x, y, pen);
}

void GRPOLY(std::span<const float> x, std::span<const float> y, int n, bool closed, int lineType) {
  const int count = std::min(n, static_cast<int>(std::min(x.size(), y.size())));
  if (count < 1) return;
  GRLINE(x[0], y[0], 0);
  for (int i = 1; i < count; ++i)
    GRLINE(x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)], lineType);
  if (closed) GRLINE(x[0], y[0], lineType);
}

void PLOTAB(std::span<const float> x, std::span<const float> y, int n, int lineType) {
  GRAENT(curvesPlotab);
  SETARG(3);
  CHKIAR(n, 1, curvesTableLimit(x, y));
  AXSCAL();
  const float undefined = graphState().undefinedValue;
  int pen = 0;
  for (int i = 1; i <= n; ++i) {
    const float px = TABVAL(1, x, i);
    const float py = TABVAL(2, y, i);
    if (curvesDefined(px, py, undefined)) {
      GRLINE(px, py, pen);
      pen = lineType;
    } else {
      pen = 0;
    }
  }
  TABRST();
  GRAEXT();
}

void PLOMAR(std::span<const float> x, std::span<const float> y, int n, int markerType) {
  GRAENT(curvesPlomar);
  SETARG(3);
  CHKIAR(n, 1, curvesTableLimit(x, y));
  SETARG(4);
  CHKIAR(markerType, -255, 255);
  AXSCAL();
  const float undefined = graphState().undefinedValue;
  float lastX = 0.5F;
  float lastY = 0.5F;
  // The size is looked up once: MARDRW writes the page size back, and the
  // following markers take it as it is.
  float size = -1.0F;
  for (int i = 1; i <= n; ++i) {
    const float px = TABVAL(1, x, i);
    const float py = TABVAL(2, y, i);
    if (!curvesDefined(px, py, undefined)) continue;
    MARDRW(markerType, px, py, size);
    lastX = px;
    lastY = py;
  }
  GRLINE(lastX, lastY, 0);
  TABRST();
  GRAEXT();
}

void MARDRW(int markerType, float x, float y, float& size) {
  const MarkerKind kind = markerKind(markerType);
  // Page units per millimetre, asked of the device only when a size is to be
  // converted or an outline to be hatched.
  float pagePerMm = 0.0F;
  if (size < 0.0F || kind.filled) {
    float ymm = 0.0F;
    MMLENG("PAGE", pagePerMm, ymm);
  }
  if (size < 0.0F) {
    float packageSize = 0.0F;
    DATMAR(packageSize);
    float mm = curvesDefaultMarkerMm;
    if (packageSize != 0.0F) {
      float ndcPerMm = 0.0F;
      float ymm = 0.0F;
      MMLENG("NDC", ndcPerMm, ymm);
      mm = packageSize / ndcPerMm;
    }
    size = mm * pagePerMm;
  }
  const float h = size / MARKER_UNITS;
  const float spacing = curvesMarkerHatchMm * pagePerMm;
  const MarkerPieces pieces = markerPieces(markerType, x, y, h);
  for (int p = 0; p < pieces.count; ++p) {
    const MarkerPiece& piece = pieces.pieces[static_cast<std::size_t>(p)];
    const auto count = static_cast<std::size_t>(piece.n);
    if (piece.filled) {
      // Hatched level from the outline's first point, in line type 1 and in
      // single lines whatever pattern the bar charts have set.
      GraphHatchSettings& pattern = graphState().hatch;
      const GraphHatchSettings barPattern = pattern;
      pattern.mainLines = 1;
      pattern.mainWidth = 0.0F;
      pattern.crossLines = 0;
      pattern.crossWidth = 0.0F;
      HACPOL(std::span<const float>(piece.x.data(), count), std::span<const float>(piece.y.data(), count),
             piece.n, {}, 0, piece.x[0], piece.y[0], spacing, 0.0F, 1);
      pattern = barPattern;
    }
    GRPOLY(std::span<const float>(piece.x.data(), count), std::span<const float>(piece.y.data(), count),
           piece.n, piece.closed, 1);
  }
}

void PLOREC(float x1, float x2, float y1, float y2, int lineType) {
  GRAENT(curvesPlorec);
  if (lineType != 0) {
    SETARG(5);
    CHKIAR(lineType, 1, 255);
    const std::array<float, 5> xs{(x1 + x2) / 2.0F, x2, x2, x1, x1};
    const std::array<float, 5> ys{y1, y1, y2, y2, y1};
    GRPOLY(xs, ys, 5, true, lineType);
  }
  GRAEXT();
}

void TABLEG(int lineType, int markerType, std::string_view text) {
  GRAENT(curvesTableg);
  SETARG(1);
  CHKIAR(lineType, 0, 255);
  SETARG(2);
  CHKIAR(markerType, -255, 255);
  GRAPHSTATE& g = graphState();
  std::array<int, 1> none{};
  DATCHR(none, 0, g.textCopy, 10);
  const float w = g.textCopy[GRAPH_TEXT_WIDTH];
  const float h = g.textCopy[GRAPH_TEXT_HEIGHT];
  const float angle = g.textCopy[GRAPH_TEXT_ANGLE];
  const float justH = g.textCopy[GRAPH_TEXT_JUSTIFY_H];
  const float justV = g.textCopy[GRAPH_TEXT_JUSTIFY_V];
  // The entry is written level and from its lower left corner, whatever the
  // caller's text attributes are; they are given back afterwards.
  const bool turned = angle != 0.0F;
  const bool justified = justH != 0.0F || justV != 0.0F;
  if (turned) CROTA(0.0F);
  if (justified) CJUST(0.0F, 0.0F);
  float x = 0.0F;
  float y = 0.0F;
  float z = 0.0F;
  DATUSR(x, y, z);
  if (markerType >= 0) {
    const std::array<float, 3> xs{x + 0.5F * w, x + 2.0F * w, x + 3.5F * w};
    const std::array<float, 3> ys{y, y + 0.5F * w, y};
    GRPOLY(xs, ys, 3, false, lineType);
    float size = -1.0F;
    MARDRW(markerType, xs[1], ys[1], size);
  } else {
    const std::array<float, 2> xs{x + w, x + 3.0F * w};
    const std::array<float, 2> ys{y + 0.5F * w, y + 0.5F * w};
    GRPOLY(xs, ys, 2, false, lineType);
  }
  PUTTXT(x + 4.0F * w, y, text);
  float extent = 0.0F;
  int lines = 0;
  DATCXC(text, extent, lines);
  GRLINE(x, y - (static_cast<float>(lines) + 0.5F) * h, 0);
  if (turned) CROTA(angle);
  if (justified) CJUST(justH, justV);
  GRAEXT();
}

void PUTTXT(float x, float y, std::string_view text) {
  LINE(x, y, 0);
  CHARC(text);
}

void TABRST() {
  float x = 0.0F;
  float y = 0.0F;
  float z = 0.0F;
  DATUSR(x, y, z);
  LINE(graphState().page.upper[0], y, 0);
}

}  // namespace kestra
