// Design-point coordinates and sensitivities of the current result.
#include "results/design_point_readers.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "results/list_reading.hpp"

namespace kestra {
namespace {

using resultlists::sameName;

// The context of the current result's main part: 1 for a global event, else 2.
int mainContext() {
  int global = 0;
  PIGEIR("GLOBAL EVENT", global);
  return global != 0 ? 1 : 2;
}

}  // namespace

// Finds the coordinates of VARIABLE at the design point to which EVENT belongs. It turns the event
// name into a number, searches the linearization points for one that lists this number, and reads
// the variable's stretch of that point. STATUS is 1 when the event is unknown or at no point, 2
// when the variable is not found there, and 3 when a list cannot be read.
void RSDSPT(std::string_view SPACE, int OBJECT, int INTERSECTION, std::string_view EVENT,
            std::string_view VARIABLE, int& COUNT, std::span<double> VALUES, int& STATUS) {
  STATUS = 0;
  COUNT = 0;
  const std::string name = resultlists::currentName();
  const std::string common = resultlists::commonKey(name);
  std::string cutKey(6, ' ');
  PIFIRI(name, "FORM/SORM CUT", 0, "", INTERSECTION, 0, OBJECT, cutKey);
  // The event's number is its position among the single events.
  const int events = PIGEAL("TXT", common, "Single Event Name");
  int eventNumber = 0;
  for (int k = 1; k <= events && eventNumber == 0; ++k) {
    std::string text;
    if (!resultlists::readText(common, "Single Event Name", k, text)) {
      STATUS = 3;
      return;
    }
    if (sameName(text, EVENT)) eventNumber = k;
  }
  if (eventNumber == 0) {
    STATUS = 1;
    return;
  }
  int points = 0;
  if (!resultlists::readInt(cutKey, "Number of lineariz", 1, points)) {
    STATUS = 3;
    return;
  }
  std::string levelKey(6, ' ');
  bool found = false;
  // Point h has a part of its own, found with h where the cut's part has 0. The loop stops at the
  // first point that lists the event, so levelKey still names that point for all reads below.
  for (int h = 1; h <= points && !found; ++h) {
    PIFIRI(name, "FORM/SORM CUT", 0, "", INTERSECTION, h, OBJECT, levelKey);
    int n = 0;
    if (!resultlists::readInt(levelKey, "Number of Events", 1, n)) {
      STATUS = 3;
      return;
    }
    if (n == 0) continue;
    const int stored = PIGEAL("INT", levelKey, "Event Numbers");
    std::vector<int> numbers(static_cast<std::size_t>(std::max(stored, 0)));
    int got = stored;
    int st = 0;
    if (stored > 0) DAGEIA(resultListKey(levelKey, "Event Numbers"), 1, got, numbers, st);
    if (st != 0) {
      STATUS = 3;
      return;
    }
    numbers.resize(static_cast<std::size_t>(std::clamp(got, 0, stored)));
    found = std::ranges::find(numbers, eventNumber) != numbers.end();
  }
  if (!found) {
    STATUS = 1;
    return;
  }
  const int variables = PIGEAL("INT", levelKey, "Variable numbers");
  if (variables < 1) {
    STATUS = 2;
    return;
  }
  // Only the first letter counts, in either case. An empty SPACE and letters other than U and V
  // read the X-space point.
  const char space =
      SPACE.empty() ? 'X' : static_cast<char>(std::toupper(static_cast<unsigned char>(SPACE[0])));
  const bool standard = space == 'U' || space == 'V';
  const char* pointList = space == 'U' ? "U-space point" : space == 'V' ? "V-space point" : "X-space point";
  // Coordinates of all variables stand one after another in the point list, counted from 1. With
  // dimensions 2, 1 and 3 the third variable starts at 1 + 2 + 1 = 4, so each variable passed over
  // must add its dimension.
  int offset = 1;
  for (int j = 1; j <= variables; ++j) {
    int v = 0;
    int dim = 0;
    std::string text;
    if (!resultlists::readInt(levelKey, "Variable numbers", j, v) ||
        !resultlists::readText(common, "Variable Name", v, text) ||
        !resultlists::readInt(common, "Variable Dim", v, dim)) {
      STATUS = 3;
      return;
    }
    if (!sameName(text, VARIABLE)) {
      offset += dim;
      continue;
    }
    int has = 0;
    if (!resultlists::readInt(common, standard ? "V-space coord" : "Z-space coord", v, has)) {
      STATUS = 3;
      return;
    }
    // Without coordinates in the chosen space the call ends with STATUS 0 and COUNT 0, so a caller
    // has to look at COUNT too.
    if (has == 0) return;
    const int n = std::min(dim, static_cast<int>(VALUES.size()));
    for (int c = 0; c < n; ++c) {
      if (!resultlists::readDouble(levelKey, pointList, offset + c, VALUES[static_cast<std::size_t>(c)])) {
        STATUS = 3;
        return;
      }
    }
    // COUNT is the full dimension even when VALUES was shorter and took only the first elements.
    COUNT = dim;
    return;
  }
  STATUS = 2;
}

// Lists the sensitivities as "variable-parameter", or as the variable alone when it has no
// parameter. POSITIONS then tells where the parameter starts, 0 meaning none.
void RSSNSN(int& COUNT, std::span<std::string> NAMES, std::span<int> POSITIONS, int& STATUS) {
  STATUS = 0;
  COUNT = 0;
  int sensitivities = 0;
  PIGEIR("NUMBER OF SNS", sensitivities);
  const int capacity = static_cast<int>(std::min(NAMES.size(), POSITIONS.size()));
  const std::string common = resultlists::commonKey(resultlists::currentName());
  for (int j = 1; j <= sensitivities; ++j) {
    if (COUNT >= capacity) {
      // The loop goes on when the arrays are full, so STATUS ends as the number of names left out:
      // 5 sensitivities with room for 3 give 2.
      ++STATUS;
      continue;
    }
    std::string variable;
    std::string parameter;
    resultlists::readText(common, "Sens Var Name", j, variable);
    resultlists::readText(common, "Sens Var Param", j, parameter);
    const std::size_t at = static_cast<std::size_t>(COUNT);
    if (parameter.empty()) {
      resultlists::putField(NAMES[at], variable);
      POSITIONS[at] = 0;
    } else {
      resultlists::putField(NAMES[at], variable + "-" + parameter);
      // The column behind "-", counted from 1.
      POSITIONS[at] = static_cast<int>(variable.size()) + 2;
    }
    ++COUNT;
  }
}

// Looks up the asked pairs of variable and parameter among all stored sensitivities. Pairs that
// match none keep the zeros set at the start, and this does not change STATUS.
void RSSNSV(int OBJECT, std::string_view TARGET, std::span<const std::string> VARIABLES,
            std::span<const std::string> PARAMETERS, std::span<int> ACTIVE, std::span<double> VALUES,
            std::span<double> SENSITIVITIES, int& STATUS) {
  STATUS = 0;
  const std::size_t m =
      std::min({VARIABLES.size(), PARAMETERS.size(), ACTIVE.size(), VALUES.size(), SENSITIVITIES.size()});
  std::fill_n(ACTIVE.begin(), m, 0);
  std::fill_n(VALUES.begin(), m, 0.0);
  std::fill_n(SENSITIVITIES.begin(), m, 0.0);
  const std::string name = resultlists::currentName();
  const std::string common = resultlists::commonKey(name);
  std::string id(15, ' ');
  PIGEMT("ID", 0, 0, id);
  const int cut = trimBlanks(id) == "FORM/SORM CUT" ? 1 : 0;
  std::string part(6, ' ');
  PIFIRI(name, id, mainContext(), "", cut, 0, OBJECT, part);
  int sensitivities = 0;
  PIGEIR("NUMBER OF SNS", sensitivities);
  // The target picks the list by its name: "Beta" would read "Sens Beta".
  const std::string list = "Sens " + std::string(trimBlanks(TARGET));
  for (int j = 1; j <= sensitivities; ++j) {
    std::string variable;
    std::string parameter;
    double value = 0.0;
    int active = 1;
    double sensitivity = 0.0;
    resultlists::readText(common, "Sens Var Name", j, variable);
    resultlists::readText(common, "Sens Var Param", j, parameter);
    resultlists::readDouble(common, "Sens Param Value", j, value);
    // A sensitivity whose active flag cannot be read counts as active.
    if (!resultlists::readInt(part, "Sens Active", j, active)) active = 1;
    if (!resultlists::readDouble(part, list, j, sensitivity)) {
      STATUS = 1;
      // Pairs matched by earlier sensitivities stay filled when a later one cannot be read.
      return;
    }
    for (std::size_t k = 0; k < m; ++k) {
      // The search goes through all pairs without stopping at a match, so a pair asked for twice
      // is filled twice.
      if (!sameName(VARIABLES[k], variable) || !sameName(PARAMETERS[k], parameter)) continue;
      ACTIVE[k] = active;
      VALUES[k] = value;
      SENSITIVITIES[k] = sensitivity;
    }
  }
}

}  // namespace kestra
