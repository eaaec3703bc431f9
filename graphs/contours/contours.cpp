// Contour graphs: the levels chosen, the lines traced and drawn over the page
// area of axes 1 and 2, and their level labels set in gaps of the lines.
#include "graphs/contours/contours.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/core/grip_errors.hpp"
#include "graphics/core/inquiries.hpp"
#include "graphics/fill/colour_table.hpp"
#include "graphics/fill/polygons.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/text/text_output.hpp"
#include "graphs/axes/labels.hpp"
#include "graphs/curves/curves.hpp"
#include "graphs/frame/blanking.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/frame/graph_state.hpp"
#include "graphs/frame/surface_entry.hpp"

namespace kestra {

namespace {

constexpr int kUndefinedArithmetic = 152;  // error 15, severity 2: undefined arithmetic
constexpr int kWorkArrayTooSmall = 712;    // error 71, severity 2: work array too small
constexpr int kIllegalSubarea = 732;       // error 73, severity 2: illegal subarea

constexpr int kConRoutine = 740;
constexpr int kConMaxDimension = 1000;
// A number that needs more than this many positions is replaced by as many stars in conLabelText.
constexpr int kConLabelField = 20;  // characters of a label's number text
constexpr int kConSolidInterior = 2;

// The text of one level's label and the width of its box.
struct ConLabel {
  std::string text;
  float width = 0;
};

// Everything the labels of one call need.
struct ConLabelling {
  // False when the label format is 0. CONTRC then leaves the sizes, area and colour below at their
  // defaults and builds no label texts, so nothing but the settings may be read.
  bool on = false;
  SurfaceContourSettings settings;
  float charHeight = 0;
  float justifyV = 0;
  float boxHeight = 0;
  float margin = 0;             // the box's distance from the edges of the page area
  std::array<float, 4> area{};  // page x lower, x upper, y lower, y upper
  int colour = 1;               // the current colour, restored after each label
};

// The format of a label's number: mode, width, decimals.
struct ConFormat {
  int mode = 1;
  int width = 1;
  int decimals = 0;
};

// NICFMT picks the mode, width and decimals for this one value, so two levels may get different
// formats.
ConFormat conOwnFormat(float value) {
  ConFormat f;
  NICFMT(0.0F, 0.0F, value, f.mode, f.width, f.decimals);
  return f;
}

// NUMTXT sets first to where the number begins in the buffer and extent to its printed width. The
// box width is that extent plus the margin on both sides.
ConLabel conLabelText(float value, const ConFormat& format, float hMargin) {
  int first = 1;
  GraphLabelBuffer buffer{};
  float extent = 0;
  NUMTXT(value, format.mode, format.width, format.decimals, first, buffer, extent);
  // The text from its first used position; a number longer than the label's
  // field is stars.
  const int start = std::clamp(first, 1, GRAPH_LABEL_WIDTH);
  ConLabel label;
  if (GRAPH_LABEL_WIDTH - start + 1 > kConLabelField) {
    label.text.assign(kConLabelField, '*');
    int lines = 0;
    // The stars replace the number, so their own extent has to be measured in place of the one
    // NUMTXT gave.
    DATCXC(label.text, extent, lines);
  } else {
    label.text.assign(buffer.begin() + (start - 1), buffer.end());
  }
  label.width = extent + 2.0F * hMargin;
  return label;
}

// The labels of all levels, with the widths the width rule gives.
std::vector<ConLabel> conLabels(const std::vector<float>& levels, const SurfaceContourSettings& s,
                                float hMargin) {
  // Format -1: the widest that NICFMT gives over all levels.
  ConFormat widest{0, 0, 0};
  // Each of the three parts is maximised by itself, so the result need not be the format of any
  // single level: {1, 8, 0} and {2, 5, 3} give {2, 8, 3}.
  if (s.labelFormat == -1) {
    for (float c : levels) {
      const ConFormat f = conOwnFormat(c);
      widest.mode = std::max(widest.mode, f.mode);
      widest.width = std::max(widest.width, f.width);
      widest.decimals = std::max(widest.decimals, f.decimals);
    }
  }
  // A positive label format is a fixed field width, and the decimals choose the mode: format 8
  // with 2 decimals gives {2, 8, 2}, with -1 decimals {1, 8, 0}. Format -1 shares the widest
  // format, and other values let each number choose its own.
  auto formatOf = [&](float value) {
    if (s.labelFormat > 0)
      return ConFormat{s.labelDecimals < 0 ? 1 : 2, s.labelFormat, std::max(s.labelDecimals, 0)};
    if (s.labelFormat == -1) return widest;
    return conOwnFormat(value);
  };
  std::vector<ConLabel> labels;
  labels.reserve(levels.size());
  for (float c : levels) labels.push_back(conLabelText(c, formatOf(c), hMargin));
  // Stays negative when no common width applies, which includes rule 1 with no levels; the labels
  // then keep their own widths. Rule 1 takes the widest label, rule 2 the width that the reference
  // value's label would have.
  float common = -1.0F;
  if (s.labelWidthRule == 1) {
    for (const ConLabel& l : labels) common = std::max(common, l.width);
  } else if (s.labelWidthRule == 2) {
    common = conLabelText(s.referenceValue, formatOf(s.referenceValue), hMargin).width;
  }
  if (common >= 0.0F) {
    for (ConLabel& l : labels) l.width = common;
  }
  return labels;
}

// The four corners of a label box of the given width centred on (cx, cy)
// and turned by angle.
void conBox(const ConLabelling& lab, float cx, float cy, float angle, float width, std::array<float, 4>& bx,
            std::array<float, 4>& by) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float hu = 0.5F * width;
  const float hv = 0.5F * lab.boxHeight;
  // The corners go round the box from its lower left in the label's own axes, u along the text and
  // v across it. conDrawLabel frames the box by following this order.
  const std::array<float, 4> u{-hu, hu, hu, -hu};
  const std::array<float, 4> v{-hv, -hv, hv, hv};
  for (std::size_t k = 0; k < 4; ++k) {
    bx[k] = cx + u[k] * c - v[k] * s;
    by[k] = cy + u[k] * s + v[k] * c;
  }
}

// The angle of a label on the chord from (x0, y0) to (x1, y1): never upside
// down.
float conAngle(float x0, float y0, float x1, float y1) {
  float angle = std::atan2(y1 - y0, x1 - x0);
  // Half a turn is added for chords running left, so the text still reads left to right: direction
  // (-1, -1) gives -135 + 180 = 45 degrees. A vertical chord is left at plus or minus 90 degrees.
  if (x1 - x0 < 0.0F) angle += std::numbers::pi_v<float>;
  return angle;
}

// A box is free when all four corners keep the margin from the page area's edges and BLACHK,
// called with 0 as its last argument, returns 1. conDrawLabel passes 1 there to add the box
// instead.
bool conBoxFree(const ConLabelling& lab, const std::array<float, 4>& bx, const std::array<float, 4>& by) {
  for (std::size_t k = 0; k < 4; ++k) {
    // Written as a negated test so that a NaN corner also counts as outside.
    if (!(bx[k] >= lab.area[0] + lab.margin && bx[k] <= lab.area[1] - lab.margin &&
          by[k] >= lab.area[2] + lab.margin && by[k] <= lab.area[3] - lab.margin)) {
      return false;
    }
  }
  return BLACHK(bx, by, 4, 0) == 1;
}

// Fills and frames the box, writes the level's text in it along the chord,
// and adds the box to the blanking areas when asked.
void conDrawLabel(const ConLabelling& lab, const ConLabel& label, float cx, float cy, float angle,
                  const std::array<float, 4>& bx, const std::array<float, 4>& by) {
  const SurfaceContourSettings& s = lab.settings;
  int colour = lab.colour;
  // Changes the colour only when it differs from the one last set here, so the closing call with
  // lab.colour restores the caller's colour at no cost if nothing changed it.
  auto useColour = [&](int index) {
    if (index != colour) {
      COTIND(index);
      colour = index;
    }
  };
  // -2 means no fill. Another negative value is an interior style with its sign turned, drawn in
  // the current colour, so -3 fills with interior 3; 0 or above is a colour index filled solid.
  if (s.labelFillColour != -2) {
    if (s.labelFillColour < 0) {
      POLY(bx, by, 4, -s.labelFillColour);
    } else {
      useColour(s.labelFillColour);
      POLY(bx, by, 4, kConSolidInterior);
    }
  }
  if (s.labelFrameColour != -2) {
    useColour(s.labelFrameColour >= 0 ? s.labelFrameColour : lab.colour);
    GRLINE(bx[0], by[0], 0);
    // Index 4 wraps to corner 0 and closes the frame.
    for (std::size_t k = 1; k <= 4; ++k) GRLINE(bx[k % 4], by[k % 4], s.labelFrameLineType);
  }
  int text = s.labelTextColour == -1 ? lab.colour : s.labelTextColour;
  // Text in the colour of a solid fill would vanish in it, so the next colour index is used.
  if (s.labelFillColour >= 0 && text == s.labelFillColour) ++text;
  useColour(text);
  // The text's middle on the box's middle, whatever its vertical
  // justification.
  const float shift = (lab.justifyV - 0.5F) * lab.charHeight;
  CROTA(angle);
  LINE(cx - shift * std::sin(angle), cy + shift * std::cos(angle), 0);
  CHARC(label.text);
  if (s.blankLabelBoxes) BLACHK(bx, by, 4, 1);
  useColour(lab.colour);
}

// Draws one line in the line type (only its labels when the type is 0 or
// below), labelled in gaps when labels are on.
void conDrawLine(std::span<float> x, std::span<float> y, std::span<float> length, int n, ContourRun kind,
                 const ConLabelling& lab, const ConLabel* label, int lineType) {
  // A piece may be the short remainder of a longer line, so it is drawn from two points on, while
  // a whole line needs at least three. A remainder of one point has nothing to draw.
  if (n < 2 || (n <= 2 && kind != ContourRun::Piece)) return;
  auto moveTo = [&](float px, float py) {
    if (lineType > 0) GRLINE(px, py, 0);
  };
  auto drawTo = [&](float px, float py) {
    if (lineType > 0) GRLINE(px, py, lineType);
  };
  const auto at = [](std::span<float> v, int k) { return v[static_cast<std::size_t>(k)]; };
  // The running length goes into the third point array of the work area. It never decreases, which
  // the search in contourLabelPlace relies on.
  length[0] = 0.0F;
  for (int k = 1; k < n; ++k) {
    length[static_cast<std::size_t>(k)] =
        at(length, k - 1) + std::hypot(at(x, k) - at(x, k - 1), at(y, k) - at(y, k - 1));
  }
  moveTo(x[0], y[0]);
  int next = 1;
  if (lab.on && label != nullptr) {
    const SurfaceContourSettings& s = lab.settings;
    const float total = at(length, n - 1);
    const float w = label->width;
    // A negative position or spacing is a fraction of the line's length: -0.25 on a line of length
    // 8 means 2.
    const float firstAt = s.firstLabelPosition >= 0.0F ? s.firstLabelPosition : -s.firstLabelPosition * total;
    const float spacing = s.labelSpacing >= 0.0F ? s.labelSpacing : -s.labelSpacing * total;
    // A line too short for its first label at the first-label position gets
    // it in its middle.
    float threshold = firstAt - 0.5F * w;
    // With length 10, label width 4 and first position 9 the gap would run from 7 to 11, so it is
    // moved to 3 to 7. If the label is wider than the line this turns negative, is raised to 0 in
    // the call below, and no place is found.
    if (threshold + w > total) threshold = 0.5F * (total - w);
    int firstIndex = 0;
    for (;;) {
      std::array<float, 4> bx{};
      std::array<float, 4> by{};
      float angle = 0;
      // The accept function leaves the angle and corners of the last place it tested in the outer
      // variables. An accepted place is returned at once, so they belong to it when conDrawLabel
      // uses them.
      const ContourLabelPlace place = contourLabelPlace(
          x, y, length, n, firstIndex, std::max(threshold, 0.0F), w, [&](const ContourLabelPlace& p) {
            const float x0 = at(x, p.from);
            const float y0 = at(y, p.from);
            angle = conAngle(x0, y0, p.endX, p.endY);
            conBox(lab, 0.5F * (x0 + p.endX), 0.5F * (y0 + p.endY), angle, w, bx, by);
            return conBoxFree(lab, bx, by);
          });
      if (place.from < 0) break;
      // The line is drawn up to the gap's first point, then taken up again at its far end, which
      // usually lies inside a segment; next is therefore the point that ends that segment.
      for (; next <= place.from; ++next) drawTo(at(x, next), at(y, next));
      conDrawLabel(lab, *label, 0.5F * (at(x, place.from) + place.endX),
                   0.5F * (at(y, place.from) + place.endY), angle, bx, by);
      moveTo(place.endX, place.endY);
      next = place.segment + 1;
      // A closed ring gets one label at most.
      if (kind == ContourRun::Closed) break;
      // Spacing is measured from the end of this gap to the middle of the next label, hence the
      // half width taken off.
      threshold = place.endLength + spacing - 0.5F * w;
      // The index always moves past the last gap, so the loop ends even with zero spacing.
      firstIndex = place.segment + 1;
    }
  }
  for (; next < n; ++next) drawTo(at(x, next), at(y, next));
}

}  // namespace

// Tries each point from firstIndex on, at or beyond the threshold length, as the start of a gap at
// least width long. The first one that is nearly straight and passes accept wins; otherwise a
// default place is returned, whose negative from tells conDrawLine to stop.
ContourLabelPlace contourLabelPlace(std::span<const float> x, std::span<const float> y,
                                    std::span<const float> length, int n, int firstIndex, float threshold,
                                    float width,
                                    const std::function<bool(const ContourLabelPlace&)>& accept) {
  const auto at = [](std::span<const float> v, int k) { return v[static_cast<std::size_t>(k)]; };
  if (n < 2) return {};
  const float total = at(length, n - 1);
  for (int c = std::max(firstIndex, 0); c < n - 1; ++c) {
    if (at(length, c) < threshold) continue;
    const float target = at(length, c) + width;
    // Later points only start further along, so none of them could fit either.
    if (target > total) break;
    ContourLabelPlace place;
    for (int m = c; m < n - 1 && place.segment < 0; ++m) {
      if (at(length, m + 1) < target) continue;
      const float segment = at(length, m + 1) - at(length, m);
      // The gap's end is rounded up to a fifth of the segment: between lengths 4 and 5 with target
      // 4.5, the steps 4.2 and 4.4 fall short and 4.6 is taken. The fifth step is taken even if
      // rounding leaves it just below the target.
      for (int q = 1; q <= 5; ++q) {
        const float t = static_cast<float>(q) / 5.0F;
        const float reached = at(length, m) + t * segment;
        if (reached < target && q < 5) continue;
        place.segment = m;
        place.endX = at(x, m) + t * (at(x, m + 1) - at(x, m));
        place.endY = at(y, m) + t * (at(y, m + 1) - at(y, m));
        place.endLength = reached;
        break;
      }
    }
    if (place.segment < 0) break;
    // Set before accept is called, because accept reads the start point through it.
    place.from = c;
    const float chord = std::hypot(place.endX - at(x, c), place.endY - at(y, c));
    // The chord must be at least 95 percent of the length along the line, so a gap of length 10
    // needs a chord of 9.5. accept comes last and sees only places that pass this.
    if (chord >= 0.95F * (place.endLength - at(length, c)) && accept(place)) return place;
  }
  return {};
}

void PLOCON(std::span<const float> z, int nx, int ny, float first, float last, float step, int lineType,
            std::span<float> work, int nwork) {
  SURENT(kConRoutine);
  // The last argument makes CONLEV lay the matrix over the whole page area. CONLEV also returns
  // here after reporting an error, so GRAEXT follows SURENT in either case.
  CONLEV(z, nx, ny, first, last, step, lineType, work, nwork, true);
  GRAEXT();
}

// SETARG gives the number of the argument that a following error refers to, so it has to be set
// before each check. With pageGrid false the grid position and spacing already in the surface
// state are used.
void CONLEV(std::span<const float> z, int nx, int ny, float first, float last, float step, int lineType,
            std::span<float> work, int nwork, bool pageGrid) {
  SETARG(2);
  nx = CHKIAR(nx, 1, kConMaxDimension);
  SETARG(3);
  ny = CHKIAR(ny, 1, kConMaxDimension);
  if (nx == 1 || ny == 1) {
    // One row or column of values has no cells to trace.
    SETARG(nx == 1 ? 2 : 3);
    ERRREP(kIllegalSubarea, 1);
    return;
  }
  if (z.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny)) {
    SETARG(1);
    ERRREP(kWorkArrayTooSmall, static_cast<int>(std::min<std::size_t>(z.size(), 2147483647)));
    return;
  }
  SETARG(6);
  SurfaceContourSettings& settings = surState().contours;
  settings.firstLevel = first;
  settings.lastLevel = last;
  settings.levelStep = step;
  // Levels 0 to 999 in steps of 1 give 999 and pass, 0 to 1000 gives 1000 and is refused. This
  // agrees with the limit of 1000 levels in contourLevels.
  if (last < first || std::trunc((last - first) / step) >= 1000.0F) {
    ERRREP(kUndefinedArithmetic, 1000);
    return;
  }
  SETARG(9);
  // Keeps nwork within the span, so that work.first(nwork) below is valid; a negative nwork is
  // caught by the point room test.
  if (static_cast<std::size_t>(std::max(nwork, 0)) > work.size()) {
    ERRREP(kWorkArrayTooSmall, static_cast<int>(std::min<std::size_t>(work.size(), 2147483647)));
    return;
  }
  // For 50 x 50 values and 1000 words the map takes 157 and the signs 64, which leaves (1000 - 222
  // + 1) / 3 = 259 points for each line array.
  const ContourWorkLayout layout = contourWorkLayout(nx, ny, nwork);
  if (layout.pointRoom < 4) {
    ERRREP(kWorkArrayTooSmall, nwork);
    return;
  }
  const GRAPHSTATE& g = graphState();
  SurfaceMatrix& m = surState().matrix;
  if (pageGrid) {
    m.nx = nx;
    m.xMinimum = g.page.lower[0];
    m.xMaximum = g.page.upper[0];
    m.yMinimum = g.page.lower[1];
    m.yMaximum = g.page.upper[1];
    // Two grid points span one cell, hence the divisor of nx - 1; the early return for a single
    // row or column keeps it from being 0.
    m.dx = (m.xMaximum - m.xMinimum) / static_cast<float>(nx - 1);
    m.dy = (m.yMaximum - m.yMinimum) / static_cast<float>(ny - 1);
    m.dxReciprocal = m.dx != 0.0F ? 1.0F / m.dx : 0.0F;
    m.dyReciprocal = m.dy != 0.0F ? 1.0F / m.dy : 0.0F;
    m.firstRow = 1;
    m.lastRow = nx;
    m.firstColumn = 1;
    m.lastColumn = ny;
    m.rows = nx;
    m.columns = ny;
  }
  ContourField field;
  field.z = z.first(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
  field.nx = nx;
  field.ny = ny;
  field.undefined = g.undefinedValue;
  field.x0 = m.xMinimum;
  field.y0 = m.yMinimum;
  field.dx = m.dx;
  field.dy = m.dy;
  CONTRC(field, first, last, step, layout, work.first(static_cast<std::size_t>(nwork)), lineType);
}

// Expects a layout computed for this matrix and work array, since the point arrays are cut from
// the work array without another check.
void CONTRC(const ContourField& field, float first, float last, float step, const ContourWorkLayout& layout,
            std::span<float> work, int lineType) {
  const GRAPHSTATE& g = graphState();
  LINE3(g.page.lower[0], g.page.lower[1], 0.0F, 0);
  const ContourBlocks blocks = contourBlocks(field, layout);
  if (!blocks.hasValues) return;
  const double range = static_cast<double>(blocks.zmax) - static_cast<double>(blocks.zmin);
  // A matrix of one constant value has no crossings and would give a tolerance of 0. The other two
  // tests leave when the values lie wholly outside the levels asked for.
  if (range * 1.1 <= 0.0 || blocks.zmax < first || blocks.zmin > last) return;
  // Scales with the data: a range of 100 gives 0.022.
  const double tolerance = 0.0002 * 1.1 * range;
  const std::vector<float> levels = contourLevels(first, last, step, blocks.zmin, blocks.zmax);

  ConLabelling lab;
  lab.settings = surState().contours;
  lab.on = lab.settings.labelFormat != 0;
  std::array<float, 10> text{};
  std::vector<ConLabel> labels;
  if (lab.on) {
    std::array<int, 4> ints{};
    DATCHR(ints, 0, text, 10);
    // Label text is centred along the chord, with the vertical justification kept. The values read
    // by DATCHR just before are what the end of this function restores.
    CJUST(0.5F, text[9]);
    const float charWidth = text[0];
    lab.charHeight = text[1];
    lab.justifyV = text[9];
    const float hMargin = lab.settings.labelMargins[0] * charWidth;
    // Both margins are multiples of the character width, the vertical one too: width 0.2, height
    // 0.3 and factor 0.5 give a box height of 0.5.
    const float vMargin = lab.settings.labelMargins[1] * charWidth;
    lab.boxHeight = lab.charHeight + 2.0F * vMargin;
    lab.margin = std::max(hMargin, vMargin);
    lab.area = {g.page.lower[0], g.page.upper[0], g.page.lower[1], g.page.upper[1]};
    std::array<int, 5> attributes{};
    std::array<float, 2> reals{};
    DATATR(attributes, 5, reals, 0);
    lab.colour = attributes[4];
    labels = conLabels(levels, lab.settings, hMargin);
  }

  // The tracer fills only the x and y arrays, so this third one is free for conDrawLine while a
  // line is being handed over.
  const std::span<float> length = work.subspan(static_cast<std::size_t>(layout.xStart + 2 * layout.pointRoom),
                                               static_cast<std::size_t>(layout.pointRoom));
  int overflows = 0;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    // Labels were built in the order of the levels, so the same index serves both.
    const ConLabel* label = lab.on ? &labels[k] : nullptr;
    overflows += contourTraceLevel(field, blocks, layout, work, levels[k], tolerance,
                                   [&](std::span<float> x, std::span<float> y, int n, ContourRun kind) {
                                     conDrawLine(x, y, length, n, kind, lab, label, lineType);
                                   });
  }
  // Reported once after all levels, when the pieces are already drawn; the error carries the
  // number of points that one array holds.
  if (overflows > 0) {
    // A line longer than the point arrays was drawn in pieces.
    SETARG(9);
    ERRREP(kWorkArrayTooSmall, layout.pointRoom);
  }
  if (lab.on) {
    CROTA(text[7]);
    CJUST(text[8], text[9]);
  }
  if (lineType > 0) GRLINE(0.0F, 0.0F, -1);
}

}  // namespace kestra
