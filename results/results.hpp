// Stored results of analysis runs (RESULT records with keyed values, work
// vectors and the identifiers of their parts), the results history (HIS
// lines), the keys of result-part identifiers, and the sensitivity flags of a
// variable's parameters.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "base/text/blank_text.hpp"

namespace kestra {

// The result-part names, numbered from 1.
inline constexpr std::string_view RESPARTS[15] = {
    "COMMON",  "FORM/SORM GLB", "FORM/SORM UNION", "FORM/SORM CUT", "FORM/SORM GDS",
    "DIR SIM", "AXO SIM",       "MCS PROB",        "MCS DIST",      "LHS DIST",
    "MV FORM", "DPC DIST",      "CRACK DET",       "DETERM",        "DPS SIM"};

// The name of the RESULT record of the run in progress.
inline constexpr std::string_view RUNNING_RESULT = "# ## ## ## #";

// Creates an empty result named NAME (an existing one of that name goes
// first). IERR 0, or -1 when the record cannot be made.
void PDCRRS(std::string_view NAME, int& IERR);

// Deletes the result record of the run in progress (RUNNING_RESULT) with its
// parts, when the model holds one: the run failed, or was cut short by an
// older program. True when there was one.
bool discardRunningResult();

// Stores a finished run's keyed values and vectors in the result NAME and
// gives it the default result name (the previous unsaved result goes). Keys
// are texts of 6 characters; the counts travel as the spans' sizes (IKEYS and
// IVALS, DKEYS and DVALS in parallel). IERR 0, or 1 when NAME is no result.
void PDSTRS(std::string_view NAME, std::span<const std::string> IKEYS, std::span<const int> IVALS,
            std::span<const std::string> DKEYS, std::span<const double> DVALS, std::span<const int> IVEC,
            std::span<const double> RVEC, std::span<const std::string> CVEC, int& IERR);

// Saves the result that carries the default name under NEWNAME. IERR 0; 1 no
// result to save; 2 NEWNAME is the default name itself (refused: the result
// would be overwritten by itself).
void PISARS(std::string_view NEWNAME, std::string_view DESC, int& IERR);

// Makes the result NAME current (setting "RESULT NAME"). OPTION "COMMAND"
// (select-result dialog), "INITIALIZE" (start-up with an old database),
// "TEMPORARY" (fitting dialogs) or "CALCULATION" (end of a run). All but
// "CALCULATION" load the result's keyed values into the current result
// values; "COMMAND" and "CALCULATION" refit the variables "Normal-Fit" (and
// "Hermite-Fit" when skewness and kurtosis were computed) to a distribution
// simulation without parameter study. IERR 0, or -1 when there is no such
// result (then there is no current result).
void PISLRS(std::string_view OPTION, std::string_view NAME, int& IERR);

// The results history: OPTION "ADD" (TEXT in), "FIRST" / "NEXT" (TEXT out,
// "***** PIHIST FINISHED *****" after the last line), "CLEAR".
void PIHIST(std::string_view OPTION, std::string& TEXT);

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

// The seven integer keys of a result part's identifier (KEYS holds 7).
void PDRIDK(std::string_view RESNAME, std::string_view PARTNAME, int PARTNO, std::string_view EVKIND, int CUT,
            int PARSTUDY, int LEVEL, int& N, std::span<int> KEYS);

// The sensitivity flags of the named variable's parameters (SENS's size is
// the room). IERR 0; -1 no variable; above 0 the flags that did not fit.
void PIFLSN(std::string_view OPTION, std::string_view NAME, int& N, std::span<int> SENS, int& IERR);

}  // namespace kestra
