// POLY, POLY3 and the polygon code: device polygons, hatching and pattern
// fill.
#include "graphics/fill/polygons.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/fill/fill_tables.hpp"
#include "graphics/fill/scan_fill.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/geometry/matrix4.hpp"

namespace kestra {

namespace {

constexpr int kSingularMatrix = 503;       // error 50, severity 3: singular transformation matrix
constexpr int kTooManyVertices = 512;      // error 51, severity 2: too many vertices in a hatched polygon
constexpr int kTooComplexPolygon = 533;    // error 53, severity 3: too complex polygon
constexpr int kScanConversionError = 543;  // error 54, severity 3: internal error of the scan conversion

// Capability bits of the device description.
constexpr int kCapPatternSpans = 4;
constexpr int kCapPatternPolygons = 8;
constexpr int kCapAnyPattern = 2 | 4 | 8;
constexpr int kCapHatchPolygons = 16;
constexpr int kCapPreferPatterns = 32;
// Fill methods.
constexpr int kFillHatching = 3;
constexpr int kFillPattern = 4;

// The slot of the current device; a slot of no capabilities when none is
// current (the items sent then report the missing device).
const GripSlot& polygonSlot() {
  static const GripSlot none{};
  GripDeviceState& d = gripState().devices;
  return d.currentSlot > 0 ? d.slot(d.currentSlot) : none;
}

GripSlot* polygonSlotForUpdate() {
  GripDeviceState& d = gripState().devices;
  return d.currentSlot > 0 ? &d.slot(d.currentSlot) : nullptr;
}

void sendPolygonPoint(int action, float x, float y, float z) {
  const std::array<float, 3> p{x, y, z};
  PRMDAT(GRIP_ITEM_POINT, action, p);
}

// Line type 1 for the boundary or the hatch lines, sent only when it changes.
void polygonLineTypeOne() {
  GripLineState& line = gripState().line;
  if (line.currentLineType != 1) {
    line.currentLineType = 1;
    PRMWRD(GRIP_ITEM_SETTING, GRIP_SET_LINE_TYPE, 1);
  }
}

bool collectFillPoint(GripPolygonState& poly, float x, float y, float z) {
  if (poly.pointCount >= GRIP_FILL_POINTS) return false;
  const auto i = static_cast<std::size_t>(poly.pointCount++);
  poly.pointsX[i] = x;
  poly.pointsY[i] = y;
  poly.pointsZ[i] = z;
  return true;
}

// (x, y, z)/w of M p for the point (x, y, z, 1).
std::array<float, 3> polygonMapped(const GripMatrix& m, float x, float y, float z) {
  std::array<float, 4> p{x, y, z, 1.0F};
  VECMAT(p, m, p);
  if (p[3] == 1.0F) return {p[0], p[1], p[2]};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
}

// The collected points := the current transformation applied, when it is
// not the identity.
void collectedToWindow(int n) {
  GRIPSTATE& g = gripState();
  if (!g.transform.nonIdentity) return;
  GripPolygonState& poly = g.polygon;
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
    const auto q = polygonMapped(g.transform.current, poly.pointsX[i], poly.pointsY[i], poly.pointsZ[i]);
    poly.pointsX[i] = q[0];
    poly.pointsY[i] = q[1];
    poly.pointsZ[i] = q[2];
  }
}

// The collected boundary as a device polygon filled with CODE: polygon
// begin, a move to point 1, draws to the others and back, polygon end.
void collectedAsDevicePolygon(int code, int n) {
  const GripPolygonState& poly = gripState().polygon;
  PRMWRD(GRIP_ITEM_SETTING, GRIP_SET_POLYGON, code);
  for (int k = 0; k <= n; ++k) {
    const auto i = static_cast<std::size_t>(k == n ? 0 : k);
    sendPolygonPoint(k == 0 ? GRIP_POINT_MOVE : GRIP_POINT_DRAW, poly.pointsX[i], poly.pointsY[i],
                     poly.pointsZ[i]);
  }
  PRMWRD(GRIP_ITEM_SETTING, GRIP_SET_POLYGON, 0);
}

void reportScanStatus(int status) {
  if (status == kScanTooComplex) ERRREP(kTooComplexPolygon, 0);
  if (status == kScanOddCrossings) ERRREP(kScanConversionError, 0);
}

}  // namespace

void POLY(std::span<const float> X, std::span<const float> Y, int N, int ITYPE) {
  if (!ENTCHK(134, GRIP_STATE_PICTURE)) return;
  POLCOM(134, X, Y, {}, N, ITYPE);
}

void POLY3(std::span<const float> X, std::span<const float> Y, std::span<const float> Z, int N, int ITYPE) {
  if (!ENTCHK(132, GRIP_STATE_PICTURE)) return;
  POLCOM(132, X, Y, Z, N, ITYPE);
}

void POLCOM(int routine, std::span<const float> X, std::span<const float> Y, std::span<const float> Z, int N,
            int ITYPE) {
  GRIPSTATE& g = gripState();
  GripPolygonState& poly = g.polygon;
  GripLineState& line = g.line;
  const bool plane = routine == 134;
  // N may not reach past the arrays the caller passed.
  std::size_t room = std::min(X.size(), Y.size());
  if (!plane) room = std::min(room, Z.size());
  gripSetArgument(plane ? 3 : 4);
  CHKIAR(N, 3, static_cast<int>(std::min<std::size_t>(room, GRIP_FILL_POINTS)));
  gripSetArgument(plane ? 4 : 5);
  CHKIAR(ITYPE, 1, 127);

  const int capabilities = polygonSlot().capabilityBits;
  bool device = true;
  int interior = ITYPE;
  if (ITYPE <= 2) {
    poly.fillMethod = ITYPE;
  } else {
    poly.fillIndex = ITYPE;
    poly.fillMethod = (capabilities & kCapPreferPatterns) != 0 ? kFillPattern : kFillHatching;
    PRMWRD(GRIP_ITEM_FILL, GRIP_FILL_METHOD, poly.fillMethod - 2);
    if (poly.fillMethod == kFillPattern && (capabilities & kCapAnyPattern) == 0) {
      poly.fillMethod = 2;
      interior = 2;
    } else {
      device = false;
    }
  }
  if (device) PRMWRD(GRIP_ITEM_SETTING, GRIP_SET_POLYGON, interior);

  const bool clipped = line.clipping;
  line.clipping = false;
  const float planeZ = line.currentPosition[2];
  const auto vertex = [&](int k) {
    const auto i = static_cast<std::size_t>(k);
    return std::array<float, 3>{X[i], Y[i], plane ? planeZ : Z[i]};
  };
  const std::array<float, 3> first = vertex(0);
  line.currentPosition = first;
  poly.pointCount = 0;

  // Vertices 1..N and vertex 1 again (k = N).
  bool complete = true;
  for (int k = 0; k <= N; ++k) {
    const std::array<float, 3> v = vertex(k == N ? 0 : k);
    bool kept = true;
    if (clipped) {
      GripPoint4 p{v[0], v[1], v[2], 1.0F};
      if (g.transform.nonIdentity) VECMAT(p, g.transform.current, p);
      kept = CLPPOL(p, k == 0 ? ClipMark::First : (k == N ? ClipMark::Close : ClipMark::Next), device);
    } else if (device) {
      line.workPoint = {v[0], v[1], v[2], 1.0F};
      line.penFlag = k == 0 ? 0 : 1;
      line.relativeCode = 0;
      LINDRW();
    } else if (k > 0) {
      // Vertices 2..N and then vertex 1, as they are.
      kept = collectFillPoint(poly, v[0], v[1], v[2]);
    }
    if (!kept) {
      // Too many points: the rest of the boundary is left out and what was
      // collected is filled.
      ERRREP(kTooManyVertices, k == N ? 1 : k + 1);
      complete = false;
      break;
    }
  }

  if (device) PRMWRD(GRIP_ITEM_SETTING, GRIP_SET_POLYGON, 0);
  line.clipping = clipped;
  if (clipped || !device) {
    // The device pen is not at the first vertex: the next line begins with a
    // move there.
    line.lastTransformed = {first[0], first[1], first[2], 1.0F};
    if (g.transform.nonIdentity) VECMAT(line.lastTransformed, g.transform.current, line.lastTransformed);
    line.pendingMove = true;
  }
  if (device) return;

  // A clipped boundary ends with its first point again, which adds nothing.
  int n = poly.pointCount;
  if (clipped && complete && n > 0) --n;
  if (n < 3) return;
  if (clipped && g.transform.nonIdentity) {
    GripMatrix inverse = g.transform.current;
    int status = 0;
    INVMAT(inverse, status);
    if (status != 0) ERRREP(kSingularMatrix, 0);
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
      const auto q = polygonMapped(inverse, poly.pointsX[i], poly.pointsY[i], poly.pointsZ[i]);
      poly.pointsX[i] = q[0];
      poly.pointsY[i] = q[1];
      poly.pointsZ[i] = q[2];
    }
  }
  if (poly.fillMethod == kFillHatching) {
    HATCH(n);
  } else {
    PATFIL(n);
  }
}

bool CLPPOL(const GripPoint4& point, ClipMark mark, bool device) {
  GRIPSTATE& g = gripState();
  const GripClipBox box{g.window.dimension, g.window.lower, g.window.upper};
  bool kept = true;
  clipPolygonPoint(g.polygon, box, point, mark, [&](int action, float x, float y, float z) {
    if (action == GRIP_POINT_MOVE) polygonLineTypeOne();
    if (device) {
      sendPolygonPoint(action, x, y, z);
    } else if (kept) {
      kept = collectFillPoint(g.polygon, x, y, z);
    }
  });
  return kept;
}

void FILDEF(int kind, int index) {
  GripSlot* slot = polygonSlotForUpdate();
  const auto k = static_cast<std::size_t>(index - kFirstFillIndex);
  if (kind == 1) {
    const float angle = gripState().polygon.hatchAngles[k];
    const std::array<int, 2> data{index, static_cast<int>(100.0F * angle)};
    PRMDAT(GRIP_ITEM_COLOUR, GRIP_COLOUR_HATCH, data);
    if (slot != nullptr) slot->hatchDefined[k] = true;
    return;
  }
  // The built-in patterns are at most 4 x 4 cells, so a definition (index,
  // width, height, cells) always fits one item and never needs the
  // continuation mark (index + 256).
  const FillPattern& pattern = fillPattern(index);
  std::vector<int> data{index, pattern.width, pattern.height};
  data.insert(data.end(), pattern.cells.begin(),
              pattern.cells.begin() + static_cast<std::ptrdiff_t>(pattern.width * pattern.height));
  PRMDAT(GRIP_ITEM_COLOUR, GRIP_COLOUR_PATTERN, data);
  if (slot != nullptr) slot->patternDefined[k] = true;
}

void HATCH(int n) {
  GRIPSTATE& g = gripState();
  GripPolygonState& poly = g.polygon;
  collectedToWindow(n);
  const GripSlot& slot = polygonSlot();
  if ((slot.capabilityBits & kCapHatchPolygons) != 0 && slot.hatchCount >= poly.fillIndex) {
    if (poly.fillIndex <= kLastFillIndex &&
        !slot.hatchDefined[static_cast<std::size_t>(poly.fillIndex - kFirstFillIndex)]) {
      FILDEF(1, poly.fillIndex);
    }
    collectedAsDevicePolygon(poly.fillIndex, n);
    return;
  }
  polygonLineTypeOne();
  SCNFIL(1, poly.pointsX, poly.pointsY, poly.pointsZ, n);
}

void PATFIL(int n) {
  GRIPSTATE& g = gripState();
  GripPolygonState& poly = g.polygon;
  const GripSlot& slot = polygonSlot();
  const bool known = slot.patternCount >= poly.fillIndex;
  const bool devicePolygons = (slot.capabilityBits & kCapPatternPolygons) != 0 && known;
  const bool deviceSpans = (slot.capabilityBits & kCapPatternSpans) != 0 && known;
  if ((devicePolygons || deviceSpans) && poly.fillIndex <= kLastFillIndex &&
      !slot.patternDefined[static_cast<std::size_t>(poly.fillIndex - kFirstFillIndex)]) {
    FILDEF(2, poly.fillIndex);
  }
  if (devicePolygons) {
    collectedToWindow(n);
    collectedAsDevicePolygon(poly.fillIndex, n);
    return;
  }
  GripMatrix pixels{};
  PIXMAT(pixels);
  GripMatrix m{};
  MATMUL(pixels, g.transform.current, m);
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
    const auto q = polygonMapped(m, poly.pointsX[i], poly.pointsY[i], poly.pointsZ[i]);
    poly.pointsX[i] = q[0];
    // Whole rows, toward zero.
    poly.pointsY[i] = std::trunc(q[1]);
    poly.pointsZ[i] = q[2];
  }
  if (!deviceSpans) PRMWRD(GRIP_ITEM_FILL, GRIP_FILL_SOFT_PATTERN, 1);
  SCNFIL(0, poly.pointsX, poly.pointsY, poly.pointsZ, n);
  if (!deviceSpans) PRMWRD(GRIP_ITEM_FILL, GRIP_FILL_SOFT_PATTERN, 0);
}

void SCNFIL(int kind, std::span<const float> X, std::span<const float> Y, std::span<const float> Z, int N) {
  const GripPolygonState& poly = gripState().polygon;
  const auto n = static_cast<std::size_t>(std::max(N, 0));
  const std::span<const float> x = X.first(std::min(n, X.size()));
  const std::span<const float> y = Y.first(std::min(n, Y.size()));
  const std::span<const float> z = Z.first(std::min(n, Z.size()));
  if (kind == 1) {
    const float angle =
        poly.hatchAngles[static_cast<std::size_t>(foldFillIndex(poly.fillIndex) - kFirstFillIndex)];
    reportScanStatus(hatchScan(angle, x, y, z, poly.hatchSpacing, poly.hatchOrigin[0], poly.hatchOrigin[1],
                               sendPolygonPoint));
    return;
  }
  const GripSlot& slot = polygonSlot();
  const bool deviceSpans =
      (slot.capabilityBits & kCapPatternSpans) != 0 && slot.patternCount >= poly.fillIndex;
  reportScanStatus(patternScan(x, y, [&](float x1, float x2, float t) {
    if (deviceSpans) {
      const std::array<int, 3> span{static_cast<int>(x1), static_cast<int>(x2), static_cast<int>(t)};
      PRMDAT(GRIP_ITEM_COLOUR, GRIP_COLOUR_SPAN, span);
    } else {
      PATSPN(x1, x2, t);
    }
  }));
}

void PIXMAT(std::array<float, 16>& M) {
  const GRIPSTATE& g = gripState();
  std::array<float, 7> reals{};
  DEVDAT({}, 0, reals, 7);
  // Pixels per unit of normalised device coordinates; a device that answers
  // no positive pixel size is taken as one pixel per unit.
  const auto perUnit = [](float size) {
    const float count = size > 0.0F ? std::trunc(1.0F / size) : 1.0F;
    return std::isfinite(count) ? std::min(count, 1.0e7F) : 1.0F;
  };
  M = pixelMatrix(
      perUnit(reals[4]), perUnit(reals[6]),
      WindowViewportXY{g.window.width[0], g.window.centre[0], g.window.width[1], g.window.centre[1],
                       g.viewport.width[0], g.viewport.centre[0], g.viewport.width[1], g.viewport.centre[1]});
}

void PATSPN(float X1, float X2, float T) {
  patternSpanRuns(
      gripState().polygon.fillIndex, X1, X2, T, [](int column, int row, std::span<const int> cells) {
        std::array<int, 2 + kPatternRunCells> data{};
        data[0] = column;
        data[1] = row;
        std::copy(cells.begin(), cells.end(), data.begin() + 2);
        PRMDAT(GRIP_ITEM_COLOUR, GRIP_COLOUR_PIXEL_ROW, std::span<const int>(data.data(), cells.size() + 2));
      });
}

}  // namespace kestra
