// Entry and exit bookkeeping, argument numbers, the keyword matcher, the
// set-up of the graph library state, the version record and the inquiries.
#include "graphs/frame/graph_frame.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "base/registry.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphs/axes/axes.hpp"

namespace kestra {
namespace {

constexpr int kUnmatchedCalls = 163;      // error 16, severity 3: too deep or unmatched calls
constexpr int kFrameIllegalOption = 682;  // error 68, severity 2: illegal option name

// The letter folding of the keyword matcher: a lower-case letter is looked
// up in the first text and replaced by the letter at the same position of the
// second (the order is that of the letters' frequency in the keywords).
constexpr std::string_view kFrameLower = "erstainhklobcdfgjmpquvwxyz";
constexpr std::string_view kFrameUpper = "ERSTAINHKLOBCDFGJMPQUVWXYZ";

char frameFold(char c) {
  const std::size_t at = kFrameLower.find(c);
  return at == std::string_view::npos ? c : kFrameUpper[at];
}

// The significant characters of a key: up to its first blank; a key
// without blanks or beginning with one counts whole.
std::size_t frameKeyLength(std::string_view key) {
  const std::size_t blank = key.find(' ');
  if (blank == std::string_view::npos || blank == 0) return key.size();
  return blank;
}

bool frameKeyMatches(std::string_view key, std::string_view name, bool fold) {
  const std::size_t length = frameKeyLength(key);
  if (length > name.size()) return false;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = fold ? frameFold(name[i]) : name[i];
    if (c != key[i]) return false;
  }
  return true;
}

}  // namespace

void GRAENT(int number) {
  GRIPSTATE& grip = gripState();
  if (grip.firstUse[GRAPH_FIRST_USE_FLAG] == 0) {
    GRAINI();
    grip.firstUse[GRAPH_FIRST_USE_FLAG] = 1;
  }
  graphEnterStack(number);
}

void graphEnterStack(int number) {
  GRIPSTATE& grip = gripState();
  GRAPHSTATE& g = graphState();
  grip.errorWord(GRIP_ERR_ARGUMENT) = 0;
  grip.errorWord(GRIP_ERR_CALL) += 1;
  if (g.frame.depth >= GRAPH_STACK_LEVELS) {
    ERRREP(kUnmatchedCalls, g.frame.depth);
    return;
  }
  grip.errorWord(GRIP_ERR_ROUTINE) = number;
  g.frame.routines[static_cast<std::size_t>(g.frame.depth)] = number;
  g.frame.depth += 1;
  if (g.frame.depth == 1) g.frame.savedCallCounter = grip.errorWord(GRIP_ERR_CALL);
}

void GRAEXT() {
  GRIPSTATE& grip = gripState();
  GRAPHSTATE& g = graphState();
  if (g.frame.depth <= 0) {
    ERRREP(kUnmatchedCalls, g.frame.depth);
    // An exit without an entry leaves the empty stack as it is.
    grip.errorWord(GRIP_ERR_ARGUMENT) = 0;
    return;
  }
  grip.errorWord(GRIP_ERR_CALL) = g.frame.savedCallCounter;
  g.frame.depth -= 1;
  if (g.frame.depth > 0) {
    grip.errorWord(GRIP_ERR_ROUTINE) = g.frame.routines[static_cast<std::size_t>(g.frame.depth - 1)];
  }
  grip.errorWord(GRIP_ERR_ARGUMENT) = 0;
}

void SETARG(int n) {
  GRIPSTATE& grip = gripState();
  const GRAPHSTATE& g = graphState();
  // The package routines called since the entry have put their own numbers
  // into the error block; a report about this argument names the graph
  // routine.
  if (g.frame.depth > 0 && g.frame.depth <= GRAPH_STACK_LEVELS) {
    grip.errorWord(GRIP_ERR_ROUTINE) = g.frame.routines[static_cast<std::size_t>(g.frame.depth - 1)];
  }
  gripSetArgument(n);
}

int KEYMAT(std::span<const std::string_view> list, int count, std::string_view name) {
  count = std::min(count, static_cast<int>(list.size()));
  if (count <= 0) return 0;
  for (const bool fold : {false, true}) {
    for (int j = 1; j <= count; ++j) {
      if (frameKeyMatches(list[static_cast<std::size_t>(j - 1)], name, fold)) return j;
    }
  }
  return 0;
}

void GRAINI() {
  GRIPSTATE& grip = gripState();
  GRAPHSTATE& g = graphState();
  g.undefinedValue = GRAPH_UNDEFINED;
  g.smallTolerance = 1.0e-6F;
  g.labelDirection = 1;
  g.sides = GraphAxisSides{};
  g.annotation = GraphAnnotationModes{};
  g.axisLineType = 1;
  g.tables = GraphDataTables{};
  g.hatch = GraphHatchSettings{};
  g.pie = GraphPieState{};
  g.blanking = GraphBlanking{};
  if (grip.firstUse[SURFACE_FIRST_USE_FLAG] == 0) {
    grip.firstUse[SURFACE_FIRST_USE_FLAG] = 2;
    g.frame = GraphFrame{};
    g.page = GraphPage{};
    g.axes.defined = {};
    g.axes.changed = {};
    g.current = GraphCurrentAxis{};
    g.scales.allScaled = false;
    g.scales.T = GRIP_IDENTITY;
  }
}

float UNDEF() {
  GRAENT(646);
  const float value = graphState().undefinedValue;
  GRAEXT();
  return value;
}

void HIGDAT(std::string_view key, std::span<int> ivals, int ni, std::span<float> rvals, int nr) {
  GRAENT(687);
  const GRAPHSTATE& g = graphState();
  // Never more answers than the caller's arrays hold.
  ni = std::min(ni, static_cast<int>(ivals.size()));
  nr = std::min(nr, static_cast<int>(rvals.size()));
  constexpr std::array<std::string_view, 5> keys = {"DEFPAG", "DEFAX ", "MXGPTS", "MXGBAR", "MXGPIE"};
  switch (KEYMAT(keys, 5, key)) {
    case 1:
      for (int i = 0; i < std::min(nr, 6); ++i) {
        const auto k = static_cast<std::size_t>(i / 2);
        rvals[static_cast<std::size_t>(i)] = i % 2 == 0 ? g.page.lower[k] : g.page.upper[k];
      }
      break;
    case 2:
      for (int i = 0; i < std::min(nr, 9); ++i) {
        const auto k = static_cast<std::size_t>(i / 3);
        const float value = i % 3 == 0 ? g.axes.lower[k] : i % 3 == 1 ? g.axes.upper[k] : g.axes.step[k];
        rvals[static_cast<std::size_t>(i)] = value;
      }
      for (int i = 0; i < std::min(ni, 3); ++i)
        ivals[static_cast<std::size_t>(i)] = g.axes.kind[static_cast<std::size_t>(i)];
      break;
    case 3:
      if (ni > 0) ivals[0] = GRAPH_MAX_POINTS;
      break;
    case 4:
      if (ni > 0) ivals[0] = GRAPH_MAX_BARS;
      break;
    case 5:
      if (ni > 0) ivals[0] = GRAPH_MAX_PIE;
      break;
    default:
      SETARG(1);
      ERRREP(kFrameIllegalOption, -1);
      break;
  }
  GRAEXT();
}

void VRGRIPGRA(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date) {
  VrsWrite(VRSREC{"GRIPGRA", "GRIP graph library", "1.3-02", " ", " ", " 8-NOV-2010"}, name, description,
           version, compilerTag, remark, date);
}

void PAGPLO(float pageX, float pageY, float& x, float& y) {
  GRAENT(651);
  const GRAPHSTATE& g = graphState();
  if (!g.scales.allScaled) AXSCAL();
  x = axesToData(g, 1, pageX);
  y = axesToData(g, 2, pageY);
  GRAEXT();
}

}  // namespace kestra
