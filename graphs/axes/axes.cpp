// Page, axes and scales: definitions, scaling, conversion, selection and
// drawing of the current axis.
#include "graphs/axes/axes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "graphics/core/grip_errors.hpp"
#include "graphics/core/inquiries.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/geometry/transformations.hpp"
#include "graphics/geometry/windows.hpp"
#include "graphs/frame/graph_frame.hpp"

namespace kestra {
namespace {

constexpr int kIllegalArgument = 113;    // error 11, severity 3: argument outside its range
constexpr int kAxisMissing = 613;        // error 61, severity 3: an axis is not defined
constexpr int kIllegalArea = 623;        // error 62, severity 3: illegal area dimensions
constexpr int kNoPreviousAxis = 642;     // error 64, severity 2: no previous axis
constexpr int kAxisIllegalOption = 682;  // error 68, severity 2: illegal option name

// Ticks of one axis are never more than this: a step far below the axis
// range would otherwise ask for more ticks than an int holds, or than any
// page can show.
constexpr int kAxesMaxTicks = 100000;

std::size_t axesAt(int k) { return static_cast<std::size_t>(k - 1); }

// Matrix words of T and M (element (i, j) at (i-1) + 4(j-1)).
constexpr std::size_t kAxesM11 = 0;
constexpr std::size_t kAxesM21 = 1;
constexpr std::size_t kAxesM12 = 4;
constexpr std::size_t kAxesM22 = 5;
constexpr std::size_t kAxesM14 = 12;
constexpr std::size_t kAxesM24 = 13;

std::size_t axesScaleWord(int k) { return static_cast<std::size_t>(5 * (k - 1)); }
std::size_t axesOffsetWord(int k) { return static_cast<std::size_t>(12 + (k - 1)); }

// Saves the outward offset of the side that is current, so that the next
// AXIS with mode 2 on that side continues outward.
void axesCloseSelection(GRAPHSTATE& g) {
  const GraphCurrentAxis& c = g.current;
  if (c.axis >= 1 && c.axis <= 2 && c.side >= 1 && c.side <= 2) {
    g.sides.savedOffset[axesAt(c.axis)][axesAt(c.side)] = c.offset;
  }
}

// The range check of an integer argument; false when the value stays
// outside (the report did not end the run).
bool axesArgumentInRange(int argument, int value, int low, int high) {
  SETARG(argument);
  return CHKIAR(value, low, high) >= low && value <= high;
}

// M of the current axis lying at `position` across it.
void axesPlace(GRAPHSTATE& g, float position) {
  GraphCurrentAxis& c = g.current;
  c.M = GRIP_IDENTITY;
  if (c.axis == 1) {
    c.M[kAxesM11] = 1;
    c.M[kAxesM22] = 1;
    c.M[kAxesM12] = 0;
    c.M[kAxesM21] = 0;
    c.M[kAxesM14] = g.page.lower[0];
    c.M[kAxesM24] = position;
  } else {
    c.M[kAxesM11] = 0;
    c.M[kAxesM22] = 0;
    c.M[kAxesM21] = 1;
    c.M[kAxesM12] = -1;
    c.M[kAxesM14] = position;
    c.M[kAxesM24] = g.page.lower[1];
  }
}

// The page edge on which the current axis lies on its side.
float axesEdge(const GRAPHSTATE& g) {
  const std::size_t other = g.current.axis == 1 ? 1 : 0;
  return g.current.side == 2 ? g.page.upper[other] : g.page.lower[other];
}

// Tick count from a float quotient, within 0..kAxesMaxTicks.
int axesTickCount(float count) {
  if (!(count > 0)) return 0;
  if (count >= static_cast<float>(kAxesMaxTicks)) return kAxesMaxTicks;
  return static_cast<int>(count);
}

// NIGLAB's rounding of one limit: down (lower) or up, a value within 1e-5 of
// its truncation toward zero taken as that whole number.
float axesWholeLimit(float value, bool up) {
  const float whole = std::trunc(value);
  if (std::fabs(value - whole) <= 1.0e-5F) return whole;
  return up ? std::ceil(value) : std::floor(value);
}

// DEFAXX and DEFAXA: the limits of the table's values, rounded by NIGLAB
// (decade) or NICLAB (linear).
void axesFromTable(std::span<const float> table, int n, int k, bool decade) {
  if (!axesArgumentInRange(2, std::abs(n), 1, GRAPH_MAX_POINTS)) return;
  if (!axesArgumentInRange(3, k, 1, GRAPH_AXES)) return;
  float min = 0;
  float max = 0;
  MIMATB(table, std::abs(n), 1, min, max);
  float lo = 0;
  float hi = 0;
  float step = 1;
  if (decade) {
    NIGLAB(min, max, lo, hi);
  } else {
    NICLAB(min, max, 5, lo, hi, step);
  }
  if (!(lo < hi) || !(step > 0)) return;  // reported by NIGLAB or NICLAB
  GRAPHSTATE& g = graphState();
  const std::size_t a = axesAt(k);
  g.axes.lower[a] = n > 0 ? lo : hi;
  g.axes.upper[a] = n > 0 ? hi : lo;
  g.axes.step[a] = n > 0 ? step : -step;
  g.axes.kind[a] = 0;
  AXDONE(k);
}

}  // namespace

float axesToPage(const GRAPHSTATE& g, int k, float value) {
  if (k == 3 || !g.axes.defined[axesAt(k)])
    return g.scales.T[axesScaleWord(k)] * value + g.scales.T[axesOffsetWord(k)];
  // page = s v + (page lower - lower s), taken from the lower limit: with
  // limits far from zero against their range (1e9 .. 1e9 + 1024) the offset
  // is large and its rounding would move the point by a visible amount.
  const std::size_t a = axesAt(k);
  return g.page.lower[a] + (value - g.axes.lower[a]) * g.scales.T[axesScaleWord(k)];
}

float axesToData(const GRAPHSTATE& g, int k, float page) {
  const std::size_t a = axesAt(k);
  return g.axes.lower[a] + (page - g.page.lower[a]) / g.scales.T[axesScaleWord(k)];
}

void DEFPAG(float lower, float upper, int k) {
  GRAENT(600);
  GRAPHSTATE& g = graphState();
  axesCloseSelection(g);
  if (!axesArgumentInRange(3, k, 1, GRAPH_AXES)) return GRAEXT();
  SETARG(2);
  if (!(lower < upper) || !std::isfinite(lower) || !std::isfinite(upper)) {
    ERRREP(kIllegalArea, 0);
    return GRAEXT();
  }
  g.page.lower[axesAt(k)] = lower;
  g.page.upper[axesAt(k)] = upper;
  g.page.changed[axesAt(k)] = true;
  g.scales.allScaled = false;
  g.current.axis = 0;
  GRAEXT();
}

void DEFAX(float lower, float upper, float step, int k) {
  GRAENT(601);
  GRAPHSTATE& g = graphState();
  if (!axesArgumentInRange(4, k, 1, GRAPH_AXES)) return GRAEXT();
  SETARG(2);
  // Limits that are not finite, or whose difference is not, give no scale.
  if (lower == upper || !std::isfinite(lower) || !std::isfinite(upper) || !std::isfinite(upper - lower)) {
    ERRREP(kIllegalArea, 0);
    return GRAEXT();
  }
  const std::size_t a = axesAt(k);
  g.axes.lower[a] = lower;
  g.axes.upper[a] = upper;
  SETARG(3);
  if ((upper > lower && !(step > 0)) || (lower > upper && !(step < 0)) || !std::isfinite(step)) {
    ERRREP(kIllegalArea, 0);
    return GRAEXT();
  }
  g.axes.step[a] = step;
  g.axes.kind[a] = 0;
  AXDONE(k);
  GRAEXT();
}

void DEFAXX(std::span<const float> table, int n, int k) {
  GRAENT(671);
  axesFromTable(table, n, k, true);
  GRAEXT();
}

void DEFAXA(std::span<const float> table, int n, int k) {
  GRAENT(670);
  axesFromTable(table, n, k, false);
  GRAEXT();
}

void MIMATB(std::span<const float> table, int n, int stride, float& min, float& max) {
  GRAENT(640);
  const float U = graphState().undefinedValue;
  min = U;
  max = -U;
  if (!axesArgumentInRange(2, n, 1, GRAPH_MAX_POINTS)) return GRAEXT();
  for (long long i = 0, at = 0; i < n; ++i, at += stride) {
    // Only what the table holds is read; values beyond it count as missing.
    if (at < 0 || at >= static_cast<long long>(table.size())) continue;
    const float v = table[static_cast<std::size_t>(at)];
    if (!(v < U) || !std::isfinite(v)) continue;
    min = std::min(min, v);
    max = std::max(max, v);
  }
  GRAEXT();
}

void NIGLAB(float lo, float hi, float& lo2, float& hi2) {
  GRAENT(643);
  SETARG(1);
  if (!(lo < hi)) {
    ERRREP(kIllegalArgument, 0);
    return GRAEXT();
  }
  lo2 = axesWholeLimit(lo, false);
  hi2 = axesWholeLimit(hi, true);
  GRAEXT();
}

void NICLAB(float lo, float hi, int m, float& lo2, float& hi2, float& step) {
  GRAENT(642);
  SETARG(1);
  // In double: an interval of floats may be too wide or too narrow for its
  // tenth power to be a float, and the quotients are compared with
  // tolerances of a few units in the fifth digit.
  const double d0 = (static_cast<double>(hi) - static_cast<double>(lo));
  if (!(lo < hi) || !std::isfinite(d0)) {
    ERRREP(kIllegalArgument, 0);
    return GRAEXT();
  }
  if (!axesArgumentInRange(3, m, 1, 1000)) return GRAEXT();
  const double d = d0 / m;
  double e = std::trunc(std::log10(d));
  if (d < 1) e -= 1;
  const double p = std::pow(10.0, e);
  const double r = d / p;
  const double s = r < 1.414214 ? p : r < 3.1622779 ? 2 * p : r < 7.0710678 ? 5 * p : 10 * p;
  double q = lo / s;
  double k = std::trunc(q);
  if (q < 0) k -= 1;
  if (std::fabs(1 - q + k) < 2.0e-5) k += 1;
  lo2 = static_cast<float>(std::min(k * s, static_cast<double>(lo)));
  q = hi / s;
  k = std::trunc(q);
  if (!(q < -1)) k += 1;
  if (std::fabs(q + 1 - k) < 2.0e-5) k -= 1;
  hi2 = static_cast<float>(std::max(k * s, static_cast<double>(hi)));
  step = static_cast<float>(s);
  GRAEXT();
}

void AXSCAL() {
  GRAPHSTATE& g = graphState();
  if (g.scales.allScaled) return;
  for (int k = 1; k <= 2; ++k) {
    const std::size_t a = axesAt(k);
    if (!g.axes.defined[a]) {
      SETARG(0);
      ERRREP(kAxisMissing, k);
      return;
    }
    const float lower = g.axes.lower[a];
    const float upper = g.axes.upper[a];
    const float step = g.axes.step[a];
    if (g.axes.changed[a] || g.page.changed[a]) {
      g.axes.changed[a] = false;
      g.page.changed[a] = false;
      const float s = (g.page.upper[a] - g.page.lower[a]) / (upper - lower);
      g.scales.T[axesScaleWord(k)] = s;
      g.scales.pageStep[a] = step * s;
      g.scales.T[axesOffsetWord(k)] = g.page.lower[a] - lower * s;
    }
    const float s = g.scales.T[axesScaleWord(k)];
    const float q = lower / step;
    float f = lower;
    if (std::fabs(q) < 32000.0F) {
      float c = std::fabs(q) <= 1000.0F ? 0.9999F : 0.99F;
      if (q < 0) c -= 1.0F;
      f = step * std::trunc(q + c);
    }
    g.scales.firstTick[a] = f;
    g.scales.tickCount[a] = axesTickCount((upper - f) / step + 1.0001F);
    g.scales.firstTickOffset[a] = s * (f - lower);
  }
  g.scales.allScaled = true;
}

void PLOPAG(float x, float y, float& px, float& py) {
  GRAENT(650);
  const GRAPHSTATE& g = graphState();
  if (!g.scales.allScaled) AXSCAL();
  px = axesToPage(g, 1, x);
  py = axesToPage(g, 2, y);
  GRAEXT();
}

float TABVAL(int k, std::span<const float> table, int i) {
  GRAPHSTATE& g = graphState();
  const float U = g.undefinedValue;
  float value = U;
  if (i >= 1 && static_cast<std::size_t>(i) <= table.size()) value = table[static_cast<std::size_t>(i - 1)];
  if (!std::isfinite(value)) value = U;
  if (k < 1 || k > 3) return value;
  g.tables.lastValue[axesAt(k)] = value;
  const int a = g.tables.axis[axesAt(k)];
  if (!(value < U) || a < 1 || a > 3) return value;
  return axesToPage(g, a, value);
}

void MMLENG(std::string_view key, float& xmm, float& ymm) {
  GRAENT(699);
  constexpr std::array<std::string_view, 4> keys = {"PLO", "PAG", "WIN", "NDC"};
  const int which = KEYMAT(keys, 4, key);
  if (which == 0) {
    SETARG(1);
    ERRREP(kAxisIllegalOption, -1);
    return GRAEXT();
  }
  std::array<int, 1> none{};
  std::array<float, 4> device{};
  DATDEV(none, 0, device, 4);
  const float D = device[3];
  float lx = 1;
  float ly = 1;
  if (which == 1 || which == 2) {
    float cx = 1;
    float cy = 1;
    if (which == 1) {
      float x0 = 0;
      float y0 = 0;
      PLOPAG(1, 1, cx, cy);
      PLOPAG(0, 0, x0, y0);
      cx -= x0;
      cy -= y0;
    }
    std::array<std::array<float, 3>, 3> ndc{};
    const std::array<std::array<float, 2>, 3> page = {{{0, 0}, {cx, 0}, {0, cy}}};
    for (std::size_t p = 0; p < 3; ++p) {
      float wx = 0;
      float wy = 0;
      float wz = 0;
      USRWIN(page[p][0], page[p][1], 0, wx, wy, wz);
      WINNDC(wx, wy, wz, ndc[p][0], ndc[p][1], ndc[p][2]);
    }
    lx = std::hypot(ndc[1][0] - ndc[0][0], ndc[1][1] - ndc[0][1]);
    ly = std::hypot(ndc[2][0] - ndc[0][0], ndc[2][1] - ndc[0][1]);
  } else if (which == 3) {
    std::array<float, 3> n0{};
    std::array<float, 3> n1{};
    WINNDC(0, 0, 0, n0[0], n0[1], n0[2]);
    WINNDC(1, 1, 0, n1[0], n1[1], n1[2]);
    lx = n1[0] - n0[0];
    ly = n1[1] - n0[1];
  }
  const auto perMillimetre = [D](float l) {
    const float value = 0.001F / D / l;
    return l == 0 || !std::isfinite(value) ? 1.0e6F : value;
  };
  xmm = perMillimetre(lx);
  ymm = perMillimetre(ly);
  GRAEXT();
}

void SELAX(int n) {
  GRAENT(603);
  GRAPHSTATE& g = graphState();
  axesCloseSelection(g);
  SETARG(1);
  const int a = std::abs(n);
  if (a < 1 || a > 2) {
    ERRREP(kIllegalArgument, n);
    g.current.axis = 0;
    return GRAEXT();
  }
  GraphCurrentAxis& c = g.current;
  c.axis = a;
  c.side = n > 0 ? 1 : 2;
  if (a == 1) {
    c.outwardSign = c.side == 1 ? -1.0F : 1.0F;
  } else {
    c.outwardSign = c.side == 1 ? 1.0F : -1.0F;
  }
  c.offset = g.sides.savedOffset[axesAt(a)][axesAt(c.side)];
  axesPlace(g, axesEdge(g));
  const std::size_t i = axesAt(a);
  c.lower = g.axes.lower[i];
  c.upper = g.axes.upper[i];
  c.step = g.axes.step[i];
  c.firstTick = g.scales.firstTick[i];
  c.firstTickOffset = g.scales.firstTickOffset[i];
  c.pageStep = g.scales.pageStep[i];
  c.tickCount = g.scales.tickCount[i];
  c.pageLength = g.page.upper[i] - g.page.lower[i];
  g.labelDirection = 1;
  GRAEXT();
}

void AXIS(int mode, int n) {
  GRAENT(610);
  GRAPHSTATE& g = graphState();
  if (!g.scales.allScaled) AXSCAL();
  if (!axesArgumentInRange(1, mode, -3, 3)) return GRAEXT();
  int m = std::abs(mode);
  if (m == 3) m = 0;
  SELAX(n);
  GraphCurrentAxis& c = g.current;
  if (c.axis == 0) return GRAEXT();
  float position = axesEdge(g);
  if (m == 0) {
    float x = 0;
    float y = 0;
    float z = 0;
    DATUSR(x, y, z);
    position = c.axis == 1 ? y : x;
    c.side = 0;
    c.offset = 0;
  } else if (m == 2 && !g.sides.drawn[axesAt(c.axis)][axesAt(c.side)]) {
    SETARG(1);
    ERRREP(kNoPreviousAxis, 2);
    m = 1;
  }
  if (m == 1) {
    g.sides.drawn[axesAt(c.axis)][axesAt(c.side)] = true;
    g.sides.savedOffset[axesAt(c.axis)][axesAt(c.side)] = 0;
    c.offset = 0;
  }
  axesPlace(g, position);
  if (mode >= 0) AXDRAW();
  GRAEXT();
}

void AXANOT(std::string_view key, int k) {
  GRAENT(605);
  if (!axesArgumentInRange(2, k, 1, GRAPH_AXES)) return GRAEXT();
  constexpr std::array<std::string_view, 5> keys = {"BOT", "LAS", "FIR", "NON", "CEN"};
  const int which = KEYMAT(keys, 5, key);
  if (which == 0) {
    SETARG(1);
    ERRREP(kAxisIllegalOption, -1);
    return GRAEXT();
  }
  graphState().annotation.mode[axesAt(k)] = which - 1;
  GRAEXT();
}

void AXDONE(int k) {
  GRAPHSTATE& g = graphState();
  g.axes.defined[axesAt(k)] = true;
  g.axes.changed[axesAt(k)] = true;
  g.scales.allScaled = false;
  axesCloseSelection(g);
  g.current.axis = 0;
  LINE(0.5F, 1.0F, 0);
}

void AXDRAW() {
  GRAPHSTATE& g = graphState();
  std::array<int, 1> none{};
  DATCHR(none, 0, g.textCopy, 10);
  GraphCurrentAxis& c = g.current;
  const float t = c.outwardSign * g.textCopy[GRAPH_TEXT_HEIGHT] * 0.5F;
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;
  axesLocalToPage(0, c.offset, x0, y0);
  axesLocalToPage(c.pageLength, c.offset, x1, y1);
  axesSegment(x0, y0, x1, y1, g.axisLineType);
  for (int i = 1; i <= std::min(c.tickCount, kAxesMaxTicks); ++i) {
    const float u = c.firstTickOffset + static_cast<float>(i - 1) * c.pageStep;
    axesLocalToPage(u, c.offset, x0, y0);
    axesLocalToPage(u, c.offset + t, x1, y1);
    axesSegment(x0, y0, x1, y1, g.axisLineType);
  }
  c.offset += t;
}

void axesLocalToPage(float u, float v, float& x, float& y) {
  const GripMatrix& M = graphState().current.M;
  x = M[kAxesM11] * u + M[kAxesM12] * v + M[kAxesM14];
  y = M[kAxesM21] * u + M[kAxesM22] * v + M[kAxesM24];
}

void axesSegment(float x0, float y0, float x1, float y1, int lineType) {
  LINE(x0, y0, 0);
  LINE(x1, y1, lineType);
}

}  // namespace kestra
