// Bar charts and their legend boxes: the boxes of each position placed along
// the axis, hatched or filled through hatching.cpp, and outlined.
#include "graphs/charts/bars.hpp"

#include <algorithm>
#include <array>

#include "graphics/core/grip_errors.hpp"
#include "graphics/core/inquiries.hpp"
#include "graphics/fill/polygons.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/text/text_output.hpp"
#include "graphs/axes/axes.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/frame/graph_state.hpp"

namespace kestra {

namespace {

constexpr int kPlobarRoutine = 626;
constexpr int kHacbarRoutine = 627;
constexpr int kBarlegRoutine = 632;
constexpr int kFillegRoutine = 635;
constexpr int kFilbarRoutine = 682;
constexpr int kBarMaxFillCode = 8191;
constexpr float kBarDegree = 0.017453292F;

// The largest count of bars: 100, and no more than every table holds, so
// that a count beyond a table is refused rather than read past its end.
int barRoom(std::span<const float> positions, std::span<const float> starts, std::span<const float> ends) {
  return static_cast<int>(
      std::min({std::size_t{GRAPH_MAX_BARS}, positions.size(), starts.size(), ends.size()}));
}

// The text angle and justification of a legend entry: level and left-bottom
// during the entry, as they were afterwards.
class BarLegendText {
 public:
  BarLegendText() {
    std::array<int, 4> ints{};
    DATCHR(ints, 0, reals_, 10);
    if (reals_[GRAPH_TEXT_ANGLE] != 0.0F) CROTA(0.0F);
    if (reals_[GRAPH_TEXT_JUSTIFY_H] != 0.0F || reals_[GRAPH_TEXT_JUSTIFY_V] != 0.0F) CJUST(0.0F, 0.0F);
  }
  ~BarLegendText() {
    if (reals_[GRAPH_TEXT_ANGLE] != 0.0F) CROTA(reals_[GRAPH_TEXT_ANGLE]);
    if (reals_[GRAPH_TEXT_JUSTIFY_H] != 0.0F || reals_[GRAPH_TEXT_JUSTIFY_V] != 0.0F) {
      CJUST(reals_[GRAPH_TEXT_JUSTIFY_H], reals_[GRAPH_TEXT_JUSTIFY_V]);
    }
  }
  BarLegendText(const BarLegendText&) = delete;
  BarLegendText& operator=(const BarLegendText&) = delete;

  float width() const { return reals_[GRAPH_TEXT_WIDTH]; }
  float height() const { return reals_[GRAPH_TEXT_HEIGHT]; }

 private:
  std::array<float, 10> reals_{};
};

// One legend entry: the box s wide and s / 2 high right of the current
// position, drawn by DRAWBOX(x, y, s) which answers the outline mode, then
// the text and the move to the next entry's line.
template <typename DrawBox>
void barLegendEntry(float size, std::string_view text, DrawBox drawBox) {
  const BarLegendText attributes;
  const float s = size < 0.001F ? 2 * attributes.width() : size;
  float x = 0;
  float y = 0;
  float z = 0;
  DATUSR(x, y, z);
  const float xl = x + s / 2;
  const int mode = drawBox(xl, y, s);
  BAROUT(xl, y, s, s / 2, mode);
  LINE(x + 2 * s, y, 0);
  CHARC(text);
  float extent = 0;
  int lines = 1;
  DATCXC(text, extent, lines);
  LINE(x, y - (static_cast<float>(lines) + 0.5F) * attributes.height(), 0);
}

// The four corners of a legend box from its lower left corner.
struct BarBox {
  std::array<float, 4> x;
  std::array<float, 4> y;
};

BarBox barLegendBox(float xl, float y, float s) {
  return {{xl, xl + s, xl + s, xl}, {y, y, y + s / 2, y + s / 2}};
}

}  // namespace

void BARDRW(std::span<const float> positions, std::span<const float> starts, std::span<const float> ends,
            int n, float width, float angle, int axis, int mode, FillHatchRoutine routine) {
  GRAPHSTATE& g = graphState();
  AXSCAL();
  const int a = axis == 2 ? 2 : 1;
  const float barWidth = width * g.scales.T[static_cast<std::size_t>(5 * (a - 1))];
  const float spacing = chartHatchSpacing();
  // Positions are scaled along the bar axis, starts and ends along the
  // other one.
  g.tables.axis = {a, 3 - a, 3 - a};
  n = std::min({n, static_cast<int>(positions.size()), static_cast<int>(starts.size()),
                static_cast<int>(ends.size())});
  const float undefined = g.undefinedValue;
  for (int i = 1; i <= n; ++i) {
    const float p = TABVAL(1, positions, i);
    const float s = TABVAL(2, starts, i);
    const float e = TABVAL(3, ends, i);
    if (!(p < undefined && s < undefined && e < undefined)) continue;
    const float low = p - barWidth / 2;
    const float high = p + barWidth / 2;
    std::array<float, 4> x{};
    std::array<float, 4> y{};
    float cx = 0;
    float cy = 0;
    if (a == 1) {
      x = {low, high, high, low};
      y = {e, e, s, s};
      cx = p;
      cy = (s + e) / 2;
    } else {
      x = {s, e, e, s};
      y = {high, high, low, low};
      cx = (s + e) / 2;
      cy = p;
    }
    if (mode != 0) routine(x, y, 4, {}, 0, cx, cy, spacing, angle, mode < 0 ? 1 : mode);
    if (a == 1) {
      BAROUT(low, s, barWidth, e - s, mode);
    } else {
      BAROUT(s, low, e - s, barWidth, mode);
    }
  }
  g.tables.axis = {1, 2, 3};
}

void BAROUT(float x0, float y0, float dx, float dy, int mode) {
  if (mode == 1) return;
  const int lineType = graphState().hatch.barOutlineLineType;
  LINE(x0 + dx, y0, 0);
  LINE(x0, y0, lineType);
  LINE(x0, y0 + dy, lineType);
  LINE(x0 + dx, y0 + dy, lineType);
  LINE(x0 + dx, y0, lineType);
}

void HACBAR(std::span<const float> positions, std::span<const float> starts, std::span<const float> ends,
            int n, float width, float angle, int axis) {
  GRAENT(kHacbarRoutine);
  SETARG(4);
  n = CHKIAR(n, 1, barRoom(positions, starts, ends));
  SETARG(7);
  axis = CHKIAR(axis, 1, 2);
  int mode = 0;
  float radians = 0;
  if (angle >= 0.0F) {
    mode = -1;
    radians = (axis == 2 ? angle + 90.0F : angle) * kBarDegree;
  }
  BARDRW(positions, starts, ends, n, width, radians, axis, mode, &HACPOL);
  GRAEXT();
}

void PLOBAR(std::span<const float> positions, std::span<const float> starts, std::span<const float> ends,
            int n, float width, int axis) {
  GRAENT(kPlobarRoutine);
  SETARG(4);
  n = CHKIAR(n, 1, barRoom(positions, starts, ends));
  SETARG(6);
  axis = CHKIAR(axis, 1, 2);
  HACBAR(positions, starts, ends, n, width, -1.0F, axis);
  GRAEXT();
}

void FILBAR(std::span<const float> positions, std::span<const float> starts, std::span<const float> ends,
            int n, float width, int fillCode, int axis) {
  GRAENT(kFilbarRoutine);
  SETARG(4);
  n = CHKIAR(n, 1, barRoom(positions, starts, ends));
  SETARG(6);
  fillCode = CHKIAR(fillCode, 1, kBarMaxFillCode);
  SETARG(7);
  axis = CHKIAR(axis, 1, 2);
  BARDRW(positions, starts, ends, n, width, 0.0F, axis, fillCode, &FILPOL);
  GRAEXT();
}

void BARLEG(float size, float angle, std::string_view text) {
  GRAENT(kBarlegRoutine);
  barLegendEntry(size, text, [angle](float xl, float y, float s) {
    if (angle < 0.0F) return 0;
    const BarBox box = barLegendBox(xl, y, s);
    HACPOL(box.x, box.y, 4, {}, 0, xl + s / 2, y + s / 4, chartHatchSpacing(), angle * 0.017453F, 1);
    return -1;
  });
  GRAEXT();
}

void FILLEG(float size, int fillCode, std::string_view text) {
  GRAENT(kFillegRoutine);
  SETARG(2);
  fillCode = CHKIAR(fillCode, 1, kBarMaxFillCode);
  barLegendEntry(size, text, [fillCode](float xl, float y, float s) {
    const BarBox box = barLegendBox(xl, y, s);
    POLY(box.x, box.y, 4, fillCode);
    return fillCode;
  });
  GRAEXT();
}

}  // namespace kestra
