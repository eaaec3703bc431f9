// DWOTIT, DWOATI, DWOLTI, DWOCON, DWOPTX, DWOALM, DWOASP, DWOTYP, DWOPIE.
#include "plots/graph_data/graph_options.hpp"

#include <algorithm>
#include <array>

#include "base/messages/messages.hpp"
#include "base/text/fixed_text.hpp"
#include "plots/graph_data/code_tables.hpp"
#include "plots/graph_data/graph_support.hpp"
#include "plots/state/pictor_state.hpp"
#include "plots/state/state_check.hpp"

namespace kestra {

namespace {

// The graph data of the selected GRAPH display for ROUTINE; none (after the
// state check's report) when no GRAPH display is selected.
PictorGraphData* optionGraph(std::string_view routine) {
  if (DWWCHK("Selected GRA", false, true, routine)) return nullptr;
  return pictorSelectedGraphData();
}

// "DWOTYP called with illegal TYPE:" TYPE "when setting" OBJECT.
void reportIllegalType(std::string_view type, std::string_view object) {
  MSGPUT("DWOTYP called with illegal TYPE:");
  MSGADDTXT(1, type);
  MSGADDTXT(1, "when setting");
  MSGADDTXT(1, object);
  MSGUSE(2);
}

// The DWOTYP objects.
enum TypeObject : int { kTypeText = 1, kTypeLine = 2, kTypeMarker = 3, kTypeFill = 4 };

// The DWOPIE keywords.
enum PieKeyword : int {
  kPieExplode = 1,
  kPieLabel = 2,
  kPieData = 3,
  kPiePercent = 4,
  kPiePrefix = 5,
  kPiePosition = 6,
  kPieRotate = 7,
};

// "DWOPIE called with illegal CVAL:" CVAL and the line naming what KEYWORD
// accepts.
void reportIllegalPieValue(std::string_view cval, std::string_view expected) {
  MSGPUT("DWOPIE called with illegal CVAL:");
  MSGADDTXT(1, cval);
  MSGPUT("       " + std::string(expected));
  MSGUSE(2);
}

}  // namespace

void DWOTIT(std::string_view COPT, int N, std::string& TEXT) {
  const bool known = N >= 1 && N <= PICTOR_TITLES;
  std::array<std::string, PICTOR_TITLES>& titles = pictorState().label.GRTITL;
  switch (pictorOptionLetter(COPT)) {
    case 'G':
      TEXT.clear();
      if (known) TEXT = titles[static_cast<std::size_t>(N - 1)];
      break;
    case 'P':
      if (known) titles[static_cast<std::size_t>(N - 1)] = pictorField(TEXT, PICTOR_TEXT_WIDTH);
      break;
    default:
      pictorUnimplementedOption("DWOTIT", COPT, 5);
      break;
  }
}

void DWOATI(std::string_view COPT, std::string_view AXIS, std::string& TEXT) {
  PictorGraphData* g = optionGraph("DWOATI");
  if (g == nullptr) return;
  const auto a = static_cast<std::size_t>(pictorAxisIndex(AXIS));
  switch (pictorOptionLetter(COPT)) {
    case 'G':
      TEXT = g->GAXTIT[a];
      break;
    case 'P':
      if (!g->GAXLCK[a]) g->GAXTIT[a] = pictorField(TEXT, PICTOR_TEXT_WIDTH);
      break;
    case 'L':
      g->GAXLCK[a] = true;
      break;
    case 'U':
      g->GAXLCK[a] = false;
      break;
    default:
      pictorUnimplementedOption("DWOATI", COPT, 5);
      break;
  }
}

void DWOLTI(std::string_view COPT, std::string& TEXT) {
  PictorGraphData* g = optionGraph("DWOLTI");
  if (g == nullptr) return;
  switch (pictorOptionLetter(COPT)) {
    case 'G':
      TEXT = g->GLGTIT;
      break;
    case 'P':
      g->GLGTIT = pictorField(TEXT, PICTOR_TEXT_WIDTH);
      break;
    default:
      pictorUnimplementedOption("DWOLTI", COPT, 2);
      break;
  }
}

void DWOCON(std::string_view COPT, float& MINIMUM, float& MAXIMUM, float& STEP) {
  PictorGraphData* g = optionGraph("DWOCON");
  if (g == nullptr) return;
  const char letter = pictorOptionLetter(COPT);
  if (letter != 'G' && letter != 'P') {
    pictorUnimplementedOption("DWOCON", COPT, 2);
    return;
  }
  if (g->GNCRV < 1) {
    MSGPUT("DWOCON called while no curve is active.");
    MSGADDTXT(1, "Setting of contour levels ignored.");
    MSGUSE(2);
    return;
  }
  std::array<float, 3>& levels = g->GCCON[static_cast<std::size_t>(g->GNCRV - 1)];
  if (letter == 'G') {
    MINIMUM = levels[0];
    MAXIMUM = levels[1];
    STEP = levels[2];
    return;
  }
  if (STEP != 0.0F && (MAXIMUM - MINIMUM) * STEP > 0.0F) {
    levels = {MINIMUM, MAXIMUM, STEP};
    return;
  }
  MSGPUT("DWOCON called with unusable contour levels:");
  MSGPUT("Min:");
  MSGADDREA(1, MINIMUM, "Pretty", 0);
  MSGADDTXT(2, "Max:");
  MSGADDREA(1, MAXIMUM, "Pretty", 0);
  MSGADDTXT(2, "Step:");
  MSGADDREA(1, STEP, "Pretty", 0);
  MSGPUT("This setting is ignored.");
  MSGUSE(2);
}

void DWOPTX(std::string_view COPT, std::span<std::string> TEXTS) {
  PictorGraphData* g = optionGraph("DWOPTX");
  if (g == nullptr) return;
  switch (pictorOptionLetter(COPT)) {
    case 'G': {
      const std::size_t n = std::min(TEXTS.size(), static_cast<std::size_t>(g->GNPLTX));
      std::copy_n(g->GPLTXT.begin(), n, TEXTS.begin());
      break;
    }
    case 'P': {
      const std::size_t n = std::min(TEXTS.size(), static_cast<std::size_t>(PICTOR_PLOT_TEXTS));
      for (std::size_t i = 0; i < n; ++i) g->GPLTXT[i] = pictorField(TEXTS[i], PICTOR_PLOT_TEXT_WIDTH);
      g->GNPLTX = static_cast<int>(n);
      break;
    }
    default:
      pictorUnimplementedOption("DWOPTX", COPT, 2);
      break;
  }
}

void DWOALM(std::string_view COPT, std::string_view AXIS, bool& FIXED, float& MINIMUM, float& MAXIMUM,
            float& STEP) {
  PictorGraphData* g = optionGraph("DWOALM");
  if (g == nullptr) return;
  const auto a = static_cast<std::size_t>(pictorAxisIndex(AXIS));
  std::array<float, 3>& limits = g->GAXLIM[a];
  switch (pictorOptionLetter(COPT)) {
    case 'G':
      FIXED = g->GAXFIX[a];
      if (FIXED) {
        MINIMUM = limits[0];
        MAXIMUM = limits[1];
        STEP = limits[2];
      }
      break;
    case 'P':
      g->GAXFIX[a] = FIXED;
      if (FIXED) limits = {MINIMUM, MAXIMUM, STEP};
      break;
    default:
      pictorUnimplementedOption("DWOALM", COPT, 5);
      break;
  }
}

void DWOASP(std::string_view COPT, std::string_view AXIS, std::string& SPACING) {
  PictorGraphData* g = optionGraph("DWOASP");
  if (g == nullptr) return;
  const auto a = static_cast<std::size_t>(pictorAxisIndex(AXIS));
  switch (pictorOptionLetter(COPT)) {
    case 'G':
      SPACING = g->GAXLOG[a] ? "LOG" : "LINEAR";
      break;
    case 'P':
      g->GAXLOG[a] = !(SPACING.size() >= 2 && (SPACING[1] == 'I' || SPACING[1] == 'i'));
      break;
    default:
      pictorUnimplementedOption("DWOASP", COPT, 5);
      break;
  }
}

void DWOTYP(std::string_view COPT, std::string_view OBJECT, int CURVE, std::string& TYPE) {
  if (DWWCHK("Drawing DIS", false, true, "DWOTYP")) return;
  const std::optional<int> object = pictorCode(pictorTypeObjects(), OBJECT);
  if (!object) {
    MSGPUT("DWOTYP called with illegal OBJECT:");
    MSGADDTXT(1, OBJECT);
    MSGUSE(2);
    return;
  }
  const bool put = COPT.substr(0, static_cast<std::size_t>(STRLNB(COPT))) == "PUT";
  PICTORSTATE& p = pictorState();
  if (*object == kTypeText) {
    if (p.words.SELTYP < 1) return;
    int& font = p.display(p.words.SELSLT, p.words.SELTYP).DISFNT;
    if (!put) {
      if (const auto name = pictorCodeName(pictorFonts(), font)) TYPE = *name;
      return;
    }
    const std::optional<int> code = pictorCode(pictorFonts(), TYPE);
    if (code) {
      font = *code;
    } else {
      reportIllegalType(TYPE, OBJECT);
    }
    return;
  }
  if (DWWCHK("Selected GRA", false, true, "DWOTYP")) return;
  PictorGraphData& g = *pictorSelectedGraphData();
  const int slot = pictorFirstCurveSlot(g, CURVE);
  if (slot < 0) return;
  const auto s = static_cast<std::size_t>(slot);
  const PictorCodeTable table = *object == kTypeLine     ? pictorLineTypes()
                                : *object == kTypeMarker ? pictorMarkerTypes()
                                                         : pictorFillTypes();
  int& stored = *object == kTypeLine ? g.GCLTY[s] : *object == kTypeMarker ? g.GCMRK[s] : g.GCFIL[s];
  if (!put) {
    if (const auto name = pictorCodeName(table, stored)) TYPE = *name;
    return;
  }
  const std::optional<int> code = pictorCode(table, TYPE);
  if (code) {
    stored = *code;
  } else {
    reportIllegalType(TYPE, OBJECT);
  }
}

void DWOPIE(std::string_view COPT, std::string_view KEYWORD, std::string& CVAL) {
  if (DWWCHK("Drawing DIS", false, true, "DWOPIE")) return;
  const std::optional<int> keyword = pictorCode(pictorPieKeywords(), KEYWORD);
  if (!keyword) {
    MSGPUT("DWOPIE called with illegal COPT:");
    MSGADDTXT(1, KEYWORD);
    MSGUSE(2);
    return;
  }
  PictorGraphData* g = pictorSelectedGraphData();
  if (g == nullptr) return;
  const bool put = pictorOptionLetter(COPT) == 'P';
  switch (*keyword) {
    case kPieExplode:
    case kPiePrefix: {
      std::string& text = *keyword == kPieExplode ? g->GPIEXP : g->GPIPFX;
      if (put) {
        text = pictorField(CVAL, *keyword == kPieExplode ? PICTOR_TEXT_WIDTH : PICTOR_PLOT_TEXT_WIDTH);
      } else {
        CVAL = text;
      }
      return;
    }
    case kPiePosition: {
      if (!put) {
        CVAL = pictorCodeName(pictorPiePositions(), g->GPIPOS).value_or("");
        return;
      }
      const std::optional<int> position = pictorCode(pictorPiePositions(), CVAL);
      if (position) {
        g->GPIPOS = *position;
      } else {
        reportIllegalPieValue(CVAL, "POSITION value should be OUTSIDE or DEFAULT or INSIDE");
      }
      return;
    }
    default:
      break;
  }
  // LABEL, DATA, PERCENT and ROTATE are switches.
  bool* flag = *keyword == kPieLabel     ? &g->GPILAB
               : *keyword == kPieData    ? &g->GPIDAT
               : *keyword == kPiePercent ? &g->GPIPCT
                                         : nullptr;
  bool rotate = g->GPIROT == 1;
  bool& on = flag != nullptr ? *flag : rotate;
  if (!put) {
    CVAL = on ? "ON" : "OFF";
    return;
  }
  const std::optional<int> value = pictorCode(pictorOnOff(), CVAL);
  if (!value) {
    const std::string name(pictorCodeName(pictorPieKeywords(), *keyword).value_or(""));
    reportIllegalPieValue(CVAL, name + " value should be ON or OFF");
    return;
  }
  on = *value == 1;
  if (flag == nullptr) g->GPIROT = on ? 1 : 0;
}

}  // namespace kestra
