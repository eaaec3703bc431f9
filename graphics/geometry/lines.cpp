// Lines, markers and the clipping switch.
#include "graphics/geometry/lines.hpp"

#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/geometry/clipping.hpp"
#include "graphics/geometry/matrix4.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace kestra {

namespace {

constexpr int kLineIllegalArgument = 112;  // error 11, severity 2: argument outside its range

// A homogeneous w below this lies at or behind the eye.
constexpr float kMarkerNearW = 1.0e-6F;

// (x, y, z)/w of a homogeneous point, without dividing when w is 1.
GripPoint3 lineDivided(const std::array<float, 4>& p) {
  if (p[3] == 1.0F) return {p[0], p[1], p[2]};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
}

GripClipBox lineWindowBox(const GripWindowState& w) { return GripClipBox{w.dimension, w.lower, w.upper}; }

// The line entries: point and pen into the line group, then the common code.
void lineEntry(int routine, int relative, float x, float y, float z, int ipen) {
  GripLineState& line = gripState().line;
  line.workPoint = {x, y, z, 0.0F};
  line.penFlag = ipen;
  LINCOM(routine, relative);
}

}  // namespace

void LINE(float x, float y, int ipen) { lineEntry(106, 0, x, y, gripState().line.currentPosition[2], ipen); }

void LINE3(float x, float y, float z, int ipen) { lineEntry(104, 0, x, y, z, ipen); }

void LINER(float dx, float dy, int ipen) { lineEntry(107, 1, dx, dy, 0.0F, ipen); }

void LINCOM(int routine, int relative) {
  GripLineState& line = gripState().line;
  // The position moves before the entry check, so a call refused for want of
  // a picture still moves it.
  if (relative == 0) {
    for (std::size_t k = 0; k < 3; ++k) line.currentPosition[k] = line.workPoint[k];
    line.workPoint[3] = 1.0F;
    line.relativeCode = 0;
  } else {
    for (std::size_t k = 0; k < 3; ++k) line.currentPosition[k] += line.workPoint[k];
    line.workPoint[3] = 0.0F;
    line.relativeCode = 1;
  }
  if (!ENTCHK(routine, GRIP_STATE_PICTURE)) return;
  gripSetArgument(routine == 104 ? 4 : 3);
  CHKIAR(line.penFlag, 0, 255);
  LINDRW();
}

void LINDRW() {
  GRIPSTATE& g = gripState();
  GripLineState& line = g.line;
  if (g.transform.nonIdentity) VECMAT(line.workPoint, g.transform.current, line.workPoint);
  line.clipResult = kClipInside;
  if (line.relativeCode > 0) {
    // A step has w = 0, so the translation of the transformation is not
    // added to it twice.
    for (std::size_t k = 0; k < 4; ++k) line.workPoint[k] += line.lastTransformed[k];
  }
  line.relativeCode = std::abs(line.relativeCode);

  if (line.penFlag == 0) {
    line.lastTransformed = line.workPoint;
    line.pendingMove = true;
    return;
  }

  line.clipEnd = lineDivided(line.workPoint);
  if (line.clipping || line.pendingMove) {
    line.clipStart = lineDivided(line.lastTransformed);
    if (line.clipping) {
      CLPSEG();
      if (line.clipResult == kClipInvisible) {
        line.lastTransformed = line.workPoint;
        line.pendingMove = true;
        return;
      }
    }
  }
  if (line.pendingMove || line.clipResult == kClipStartMoved || line.clipResult == kClipBothMoved) {
    PRMDAT(GRIP_ITEM_POINT, GRIP_POINT_MOVE, std::span<const float>(line.clipStart));
  }
  if (line.penFlag != line.currentLineType) {
    line.currentLineType = line.penFlag;
    PRMWRD(GRIP_ITEM_SETTING, GRIP_SET_LINE_TYPE, line.penFlag);
  }
  const int drawClass = line.relativeCode == 2   ? GRIP_POINT_BASE_END
                        : line.relativeCode == 3 ? GRIP_POINT_UP_END
                                                 : GRIP_POINT_DRAW;
  PRMDAT(GRIP_ITEM_POINT, drawClass, std::span<const float>(line.clipEnd));
  line.pendingMove = false;
  // The up vector of a text leaves the pen where it was.
  if (line.relativeCode == 3) return;
  line.lastTransformed = line.workPoint;
  // The device pen stands at the clipped end, not at the real point.
  line.pendingMove = line.clipResult == kClipEndMoved || line.clipResult == kClipBothMoved;
}

void CLPSEG() {
  GRIPSTATE& g = gripState();
  GripLineState& line = g.line;
  line.clipResult = gripClipSegment(line.clipStart, line.clipEnd, line.lastTransformed, line.workPoint,
                                    lineWindowBox(g.window));
}

void MOVPOS() {
  GripLineState& line = gripState().line;
  const bool plane = line.planeFlag == 1;
  if (line.relativeCode <= 0) {
    if (plane) line.workPoint[2] = line.currentPosition[2];
    for (std::size_t k = 0; k < 3; ++k) line.currentPosition[k] = line.workPoint[k];
    line.workPoint[3] = 1.0F;
  } else {
    if (plane) line.workPoint[2] = 0.0F;
    for (std::size_t k = 0; k < 3; ++k) line.currentPosition[k] += line.workPoint[k];
    line.workPoint[3] = 0.0F;
  }
  LINDRW();
}

void MOVREL() {
  GripLineState& line = gripState().line;
  line.workPoint[2] = 0.0F;
  line.workPoint[3] = 0.0F;
  // A step is always added to the last point, whatever variant it draws.
  if (line.relativeCode == 0) line.relativeCode = 1;
  if (line.relativeCode < 0) line.relativeCode = -line.relativeCode;
  LINDRW();
}

void CLICTL(int flag) {
  if (!ENTCHK(22, GRIP_STATE_ANY)) return;
  gripSetArgument(1);
  gripState().line.clipping = CHKIAR(flag, 0, 1) == 1;
}

void MARKER(int n) {
  if (!ENTCHK(146, GRIP_STATE_PICTURE)) return;
  gripSetArgument(1);
  CHKIAR(n, 0, 255);
  GRIPSTATE& g = gripState();
  GripLineState& line = g.line;
  const GripPoint3 position = lineDivided(line.lastTransformed);
  if (line.clipping) {
    const bool behindEye = g.window.dimension != 2 && line.lastTransformed[3] < kMarkerNearW;
    if (behindEye || OUTCOD(position, lineWindowBox(g.window)) != 0) return;
  }
  if (g.marker.sizePending) {
    const std::array<float, 1> size{g.marker.size};
    PRMDAT(GRIP_ITEM_ATTRIBUTES, GRIP_ATTR_MARKER_SIZE, size);
    g.marker.sizePending = false;
  }
  if (line.pendingMove) {
    PRMDAT(GRIP_ITEM_POINT, GRIP_POINT_MOVE, std::span<const float>(position));
    line.pendingMove = false;
  }
  PRMWRD(GRIP_ITEM_SETTING, GRIP_SET_MARKER, n);
}

void LWIDTH(int w) {
  if (!ENTCHK(199, GRIP_STATE_PICTURE)) return;
  gripSetArgument(1);
  PRMWRD(GRIP_ITEM_SETTING, GRIP_SET_LINE_WIDTH, std::clamp(CHKIAR(w, 0, 255), 0, 255));
}

void MSIZE(float s) {
  if (!ENTCHK(198, GRIP_STATE_ANY)) return;
  gripSetArgument(1);
  GripMarkerState& marker = gripState().marker;
  if (s < 0.0F) {
    ERRREP(kLineIllegalArgument, -1);
    return;
  }
  marker.size = s;
  marker.sizePending = true;
}

}  // namespace kestra
