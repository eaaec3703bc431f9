// Stored results of analysis runs (RESULT records with keyed values, work
// vectors and the identifiers of their parts), the results history (HIS
// lines), the keys of result-part identifiers, and the sensitivity flags of a
// variable's parameters.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The result-part names, numbered from 1.
inline constexpr std::string_view RESPARTS[15] = {
    "COMMON",  "FORM/SORM GLB", "FORM/SORM UNION", "FORM/SORM CUT", "FORM/SORM GDS",
    "DIR SIM", "AXO SIM",       "MCS PROB",        "MCS DIST",      "LHS DIST",
    "MV FORM", "DPC DIST",      "CRACK DET",       "DETERM",        "DPS SIM"};

// Creates an empty result named NAME (an existing one of that name goes
// first). IERR 0, or -1 when the record cannot be made.
void PDCRRS(std::string_view NAME, int& IERR);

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

// The results history: OPTION "ADD" (TEXT in), "FIRST" / "NEXT" (TEXT out,
// "***** PIHIST FINISHED *****" after the last line), "CLEAR".
void PIHIST(std::string_view OPTION, std::string& TEXT);

// The seven integer keys of a result part's identifier (KEYS holds 7).
void PDRIDK(std::string_view RESNAME, std::string_view PARTNAME, int PARTNO, std::string_view EVKIND, int CUT,
            int PARSTUDY, int LEVEL, int& N, std::span<int> KEYS);

// The sensitivity flags of the named variable's parameters (SENS's size is
// the room). IERR 0; -1 no variable; above 0 the flags that did not fit.
void PIFLSN(std::string_view OPTION, std::string_view NAME, int& N, std::span<int> SENS, int& IERR);

}  // namespace kestra
