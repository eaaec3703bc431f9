// Saving the state of a run with its result, and restoring it to continue
// the run (DRPBLK).
//
// The state of a run is its three work areas, the option tables and the
// pointer block. The work areas go into the RESULT record itself (the result
// header stores them, RSGTWK of analysis/storage/continuation.hpp reads them back);
// DRPBLK puts the option tables and the pointer block into the result's keyed
// values (results/result_values.hpp) and takes them back out.
//
// "FROM COMP" empties both keyed-value tables and stores: "PARSNS" (the
// setting "CAL PAR SENS"), "UNDEFI" (the undefined marker, a double),
// "CONDAN" (the analysed event is conditioned), "GLOBEV" and "GLOBVA" (the run
// is a nested analysis), "NGENDS" (the number of generated distributions),
// which the result reports read; then the 111 integer and 93 double options
// under their names; then the words of AnptrbSaveList() in order; then the
// words a continued run needs beyond that list: the counts of the global and
// system contexts ("NCTXGB", "NCTXSY"), the 15 pointers of the per-context
// run flags (under the flags' names, "GBPRRS" ... "GDSENS"), the discrete-
// process words ("NRSAMU" ... "NTIME") and the run words "VA" and "DS".
//
// "TO COMP" loads the selected result's work areas, reads everything back in
// the same order (the words a save computes, PVASEQ, VAMXLV and NSENSI, into
// scratch; the generated-distribution count from "NGENDS") and then checks
// every count and pointer against the room it indexes: the first-free
// positions against the capacities and the values actually loaded, every
// table of the pointer block against the used part of its area, and the
// blocks and variable numbers held in the variable descriptors and event
// tables. A damaged or foreign result is refused with "The selected result
// cannot be continued:" and what is wrong (severity 2); the pointer block and
// run flags are then reset, so that nothing uses the damaged words.
#pragma once

#include <string_view>

namespace kestra {

// OPERATION "FROM COMP" (save) or "TO COMP" (restore). STATUS 0 success; -1
// a keyed value cannot be stored or found, or the restored state is damaged;
// on restore also the nonzero status of the work-area read (-1 no selected
// result, -2 not enough work space).
void DRPBLK(std::string_view operation, int& status);

}  // namespace kestra
