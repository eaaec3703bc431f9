// The keys under which a stored result keeps its parts and their value lists:
// the result-part names, the seven integer keys of a part's identifier, and
// the settings key of a list (the part's 6-character key, then the list name)
// with the number of values it holds.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "base/text/blank_text.hpp"

namespace kestra {

// The result-part names, numbered from 1.
inline constexpr std::string_view RESPARTS[15] = {
    "COMMON",  "FORM/SORM GLB", "FORM/SORM UNION", "FORM/SORM CUT", "FORM/SORM GDS",
    "DIR SIM", "AXO SIM",       "MCS PROB",        "MCS DIST",      "LHS DIST",
    "MV FORM", "DPC DIST",      "CRACK DET",       "DETERM",        "DPS SIM"};

// The seven integer keys of the part PARTNAME of the result whose record is
// RESULT (-1 when there is none): record, part number, event kind, cut,
// parameter-study index, level, part number of "COMMON" and "FORM/SORM GDS".
// A missing result or an unknown part gives -1, 0, 0, 0, 0, 0, 0, which
// matches no part. Inline, so that the result commands, which find the
// result by name themselves, build the same keys as the writers.
inline std::array<int, 7> pdResultPartKeys(int RESULT, std::string_view PARTNAME, int PARTNO,
                                           std::string_view EVKIND, int CUT, int PARSTUDY, int LEVEL) {
  std::array<int, 7> k = {-1, 0, 0, 0, 0, 0, 0};
  if (RESULT == -1) return k;
  const std::string_view part = trimBlanks(PARTNAME);
  for (int p = 1; p <= 15; ++p) {
    if (RESPARTS[p - 1] != part) continue;
    const std::string_view kind = trimBlanks(EVKIND);
    const bool common = part == "COMMON";
    const bool cutPart = part == "FORM/SORM CUT";
    const bool gds = part == "FORM/SORM GDS";
    k[0] = RESULT;
    k[1] = p;
    k[2] = common ? 0 : kind == "CONDITION" ? 1 : kind == "INTERSECTION" ? 2 : 0;
    k[3] = cutPart ? std::max(CUT, 1) : gds ? CUT : 0;
    k[4] = (cutPart || gds || part == "FORM/SORM GLB") ? PARSTUDY : 0;
    k[5] = common ? 0 : LEVEL;
    k[6] = (common || gds) ? PARTNO : 0;
    break;
  }
  return k;
}

// The settings key of list NAME of the result part whose key is KEY: KEY cut
// or blank-padded to 6 characters, then NAME.
std::string resultListKey(std::string_view KEY, std::string_view NAME);

// The number of values in list NAME under the part key KEY, of TYPE "INT",
// "DBL" or "TXT"; 0 when the list does not exist or for any other type.
int PIGEAL(std::string_view TYPE, std::string_view KEY, std::string_view NAME);

}  // namespace kestra
