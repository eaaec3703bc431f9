// DWDGRA, DWWAXE, DWWRNG.
#include "plots/graphs/graph_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/text/fixed_text.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/text/text_output.hpp"
#include "graphs/axes/axes.hpp"
#include "graphs/axes/grids.hpp"
#include "graphs/axes/labels.hpp"
#include "graphs/curves/curves.hpp"
#include "graphs/frame/graph_state.hpp"
#include "graphs/surface/axis3.hpp"
#include "graphs/surface/surface_view.hpp"
#include "numerics/machine_constants.hpp"
#include "plots/colours/colours.hpp"
#include "plots/curves/curve_drawing.hpp"
#include "plots/graph_data/code_tables.hpp"
#include "plots/graph_data/graph_support.hpp"
#include "plots/graph_data/value_store.hpp"
#include "plots/graphs/curve_access.hpp"
#include "plots/pies/pies.hpp"
#include "plots/state/state_check.hpp"
#include "plots/views/views.hpp"

namespace kestra {

namespace {

// Values read at a time when a curve's range is sought.
constexpr int kRangeBlock = 40;
// Character-size reductions before the plot area is given up.
constexpr int kMaxReductions = 10;
constexpr float kReduction = 0.8F;
// Legend positions.
enum LegendPlace { kNoLegend, kLegendRight, kLegendBelow };

char axisLetter(int k) { return static_cast<char>('X' + k); }

// A text as the drawing routines take it: blank-padded to WIDTH.
std::string padded(std::string_view text, int width) {
  std::string s(text.substr(0, std::min(text.size(), static_cast<std::size_t>(width))));
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

std::size_t at(int oneBased) { return static_cast<std::size_t>(oneBased - 1); }

// The graph's type from the kind of slot 1.
struct GraphType {
  bool threeD = false;
  bool field = false;
  bool pie = false;
  bool ordinary() const { return !field && !pie; }
};

GraphType graphType(const PictorGraphData& g) {
  GraphType t;
  if (g.GNCRV < 1) return t;
  const int kind = g.GCKIND[0];
  t.threeD = kind == PICTOR_SURFACE;
  t.field = kind == PICTOR_SURFACE || kind == PICTOR_CONTOUR;
  t.pie = kind == PICTOR_PIE2D;
  return t;
}

// Curves whose vectors cannot make a curve are dropped.
void checkCurveData(PictorGraphData& g, const GraphType& type) {
  for (int i = 1; i <= g.GNCRV; ++i) {
    const int curve = g.GCID[at(i)];
    const int nx = DWWVLN(pictorCurveVector(curve, PICTOR_VEC_X));
    if (nx == 0) {
      MSGPUT("The length of the X vector is 0");
    } else if (!type.pie && !type.field && DWWVLN(pictorCurveVector(curve, PICTOR_VEC_Y)) != nx) {
      MSGPUT("The length of the X and Y vector is not");
      MSGADDTXT(1, "the same");
    } else {
      continue;
    }
    pictorReportNotDrawn("Graph number", i, pictorCurveLegend(curve));
    g.GCDRAW[at(i)] = false;
  }
}

// The place of the layout worked out for one call.
struct Layout {
  float xl = 0, xr = 1, yb = 0, yt = 1;  // the display's window
  float cw = 0, ch = 0;                  // character width and height
  int nL = 0;                            // legend entries (with the title)
  float WL = 0, WP = 0, WM = 0;          // legend, plot-text and larger width
  std::vector<std::string> titles;       // centred within Lmax
  int Lmax = 0;
  LegendPlace place = kNoLegend;
  float left = 0, right = 0, bottom = 0, top = 0, xt = 0;
  float s = 1;  // the size factor the axes are drawn with
};

void measureCharacters(Layout& l) {
  const PictorGeometry& geo = pictorState().geometry;
  l.cw = geo.CHWID;
  l.ch = geo.CHHGT;
}

// The legend's entries and width (an ordinary 2-D graph only) and
// the plot texts' width (any graph but a pie).
void measureLegend(Layout& l, const PictorGraphData& g, const GraphType& type) {
  l.nL = 0;
  l.WL = l.WP = 0;
  if (type.pie) return;
  // The plot texts are drawn beside a field graph too: their box needs their
  // width there as well.
  const int texts = std::clamp(g.GNPLTX, 0, PICTOR_PLOT_TEXTS);
  for (int t = 0; t < texts; ++t) {
    l.WP = std::max(l.WP, static_cast<float>(STRLNB(g.GPLTXT[static_cast<std::size_t>(t)])) * l.cw);
  }
  if (type.field) return;
  const int title = STRLNB(g.GLGTIT);
  if (title > 0) {
    l.nL = 1;
    l.WL = static_cast<float>(title) * l.cw;
  }
  for (int i = 1; i <= g.GNCRV; ++i) {
    if (!g.GCDRAW[at(i)]) continue;
    const int length = static_cast<int>(pictorCurveLegend(g.GCID[at(i)]).size());
    if (length == 0) continue;
    ++l.nL;
    l.WL = std::max(l.WL, static_cast<float>(length + 4) * l.cw);
  }
}

// The non-blank titles, each centred within the longest's length.
void collectTitles(Layout& l) {
  for (const std::string& title : pictorState().label.GRTITL) {
    if (STRLNB(title) == 0) continue;
    l.titles.push_back(pictorField(title, PICTOR_TEXT_WIDTH));
    l.Lmax = std::max(l.Lmax, STRLNB(title));
  }
  for (std::string& title : l.titles) {
    title.resize(static_cast<std::size_t>(l.Lmax), ' ');
    STRADJUST(title, "Center");
  }
}

// The plot area, shrinking the characters until it fits. False
// after the failure message (the size factor put back).
bool fitPlotArea(Layout& l, const PictorGraphData& g, float s0) {
  const bool fixed = g.GADJST == 0;
  const int texts = std::clamp(g.GNPLTX, 0, PICTOR_PLOT_TEXTS);
  l.s = s0;
  for (int a = 0;; ++a) {
    measureCharacters(l);
    bool fits = false;
    l.left = l.xl + 2 * l.ch;
    if (fixed || STRLNB(g.GAXTIT[1]) > 0) l.left += 2 * l.ch;
    l.right = l.xr - 5 * l.cw;
    if (l.place == kLegendRight) l.right = fixed ? l.xr - 26 * l.cw : l.xr - 5 * l.cw - l.WM - 4 * l.cw;
    if (l.left < l.right) {
      DEFPAG(l.left, l.right, 1);
      l.top = l.yt - 2 * l.ch;
      if (!l.titles.empty()) l.top -= 1.25F * (static_cast<float>(l.titles.size()) + 1.5F) * l.ch;
      l.xt = fixed || STRLNB(g.GAXTIT[0]) > 0 ? l.ch : 0.0F;
      l.bottom = l.yb + 2 * l.ch + l.xt;
      if (l.place == kLegendBelow) {
        l.bottom += fixed ? 9 * l.ch : static_cast<float>(std::max(texts, l.nL) + 2) * l.ch;
      }
      if (l.bottom < l.top) {
        DEFPAG(l.bottom, l.top, 2);
        fits = true;
      }
    }
    if (fits) return true;
    if (a == 0) {
      MSGPUT("Viewport is too small -");
      MSGADDTXT(1, "adjusting character size.");
      MSGUSE(1);
    }
    if (a == kMaxReductions) {
      MSGPUT("Viewport is too small -");
      MSGADDTXT(1, "adjustment of character size failed.");
      MSGUSE(2);
      DWSCHS("ABSOLUTE", s0);
      return false;
    }
    l.s *= kReduction;
    DWSCHS("ABSOLUTE", l.s);
  }
}

// The range of one axis.
void defineAxis(const PictorGraphData& g, int k, const std::array<float, 2>& range, float step) {
  const auto a = static_cast<std::size_t>(k - 1);
  if (g.GAXFIX[a]) {
    DEFAX(range[0], range[1], step, k);
  } else if (g.GAXLOG[a]) {
    DEFAXX(range, 2, k);
  } else {
    DEFAXA(range, 2, k);
  }
}

// The "same point" refusal of a 3-D range of no width.
bool flatSurfaceRange(const std::array<float, 3>& width) {
  for (int k = 0; k < 3; ++k) {
    if (width[static_cast<std::size_t>(k)] != 0.0F) continue;
    MSGPUT("Upper and lower bound on the");
    MSGADDTXT(1, std::string(1, axisLetter(k)));
    MSGADDTXT(1, "axsis is the");
    MSGADDTXT(1, "same point. Surface plot is therefore not");
    MSGADDTXT(1, "possible");
    MSGUSE(1);
    return true;
  }
  return false;
}

// The titles, enlarged by a quarter.
void drawTitles(const Layout& l, bool pie) {
  if (l.titles.empty()) return;
  const float ch0 = l.ch;
  DWSCHS("RELATIVE", 1.25F);
  const PictorGeometry& geo = pictorState().geometry;
  const float x = 0.5F * (l.xl + l.xr) - 0.5F * geo.CHWID * static_cast<float>(l.Lmax);
  float y = l.yt - (pie ? 2 : 3) * ch0;
  for (const std::string& title : l.titles) {
    LINE(x, y, 0);
    CHARC(padded(title, PICTOR_TEXT_WIDTH));
    y -= geo.CHHGT;
  }
  DWSCHS("ABSOLUTE", l.s);
}

// The labels of axis k (1..3) by its format, with the annotation switch of a
// format-3 X axis. Labels that would stand on others at a corner are left
// out too: the first X label when the automatic format writes the X values
// in the exponent form, as long as format 3's, and in a 3-D box the first Z
// label, at the box's corner where an X or Y axis ends with its own label,
// and the first Y label, at the front corner where the X axis ends with its
// last one in the same line of reading ("3.0" and "1.0" read as "3.01.0").
void labelAxis(const PictorGraphData& g, int k, bool threeD) {
  const auto a = static_cast<std::size_t>(k - 1);
  const bool log = g.GAXLOG[a];
  // Any format but 0, 1 and 2 is the exponent form.
  const int format = g.GAXFMT[a] >= 0 && g.GAXFMT[a] <= 2 ? g.GAXFMT[a] : 3;
  bool exponent = format == 3;
  if (k == 1 && format == 0 && !log) {
    const GraphAxisDefinition& axes = graphState().axes;
    int mode = 0;
    int width = 0;
    int decimals = 0;
    NICFMT(axes.lower[0], axes.upper[0], axes.step[0], mode, width, decimals);
    exponent = mode == 3;
  }
  const bool skipFirst = (k == 1 && exponent) || (k >= 2 && threeD);
  if (skipFirst) AXANOT("LAST", k);
  switch (format) {
    case 0:
      log ? AXXLAB() : AXALAB();
      break;
    case 1:
      log ? AXGLAB(1, 8, 0) : AXLAB(1, 8, 0);
      break;
    case 2:
      log ? AXGLAB(2, 8, 3) : AXLAB(2, 8, 3);
      break;
    default:
      log ? AXGLAB(3, 8, 1) : AXLAB(3, 8, 1);
      break;
  }
  if (skipFirst && !(k == 1 && format == 3 && log)) AXANOT("BOTH", k);
}

// The axes in the foreground colour.
void drawAxes(const PictorGraphData& g, const GraphType& type, float s) {
  const int axes = type.threeD ? 3 : 2;
  for (int k = 1; k <= axes; ++k) {
    const auto a = static_cast<std::size_t>(k - 1);
    type.threeD ? AXIS3(k) : AXIS(1, k);
    labelAxis(g, k, type.threeD);
    if (!type.threeD && g.GGRID != 0) {
      LWIDTH(PICTOR_PEN_GRID);
      g.GAXLOG[a] ? AXGGRD(9, g.GGRID) : AXGRD(1, g.GGRID);
      LWIDTH(PICTOR_PEN_FRAME);
    }
    DWSCHS("ABSOLUTE", s);
    AXTIT(padded(g.GAXTIT[a], PICTOR_TEXT_WIDTH));
  }
}

// Steps 13 and 14: the legend anchor and title, the framed plot texts.
void drawLegendAndTexts(Layout& l, const PictorGraphData& g) {
  PICTORSTATE& p = pictorState();
  if (l.place == kLegendBelow) {
    p.geometry.LEGX = l.xl + 3 * l.cw;
    p.geometry.LEGY = l.bottom - 3.5F * l.ch - l.xt;
  } else if (l.place == kLegendRight) {
    p.geometry.LEGX = l.right + 3 * l.cw;
    p.geometry.LEGY = l.top - l.ch;
  }
  // A graph without a legend's place (a field graph without plot texts) has
  // no anchor of its own for the legend title: it is not drawn where an
  // earlier graph left the anchor.
  if (STRLNB(g.GLGTIT) > 0 && l.place != kNoLegend) {
    LINE(p.geometry.LEGX, p.geometry.LEGY, 0);
    CHARC(padded(g.GLGTIT, PICTOR_TEXT_WIDTH));
  }
  const int texts = std::clamp(g.GNPLTX, 0, PICTOR_PLOT_TEXTS);
  if (texts < 1) return;
  float tx = 0;
  float ty = 0;
  if (l.place == kLegendBelow) {
    tx = l.xr - l.WP - 3 * l.cw;
    ty = p.geometry.LEGY;
  } else {
    tx = p.geometry.LEGX;
    ty = l.nL > 0 ? p.geometry.LEGY - static_cast<float>(l.nL + 1) * 1.1F * l.ch : p.geometry.LEGY;
  }
  PLOREC(tx - l.cw, tx + l.WP + l.cw, ty - (static_cast<float>(texts) - 0.5F) * l.ch, ty + l.ch, 1);
  for (int t = 0; t < texts; ++t) {
    LINE(tx, ty, 0);
    CHARC(padded(g.GPLTXT[static_cast<std::size_t>(t)], PICTOR_PLOT_TEXT_WIDTH));
    ty -= l.ch;
  }
}

}  // namespace

void DWDGRA(int& STATUS) {
  STATUS = 3;
  if (DWWCHK("Drawing GRA", false, true, "DWDGRA")) return;
  STATUS = 0;
  PICTORSTATE& p = pictorState();
  PictorGraphData& g = *pictorSelectedGraphData();  // the state check holds
  const PictorDisplay& display = p.display(p.words.SELSLT, p.words.SELTYP);
  DWWSCO(PICTOR_OBJ_NONE, p.colours.FGCOL);
  CFONT(display.DISFNT);
  const float s0 = display.DISCHS;
  const GraphType type = graphType(g);
  g.GNCRV = std::clamp(g.GNCRV, 0, PICTOR_GRAPH_CURVES);

  checkCurveData(g, type);

  std::array<std::array<float, 2>, 3> range{};
  std::array<float, 3> step{};
  if (!type.pie) {
    const int axes = type.threeD ? 3 : 2;
    for (int k = 0; k < axes; ++k) {
      int status = 0;
      DWWAXE(axisLetter(k), range[static_cast<std::size_t>(k)], step[static_cast<std::size_t>(k)], status);
      if (status != 0) {
        STATUS = 1;
        return;
      }
    }
  }
  if (std::none_of(g.GCDRAW.begin(), g.GCDRAW.begin() + g.GNCRV, [](bool d) { return d; })) {
    MSGPUT("There is no graph with legal data.");
    MSGADDTXT(1, "No display has been performed.");
    MSGUSE(2);
    STATUS = 1;
    return;
  }

  Layout l;
  const std::array<float, 6>& win = p.geometry.CURWIN;
  l.xl = win[0];
  l.xr = win[1];
  l.yb = win[2];
  l.yt = win[3];
  l.s = s0;
  measureCharacters(l);
  measureLegend(l, g, type);
  collectTitles(l);

  std::array<float, 4> pieArea{};
  if (type.pie) {
    pieArea = {l.xl + 2 * l.cw, l.xr - 2 * l.cw, l.yb + l.ch, l.yt - l.ch};
    if (!l.titles.empty()) pieArea[3] -= 1.25F * (static_cast<float>(l.titles.size()) + 1.5F) * l.ch;
    drawTitles(l, true);
  } else {
    const int texts = std::clamp(g.GNPLTX, 0, PICTOR_PLOT_TEXTS);
    if (l.nL == 0 && texts < 1) {
      l.place = kNoLegend;
    } else if (l.nL > 7 || texts > 8) {
      l.place = kLegendRight;
    } else {
      l.place = kLegendBelow;
    }
    l.WM = std::max(l.WL, l.WP);
    if (!fitPlotArea(l, g, s0)) {
      STATUS = 1;
      return;
    }
    for (int k = 1; k <= (type.threeD ? 3 : 2); ++k) {
      defineAxis(g, k, range[at(k)], step[at(k)]);
    }
    if (type.threeD) {
      std::array<float, 3> width{};
      for (std::size_t k = 0; k < 3; ++k) width[k] = std::abs(range[k][1] - range[k][0]);
      if (flatSurfaceRange(width)) {
        STATUS = 1;
        return;
      }
      const float dx = width[0];
      const float dy = width[1];
      const float dz = width[2];
      VUSCA(dx / dy, 2);
      VUSCA(0.5F * dx / dz, 3);
      VUAND(50.0F, 40.0F, 1.0F / (5.0F * std::sqrt(dx * dx + dy * dy + dz * dz)));
    }
    drawTitles(l, false);
    drawLegendAndTexts(l, g);
    DWWSCO(PICTOR_OBJ_NONE, p.colours.FGCOL);
    drawAxes(g, type, l.s);
  }

  int drawn = 0;
  for (int i = 1; i <= g.GNCRV; ++i) {
    if (!g.GCDRAW[at(i)]) continue;
    int status = 0;
    if (type.pie) {
      DWWPIE(g.GCID[at(i)], pieArea[0], pieArea[1], pieArea[3], pieArea[2], status);
    } else {
      DWDCUR(g.GCID[at(i)], status);
    }
    if (status == 0) ++drawn;
  }

  DWWSCO(PICTOR_OBJ_NONE, p.colours.FGCOL);
  if (l.nL >= 1) {
    const float x = p.geometry.LEGX;
    const float y = p.geometry.LEGY;
    PLOREC(x - l.cw, x + l.WL + l.cw, y - (static_cast<float>(l.nL) - 0.5F) * 1.05F * l.ch, y + l.ch, 1);
  }
  STATUS = 0;
  // Axes without one of their curves show nothing the user asked for.
  if (drawn == 0) {
    MSGPUT("None of the graph's curves could be drawn.");
    MSGUSE(2);
    STATUS = 1;
  }
}

void DWWAXE(char AXIS, std::array<float, 2>& RANGE, float& STEP, int& STATUS) {
  STATUS = 1;
  const int k = AXIS == 'X' ? 0 : AXIS == 'Y' ? 1 : AXIS == 'Z' ? 2 : -1;
  if (k < 0) {
    MSGPUT("DWWAXE called with illegal AXIS value:");
    MSGADDTXT(1, std::string(1, AXIS));
    MSGUSE(2);
    return;
  }
  // Only the graph drawing calls it, with its GRAPH display selected.
  PictorGraphData* selected = pictorSelectedGraphData();
  if (selected == nullptr) return;
  PictorGraphData& g = *selected;
  const auto a = static_cast<std::size_t>(k);
  const std::string letter(1, AXIS);
  const bool log = g.GAXLOG[a];
  RANGE = {g.GAXLIM[a][0], g.GAXLIM[a][1]};
  if (g.GAXFIX[a]) {
    STEP = g.GAXLIM[a][2];
    if (!std::isfinite(RANGE[0]) || !std::isfinite(RANGE[1]) || !std::isfinite(RANGE[1] - RANGE[0])) {
      // No axis can be scaled between them.
      MSGPUT("The fixed limits on the");
      MSGADDTXT(1, letter);
      MSGADDTXT(1, "axis are not");
      MSGADDTXT(1, "usable numbers. Please change the limits.");
      // Drawings are made in single precision.
      MSGPUT("The drawing library holds values of magnitude up to 3.4E+38.");
      MSGUSE(2);
      return;
    }
    if (!(RANGE[0] < RANGE[1])) {
      // Limits given from high to low, or one point, are a slip in the
      // settings rather than an axis to draw: the curves would be computed
      // over a range nobody asked for.
      MSGPUT("The fixed limits on the");
      MSGADDTXT(1, letter);
      MSGADDTXT(1, "axis are");
      MSGADDTXT(1, RANGE[0] == RANGE[1] ? "the same point:" : "reversed:");
      MSGADDREA(1, RANGE[0], "Pretty", 0);
      MSGADDREA(1, RANGE[1], "Pretty", 0);
      MSGPUT("The minimum must be below the maximum. Please change the limits.");
      MSGUSE(2);
      return;
    }
    if (log) {
      if (RANGE[0] <= 0 || RANGE[1] <= 0) {
        MSGPUT("The fixed limits on the");
        MSGADDTXT(1, letter);
        MSGADDTXT(1, "axis are not");
        MSGADDTXT(1, "both positive. Please change the limits or");
        MSGADDTXT(1, "select a linear axis.");
        MSGUSE(2);
        return;
      }
    } else if (!(STEP > 0)) {
      MSGPUT("The step between ticks on the");
      MSGADDTXT(1, letter);
      MSGADDTXT(1, "axis is not");
      MSGADDTXT(1, "positive. A default value has been used.");
      MSGUSE(2);
      STEP = (RANGE[1] - RANGE[0]) * 0.1F;
    }
  } else {
    bool first = true;
    for (int i = 1; i <= g.GNCRV; ++i) {
      if (!g.GCDRAW[at(i)]) continue;
      const int curve = g.GCID[at(i)];
      float smallest = 0;
      float largest = 0;
      int status = 0;
      DWWRNG(letter, curve, smallest, largest, status);
      if (status != 0) {
        MSGPUT("Internal storage confusion. Cannot find ID");
        MSGADDTXT(1, "for");
        MSGADDTXT(1, letter);
        MSGADDTXT(1, "vector in graph number");
        MSGADDINT(1, i);
        MSGUSE(5);
        return;
      }
      if (log && smallest <= 0) {
        MSGPUT("One or more values on the");
        MSGADDTXT(1, letter);
        MSGADDTXT(1, "axis is 0 or");
        MSGADDTXT(1, "negative.");
        pictorReportNotDrawn("Graph number", i, pictorCurveLegend(curve));
        g.GCDRAW[at(i)] = false;
        continue;
      }
      // A curve without a single finite value has no range to give.
      if (smallest > largest) continue;
      if (first) {
        RANGE = {smallest, largest};
        first = false;
      } else {
        RANGE[0] = std::min(RANGE[0], smallest);
        RANGE[1] = std::max(RANGE[1], largest);
      }
    }
    STEP = (RANGE[1] - RANGE[0]) * 0.1F;
  }
  if (log) {
    if (RANGE[0] > 0) RANGE[0] = std::log10(RANGE[0]);
    if (RANGE[1] > 0) RANGE[1] = std::log10(RANGE[1]);
    // Fixed decades given from high to low are drawn in increasing order,
    // the order a decade axis's step of 1 needs.
    if (RANGE[0] > RANGE[1]) std::swap(RANGE[0], RANGE[1]);
    STEP = 1;
  }
  if (RANGE[1] - RANGE[0] == 0) {
    const float r = RANGE[0];
    if (r < 0) {
      RANGE = {1.5F * r, 0.75F * r};
    } else if (r > 0) {
      RANGE = {0.5F * r, 1.5F * RANGE[1]};
    } else {
      RANGE = {-1, 1};
    }
    MSGPUT("The");
    MSGADDTXT(1, letter);
    MSGADDTXT(1, "values are all identical.");
    MSGADDTXT(1, "Using axis limits: ");
    MSGADDREA(1, RANGE[0], "Pretty", 0);
    MSGADDREA(1, RANGE[1], "Pretty", 0);
    MSGUSE(1);
    // The step kept must still lead from the lower limit to the upper one.
    if (!(STEP > 0)) STEP = (RANGE[1] - RANGE[0]) * 0.1F;
  }
  STATUS = 0;
}

void DWWRNG(std::string_view AXIS, int CURVE, float& SMALLEST, float& LARGEST, int& STATUS) {
  STATUS = 2;
  const PictorGraphData* g = pictorSelectedGraphData();
  const int slot = g == nullptr ? -1 : pictorFirstCurveSlot(*g, CURVE);
  if (slot < 0) return;
  const std::string_view axis = AXIS.substr(0, static_cast<std::size_t>(STRLNB(AXIS)));
  PictorVector v = PICTOR_VEC_X;
  if (axis == "Y") {
    v = PICTOR_VEC_Y;
  } else if (axis == "Z") {
    v = PICTOR_VEC_Z;
  } else if (axis != "X") {
    return;
  }
  const int id = pictorCurveVector(CURVE, v);
  const int n = DWWVLN(id);
  std::array<float, kRangeBlock> block{};
  int count = 0;
  int status = 0;
  DWWVGR(id, 1, count, block, status);
  if (status != 0) {
    // Not a real item: a text item gives no range, no item at all is an error.
    if (n > 0) {
      SMALLEST = 0;
      LARGEST = 0;
      STATUS = 1;
    }
    return;
  }
  const int kind = g->GCKIND[static_cast<std::size_t>(slot)];
  if (kind == PICTOR_HISTOGRAM && v == PICTOR_VEC_X && n > 0) {
    std::vector<float> x;
    pictorReadVector(id, x);
    std::vector<float> widths;
    const int aid = pictorCurveVector(CURVE, PICTOR_VEC_A);
    if (aid >= 1 && pictorReadVector(aid, widths) && !widths.empty()) {
      SMALLEST = x.front() - widths.front() / 2;
      LARGEST = x.back() + widths.back() / 2;
    } else if (x.size() == 1) {
      // One bar without widths is one unit wide.
      SMALLEST = x.front() - 0.5F;
      LARGEST = x.front() + 0.5F;
    } else {
      SMALLEST = x[0] - (x[1] - x[0]) / 2;
      LARGEST = x.back() + (x.back() - x[x.size() - 2]) / 2;
    }
    STATUS = 0;
    return;
  }
  SMALLEST = SVMACHR(2);
  LARGEST = -SMALLEST;
  for (int first = 1;; first += kRangeBlock) {
    count = kRangeBlock;
    DWWVGR(id, first, count, block, status);
    for (int j = 0; j < count; ++j) {
      // A value that is not a finite number is a missing point of the curve.
      const float value = block[static_cast<std::size_t>(j)];
      if (!std::isfinite(value)) continue;
      SMALLEST = std::min(SMALLEST, value);
      LARGEST = std::max(LARGEST, value);
    }
    if (count < kRangeBlock) break;
  }
  if (v == PICTOR_VEC_Y && (kind == PICTOR_HISTOGRAM || kind == PICTOR_BAR2D || kind == PICTOR_BAR3D) &&
      SMALLEST * LARGEST > 0) {
    if (SMALLEST > 0) {
      SMALLEST = 0;
    } else {
      LARGEST = 0;
    }
  }
  STATUS = 0;
}

}  // namespace kestra
