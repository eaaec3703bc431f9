// DWDPIE, DWWPIE.
#include "plots/pies/pies.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/text/fixed_text.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/text/text_output.hpp"
#include "graphs/charts/hatching.hpp"
#include "graphs/charts/pie_numbers.hpp"
#include "graphs/charts/pies.hpp"
#include "graphs/frame/graph_state.hpp"
#include "plots/colours/colours.hpp"
#include "plots/graph_data/code_tables.hpp"
#include "plots/graph_data/curves.hpp"
#include "plots/graph_data/graph_support.hpp"
#include "plots/graph_data/value_store.hpp"
#include "plots/state/pictor_state.hpp"
#include "plots/state/state_check.hpp"

namespace kestra {

namespace {

// A pie has at most this many segments.
constexpr int kPieSegments = 30;
// The width of a segment label handed to the graph library.
constexpr int kPieLabelWidth = 60;

// The grid of cells for NP pies: columns and rows.
std::array<int, 2> pieGrid(int np) {
  if (np <= 1) return {1, 1};
  if (np == 2) return {2, 1};
  if (np <= 4) return {2, 2};
  if (np <= 6) return {3, 2};
  if (np <= 9) return {3, 3};
  return {(np + 3) / 4, 4};
}

// How many cell widths pie KB (from 0) of NP is moved to the right so that
// an incomplete last row stands in the middle.
float pieRowShift(int np, int kb) {
  switch (np) {
    case 3:
      return kb == 2 ? 0.5F : 0.0F;
    case 5:
      return kb >= 3 ? 0.5F : 0.0F;
    case 7:
      return kb == 6 ? 1.0F : 0.0F;
    case 8:
      return kb >= 6 ? 0.5F : 0.0F;
    case 10:
      return kb >= 9 ? 1.0F : 0.0F;
    case 11:
      return kb >= 9 ? 0.5F : 0.0F;
    case 13:
      return kb == 12 ? 1.5F : 0.0F;
    case 14:
      return kb >= 12 ? 1.0F : 0.0F;
    case 15:
      return kb >= 12 ? 0.5F : 0.0F;
    default:
      return 0.0F;
  }
}

// The ending of a pie that is not drawn: "Pie number" SLOT, its legend, "will
// not be drawn." on a new line of the message begun by the caller; the slot
// is no longer drawable.
void dropPie(PictorGraphData& g, int slot, std::string_view legend) {
  pictorReportNotDrawn("Pie number", slot + 1, legend);
  g.GCDRAW[static_cast<std::size_t>(slot)] = false;
}

// PIESET with one integer and one real value.
void pieOption(std::string_view key, int value, float real = 0.0F) {
  const std::array<int, 1> ivals{value};
  const std::array<float, 1> rvals{real};
  PIESET(key, ivals, rvals);
}

// The hatchings segments take in turn: lines one way, then another, single
// and crossed, so that each differs plainly from the one before.
constexpr std::array<PieHatch, 6> kPieHatchCycle{
    {{45, false}, {0, true}, {135, false}, {90, false}, {45, true}, {0, false}}};

// The choices of the N segments of a pie, segment 1 first, as numbers of
// choices whose look LOOK(c) gives: segment k takes choice k - 1, but the
// last, where it would look like the first (its neighbour round the pie),
// takes the first of the SPARES choices from SPARE on that looks like
// neither of its neighbours (the first of them when none does).
template <typename Look>
std::vector<int> pieNeighbourChoices(int N, int spare, int spares, Look look) {
  std::vector<int> out;
  for (int k = 0; k < N; ++k) out.push_back(k);
  if (N > 2 && look(out.back()) == look(out.front())) {
    const auto before = look(out[static_cast<std::size_t>(N - 2)]);
    const auto first = look(out.front());
    out.back() = spare;
    for (int c = spare; c < spare + spares; ++c) {
      if (!(look(c) == before) && !(look(c) == first)) {
        out.back() = c;
        break;
      }
    }
  }
  return out;
}

}  // namespace

std::vector<PieHatch> pieHatches(int N) {
  const auto cycle = [](int k) {
    return kPieHatchCycle[static_cast<std::size_t>(k) % kPieHatchCycle.size()];
  };
  // The cycle gives the last segment a hatching apart from the first's
  // unless N is one past a multiple of its length; then another of the
  // cycle's.
  std::vector<PieHatch> out;
  for (int k : pieNeighbourChoices(N, 0, static_cast<int>(kPieHatchCycle.size()), cycle))
    out.push_back(cycle(k));
  return out;
}

std::vector<int> pieColourCurves(int N) {
  // Choice k is curve k + 1; the spares are curves N + 1, N + 2, ..., where
  // the cycle of default colours goes on.
  const auto colour = [](int k) { return DWWGCO(-(k + 1), PICTOR_DEFAULT_COLOUR); };
  std::vector<int> out = pieNeighbourChoices(N, N, N, colour);
  for (int& k : out) ++k;
  return out;
}

void DWDPIE(std::span<const float> VALUES, std::span<const std::string> LABELS, std::string_view LEGEND,
            int& IDV, int& IDL, int& CURVE, int& STATUS) {
  IDV = -1;
  IDL = -1;
  CURVE = -1;
  STATUS = 0;
  const auto nval = static_cast<int>(std::min<std::size_t>(VALUES.size(), PICTOR_REAL_POOL + 1));
  if (nval < 1) return;
  if (!LABELS.empty() && LABELS.size() != VALUES.size()) {
    MSGPUT("DWDPIE called with illegal value of NLAB.");
    MSGADDTXT(1, "NLAB must be = 0 or = NVAL. NVAL is");
    MSGADDINT(1, nval);
    MSGUSE(2);
    STATUS = 2;
    return;
  }
  DWWVPR(IDV, VALUES, STATUS);
  if (STATUS != 0) return;
  if (!LABELS.empty()) {
    std::size_t width = 0;
    for (const std::string& label : LABELS) width = std::max(width, label.size());
    DWWVPT(IDL, LABELS, static_cast<int>(std::min<std::size_t>(width, PICTOR_TEXT_POOL + 1)), STATUS);
    if (STATUS != 0) return;
  }
  DWWCRV(IDV, -1, -1, IDL, LEGEND, CURVE, STATUS);
  if (STATUS != 0) return;
  DWOCUR("ADD", CURVE, "Pie2D", STATUS);
}

void DWWPIE(int CURVE, float LEFT, float RIGHT, float TOP, float BOTTOM, int& STATUS) {
  STATUS = 3;
  if (DWWCHK("Drawing GRA", false, true, "DWWPIE")) return;
  PICTORSTATE& p = pictorState();
  PictorGraphData* drawn = pictorSelectedGraphData();
  if (drawn == nullptr) return;
  PictorGraphData& g = *drawn;

  // The drawable pies of the display; this one is slot P, KB pies before it.
  int np = 0;
  int slot = -1;
  int kb = 0;
  for (int i = 0; i < g.GNCRV; ++i) {
    const auto s = static_cast<std::size_t>(i);
    if (!g.GCDRAW[s] || g.GCKIND[s] != PICTOR_PIE2D) continue;
    if (slot < 0 && g.GCID[s] == CURVE) {
      slot = i;
      kb = np;
    }
    ++np;
  }
  STATUS = 2;
  if (slot < 0 || CURVE < 1 || CURVE >= p.curves.CRVNXT) return;
  const std::array<int, 5>& vectors = p.curves.CRVVEC[static_cast<std::size_t>(CURVE - 1)];
  const std::string& legend = p.curves.CRVLEG[static_cast<std::size_t>(CURVE - 1)];
  int nv = DWWVLN(vectors[0]);
  int nl = DWWVLN(vectors[3]);
  STATUS = 1;
  if (nv == 0) {
    MSGPUT("No pie segment sizes defined.");
    dropPie(g, slot, legend);
    return;
  }
  if (nl > 0 && nl != nv) {
    MSGPUT("Number of pie segment labels does not match");
    MSGADDTXT(1, "number of values");
    dropPie(g, slot, legend);
    return;
  }
  if (nv > kPieSegments) {
    MSGPUT("The number of segments in a pie cannot be larger");
    MSGADDTXT(1, "than");
    MSGADDINT(1, kPieSegments);
    MSGPUT("Only the first");
    MSGADDINT(1, kPieSegments);
    MSGADDTXT(1, "segments will be drawn");
    if (!legend.empty()) {
      MSGADDTXT(1, "for pie:");
      MSGADDTXT(1, legend);
    }
    MSGUSE(1);
    nv = kPieSegments;
    if (nl > 0) nl = kPieSegments;
  }
  // At most 30 values: a table of that size serves as the work block.
  std::array<float, kPieSegments> values{};
  int count = nv;
  int status = 0;
  DWWVGR(vectors[0], 1, count, std::span<float>(values).first(static_cast<std::size_t>(nv)), status);
  if (status != 0 || count != nv) {
    MSGPUT("Cannot access pie segment values.");
    dropPie(g, slot, legend);
    return;
  }
  // The graph library refuses a pie of nothing as an error that ends the
  // program: such a pie is dropped here instead.
  const double sum = pieMagnitudeSum(values, nv);
  if (!(sum >= graphState().smallTolerance) || !std::isfinite(sum)) {
    MSGPUT("The pie segment sizes add up to 0 or are not numbers.");
    dropPie(g, slot, legend);
    return;
  }
  std::array<std::string, kPieSegments> labels;
  labels.fill(std::string(kPieLabelWidth, ' '));
  if (nl >= 1) {
    count = nl;
    DWWVGT(vectors[3], 1, count, std::span<std::string>(labels).first(static_cast<std::size_t>(nl)),
           kPieLabelWidth, status);
    if (status != 0 && status != 4) return;
  }

  const float cw = p.geometry.CHWID;
  const float ch = p.geometry.CHHGT;
  CSIZES(cw, ch);
  CFONT(p.display(p.words.SELSLT, p.words.SELTYP).DISFNT);

  const auto [columns, rows] = pieGrid(np);
  const float w = (RIGHT - LEFT) / static_cast<float>(columns);
  const float h = (TOP - BOTTOM) / static_cast<float>(rows);
  const int c = kb % columns;
  const int r = (kb / columns) % rows;
  const float x0 = LEFT + static_cast<float>(c) * w + pieRowShift(np, kb) * w;
  const float yt = TOP - static_cast<float>(r) * h;
  const float f = 0.75F - 0.1F * static_cast<float>(std::min(columns - 1, 3));
  const float radius = f * std::min(w, h) / 2.0F;
  const float cx = x0 + w / 2.0F;
  const float cy = yt - h / 2.0F + 0.5F * radius * (1.0F - f);
  DEFPIE(cx, cy, radius);
  PIEDEF(values, nv);

  int fill = g.GCFIL[static_cast<std::size_t>(slot)];
  if (fill < 0) fill = p.devices.COLOUR ? PICTOR_FILL_SOLID : PICTOR_FILL_HOLLOW;
  // Without colour every solid segment is filled in the one foreground
  // colour, and the pie shows as a disc with no segments to tell apart (the
  // default of plots on paper): hatch the segments instead.
  if (fill == PICTOR_FILL_SOLID && !p.devices.COLOUR) fill = PICTOR_FILL_HATCHED;

  int exploded = 0;
  if (nl >= 1) {
    exploded = STRKEYIDX(g.GPIEXP, std::span<const std::string>(labels).first(static_cast<std::size_t>(nl)));
  }
  const float explosion = 0.04F / static_cast<float>(rows);

  if (!legend.empty()) {
    const float x = cx - 0.5F * cw * static_cast<float>(legend.size());
    const float y = std::max(cy - radius - 3.0F * ch, yt - h);
    LINE(x, y, 0);
    std::string title = legend;
    title.resize(kPieLabelWidth, ' ');
    CHARC(title);
  }

  pieOption("DEFAULT", 0);
  if (g.GPILAB && g.GPIDAT) {
    pieOption(g.GPIPCT ? "DATA" : "PERCENT", 0);
    pieOption(g.GPIPCT ? "PERCENT" : "DATA", 1);
    if (!g.GPIPFX.empty()) pieOption("PREFIX " + g.GPIPFX, 0);
  } else {
    pieOption("PERCENT", 0);
    pieOption("DATA", 0);
  }
  pieOption("INSIDE", g.GPIPOS);
  pieOption("ROTATE", g.GPIROT);
  const int foreground = p.colours.FGCOL;
  for (const char* key : {"OUTLINE", "FRAMECOL", "TEXTCOL"}) pieOption(key, foreground);

  // Neighbouring segments never share a colour or a hatching, the last and
  // the first included.
  const std::vector<PieHatch> hatches = pieHatches(nv);
  const std::vector<int> colours = pieColourCurves(nv);
  const std::string blank(kPieLabelWidth, ' ');
  for (int s = 1; s <= nv; ++s) {
    const auto at = static_cast<std::size_t>(s - 1);
    DWWSCO(-colours[at], PICTOR_DEFAULT_COLOUR);
    const std::string& label = g.GPILAB ? labels[static_cast<std::size_t>(s - 1)] : blank;
    if (s == exploded) {
      pieOption("EXPLODE", 1, explosion);
    } else {
      pieOption("EXPLODE", 0);
    }
    switch (fill) {
      case PICTOR_FILL_HOLLOW:
        HACSEG(s, label, -1.0F);
        break;
      case PICTOR_FILL_HATCHED:
        HACREP(1, 0.0F, hatches[at].crossed ? 1 : 0, 0.0F);
        HACSEG(s, label, hatches[at].angle);
        break;
      default:
        FILSEG(s, label, 1);
        break;
    }
  }
  STATUS = 0;
}

}  // namespace kestra
