// Pie charts: the segments drawn hatched or filled and their labels placed
// inside the segment or outside with a leader and an arrow.
#include "graphs/charts/pies.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "graphics/core/grip_errors.hpp"
#include "graphs/axes/axes.hpp"
#include "graphs/charts/pie_format.hpp"
#include "graphs/charts/pie_numbers.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/frame/graph_state.hpp"

namespace kestra {

namespace {

// Takes the caller's pie settings, segment values and draw requests, checks them and hands each
// segment to PIEDRW for drawing. The entry points share one record, graphState().pie, whose
// options are filled in on first use. PIEDEF must have stored usable values before HACSEG or
// FILSEG can draw; until then they only report an error. PIEDEF rounds the percentages with the
// decimals and the sum option in force at that moment, and a later PIESET does not recompute them.
constexpr int kDefpieRoutine = 660;
constexpr int kPiedefRoutine = 665;
constexpr int kPiesetRoutine = 666;
constexpr int kHacsegRoutine = 667;
constexpr int kFilsegRoutine = 668;
constexpr int kPieArgumentError = 113;
constexpr int kPieMissing = 662;
constexpr int kPieUnknownKey = 682;
constexpr int kPieMaxFillCode = 8191;
constexpr int kPieMaxColour = 32767;
// The longest text a key may carry after its first blank.
constexpr std::size_t kPieKeyText = 20;
constexpr float kPieDegree = 0.017453292F;

// The keys of PIESET in the order of its options, each significant up to
// its first blank.
constexpr std::array<std::string_view, 28> kPieKeys{
    "INS   ", "ROT   ", "EXP   ", "BOXDI ", "ARROW ", "ANG   ", "JUS   ", "DAT   ", "PER   ", "PRE   ",
    "TEXTCO", "BOXCO ", "FRAMEC", "TEXTBO", "FRAMEB", "SUM   ", "OUTLIN", "PIEDI ", "ARRCOL", "SEGBLA",
    "DFORM ", "PFORM ", "TEXTJU", "DEF   ", "ARRLEN", "BOXWI ", "ARRSIZ", "BOXPOS"};

// Each number is the key's position in kPieKeys counted from 1, so INS is 1 and BOXPOS is 28,
// while 0 is left for an unknown key. A key added or moved in one list must be added or moved at
// the same place in the other.
enum PieKey : int {
  PIE_INS = 1,
  PIE_ROT,
  PIE_EXP,
  PIE_BOXDI,
  PIE_ARROW,
  PIE_ANG,
  PIE_JUS,
  PIE_DAT,
  PIE_PER,
  PIE_PRE,
  PIE_TEXTCO,
  PIE_BOXCO,
  PIE_FRAMEC,
  PIE_TEXTBO,
  PIE_FRAMEB,
  PIE_SUM,
  PIE_OUTLIN,
  PIE_PIEDI,
  PIE_ARRCOL,
  PIE_SEGBLA,
  PIE_DFORM,
  PIE_PFORM,
  PIE_TEXTJU,
  PIE_DEF,
  PIE_ARRLEN,
  PIE_BOXWI,
  PIE_ARRSIZ,
  PIE_BOXPOS,
};

// The options are set up on the first use of a pie routine.
GraphPieState& pieState() {
  GraphPieState& pie = graphState().pie;
  if (pie.stateMarker != 1) PIEINI();
  return pie;
}

// The text a key carries after its first blank, trailing blanks removed;
// none when the key has no blank (the option's text then stays).
bool pieKeyText(std::string_view key, std::string& text) {
  // For "DAT  Net " the first blank ends the key and the second stays, giving " Net". A key ending
  // in its blank, such as "DAT ", clears the text. The limit of 20 characters is applied before
  // trailing blanks are cut.
  const std::size_t blank = key.find(' ');
  if (blank == std::string_view::npos) return false;
  std::string_view rest = key.substr(blank + 1, kPieKeyText);
  const std::size_t last = rest.find_last_not_of(' ');
  text.assign(last == std::string_view::npos ? std::string_view{} : rest.substr(0, last + 1));
  return true;
}

// The integer values of PIESET are its argument 2, checked one by one.
int pieCheck(int value, int low, int high) {
  SETARG(2);
  return CHKIAR(value, low, high);
}

void pieSetOption(int option, std::string_view key, std::span<const int> ivals,
                  std::span<const float> rvals) {
  GraphPieState& pie = pieState();
  // Values the caller leaves out read as 0, so a short list is never read past its end; EXP
  // without values switches the option off.
  const auto i = [&](std::size_t k) { return k < ivals.size() ? ivals[k] : 0; };
  const auto r = [&](std::size_t k) { return k < rvals.size() ? rvals[k] : 0.0F; };
  switch (option) {
    case PIE_INS:
      pie.inside = pieCheck(i(0), 0, 2);
      break;
    case PIE_ROT:
      pie.rotate = pieCheck(i(0), 0, 1);
      break;
    case PIE_EXP:
      pie.explode = pieCheck(i(0), 0, 1) == 1 ? r(0) : 0.0F;
      break;
    case PIE_BOXDI:
      pie.boxDistance = r(0);
      break;
    case PIE_ARROW:
      pie.arrow = pieCheck(i(0), 0, 2);
      break;
    case PIE_ANG:
      pie.angleMode = pieCheck(i(0), 0, 3);
      pie.startAngle = r(0);
      break;
    case PIE_JUS:
      pie.justifyColumn = pieCheck(i(0), 0, 1);
      pie.columnDistance = r(0);
      break;
    case PIE_DAT:
      pie.showData = pieCheck(i(0), 0, 1);
      // The answer is ignored on purpose: without a blank in the key the earlier text stays while
      // the switch still changes.
      pieKeyText(key, pie.dataText);
      break;
    case PIE_PER:
      pie.showPercent = pieCheck(i(0), 0, 1);
      pieKeyText(key, pie.percentText);
      break;
    case PIE_PRE:
      pieKeyText(key, pie.prefixText);
      break;
    case PIE_TEXTCO:
      pie.textColour = pieCheck(i(0), -1, kPieMaxColour);
      break;
    case PIE_BOXCO:
      pie.boxColour = pieCheck(i(0), -kPieMaxFillCode, kPieMaxColour);
      break;
    case PIE_FRAMEC:
      pie.frameColour = pieCheck(i(0), -1, kPieMaxColour);
      break;
    case PIE_TEXTBO:
      pie.textBox = pieCheck(i(0), 0, 1);
      break;
    case PIE_FRAMEB:
      pie.frameBox = pieCheck(i(0), 0, 1);
      break;
    case PIE_SUM:
      pie.sumTo100 = pieCheck(i(0), 0, 1);
      break;
    case PIE_OUTLIN:
      pie.outlineColour = pieCheck(i(0), -1, kPieMaxColour);
      break;
    case PIE_PIEDI:
      // Selector 1 sets only the inner distance, 2 only the outer, and any other value sets both.
      if (i(0) != 2) pie.innerDistance = r(0);
      if (i(0) != 1) pie.outerDistance = r(0);
      break;
    case PIE_ARRCOL:
      pie.arrowColour = pieCheck(i(0), -1, kPieMaxColour);
      break;
    case PIE_SEGBLA:
      pie.segmentBlank = pieCheck(i(0), 0, 1);
      break;
    case PIE_DFORM:
      pie.dataFormat = {pieCheck(i(0), 0, 3), i(1), i(2)};
      break;
    case PIE_PFORM: {
      const int mode = pieCheck(i(0), 0, 3);
      // Decimals are checked even for modes 0 and 1, which do not use them. The limit of 4 matches
      // the range piePercentages works in.
      const int decimals = pieCheck(i(2), 0, 4);
      if (mode < 1) {
        pie.percentFormat = {2, 3, 1};
      } else {
        // Integer mode forces 0 decimals because PIEDEF rounds the percentages to this entry.
        pie.percentFormat = {mode, i(1), mode == 1 ? 0 : decimals};
      }
      break;
    }
    case PIE_TEXTJU: {
      const int justify = pieCheck(i(0), 0, 5);
      pie.textJustify = justify == 0 ? 2 : justify;
      break;
    }
    case PIE_DEF:
      PIEINI();
      break;
    case PIE_ARRLEN:
      // Both 0 and 1 become mode 0, 2 becomes 1 and 3 becomes 2.
      pie.leaderMode = std::max(pieCheck(i(0), 0, 3) - 1, 0);
      pie.leaderLengths = {r(0), r(1)};
      break;
    case PIE_BOXWI:
      pie.boxWidthMode = pieCheck(i(0), 0, 2);
      pie.boxMinimumWidth = pie.boxWidthMode == 2 ? r(0) : 0.0F;
      break;
    case PIE_ARRSIZ:
      pie.arrowSize = r(0) <= 0.0F ? 0.3F : r(0);
      break;
    case PIE_BOXPOS:
      pie.boxPosition = pieCheck(i(0), 0, 2);
      break;
    default:
      break;
  }
}

// The checks both segment routines share; false when nothing is drawn.
bool pieSegmentReady(int k) {
  const GraphPieState& pie = pieState();
  if (pie.segmentCount <= 0) {
    ERRREP(kPieMissing, 0);
    return false;
  }
  SETARG(1);
  // With 5 segments, -5 to -1 and 1 to 5 pass without a report, since a negative number asks for
  // the label alone.
  if (k == 0 || k < -pie.segmentCount || k > pie.segmentCount) CHKIAR(k, 1, pie.segmentCount);
  return true;
}

}  // namespace

// Starts from a default record and carries over geometry, values and everything derived from them.
// A new field holding pie data must be copied here too, or resetting the options would lose it. It
// reads graphState() directly because pieState() calls this routine while the marker is not 1.
void PIEINI() {
  GraphPieState& pie = graphState().pie;
  GraphPieState fresh;
  fresh.centreX = pie.centreX;
  fresh.centreY = pie.centreY;
  fresh.radius = pie.radius;
  fresh.segmentCount = pie.segmentCount;
  fresh.values = pie.values;
  fresh.sum = pie.sum;
  fresh.sumPerRadian = pie.sumPerRadian;
  fresh.angles = pie.angles;
  fresh.percent = pie.percent;
  fresh.automaticFormat = pie.automaticFormat;
  fresh.stateMarker = 1;
  pie = fresh;
}

void DEFPIE(float x, float y, float r) {
  GRAENT(kDefpieRoutine);
  GraphPieState& pie = pieState();
  pie.centreX = x;
  pie.centreY = y;
  pie.radius = r;
  GRAEXT();
}

void PIEDEF(std::span<const float> values, int n) {
  GRAENT(kPiedefRoutine);
  GraphPieState& pie = pieState();
  SETARG(2);
  // No more values are read than the caller's table holds.
  n = CHKIAR(n, 1, std::min(GRAPH_MAX_PIE, static_cast<int>(values.size())));
  const double sum = pieMagnitudeSum(values, n);
  SETARG(1);
  // The negated comparison also catches a sum that is not a number.
  if (!(sum >= graphState().smallTolerance) || !std::isfinite(sum)) {
    // A count of 0 makes later segment calls stop in pieSegmentReady, so old values left in the
    // record are not drawn.
    pie.segmentCount = 0;
    ERRREP(kPieArgumentError, 0);
    GRAEXT();
    return;
  }
  pie.segmentCount = n;
  std::copy_n(values.begin(), n, pie.values.begin());
  pie.sum = static_cast<float>(sum);
  // Values 1, -1, 2 have the sum 4 and give the angles 0, 1.571, -3.142 and 6.283; the minus sign
  // only marks the negative value.
  pie.sumPerRadian = static_cast<float>(pieBoundaryAngles(values, n, pie.angles));
  pie.automaticFormat = pieAutomaticFormat(values.first(static_cast<std::size_t>(n)));
  // Three equal values at one decimal round to 33.3 each; with the sum option on, the missing 0.1
  // goes to the first, giving 33.4, 33.3, 33.3.
  piePercentages(values, n, pie.percentFormat[2], pie.sumTo100 != 0, pie.percent);
  GRAEXT();
}

void PIESET(std::string_view key, std::span<const int> ivals, std::span<const float> rvals) {
  GRAENT(kPiesetRoutine);
  pieState();
  const int option = KEYMAT(kPieKeys, static_cast<int>(kPieKeys.size()), key);
  if (option == 0) {
    SETARG(1);
    ERRREP(kPieUnknownKey, -1);
  } else {
    pieSetOption(option, key, ivals, rvals);
  }
  GRAEXT();
}

void HACSEG(int k, std::string_view text, float angle) {
  GRAENT(kHacsegRoutine);
  if (pieSegmentReady(k)) {
    // Angle 0 still hatches; only a negative angle selects mode 0, the outline alone. PIEDRW takes
    // radians, so 45 degrees is passed as about 0.785.
    if (angle >= 0.0F) {
      PIEDRW(k, text, -1, &HACPOL, angle * kPieDegree, chartHatchSpacing());
    } else {
      PIEDRW(k, text, 0, &HACPOL, 0.0F, chartHatchSpacing());
    }
  }
  GRAEXT();
}

void FILSEG(int k, std::string_view text, int fillCode) {
  GRAENT(kFilsegRoutine);
  if (pieSegmentReady(k)) {
    // Set again here because pieSegmentReady left the argument number at 1. The range starts at 1
    // because PIEDRW reads 0 as outline only and -1 as hatched.
    SETARG(3);
    fillCode = CHKIAR(fillCode, 1, kPieMaxFillCode);
    PIEDRW(k, text, fillCode, &FILPOL, 0.0F, chartHatchSpacing());
  }
  GRAEXT();
}

}  // namespace kestra
