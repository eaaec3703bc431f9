// Stored results of analysis runs (RESULT records with keyed values, work
// vectors and the identifiers of their parts) and the sensitivity flags of a
// variable's parameters. The results history (HIS lines) and the keys of
// result parts and their lists live in headers of their own, included here
// for the users of the results.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "results/result_history.hpp"
#include "results/result_keys.hpp"

namespace kestra {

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

// The seven integer keys of a result part's identifier (KEYS holds 7).
void PDRIDK(std::string_view RESNAME, std::string_view PARTNAME, int PARTNO, std::string_view EVKIND, int CUT,
            int PARSTUDY, int LEVEL, int& N, std::span<int> KEYS);

// The sensitivity flags of the named variable's parameters (SENS's size is
// the room). IERR 0; -1 no variable; above 0 the flags that did not fit.
void PIFLSN(std::string_view OPTION, std::string_view NAME, int& N, std::span<int> SENS, int& IERR);

}  // namespace kestra
