// The progress print of an NLPQL design-point search: one debug line per
// completed iteration and a summary when the search has ended successfully,
// written through DBGLIN.
#pragma once

#include <span>

namespace kestra {

// The print level of the progress lines for the debug level of a search's
// context: 3 gives 2 (with the header), 4 gives 3, 6 gives 6, any other 0 (no
// lines). The RFCRC and response-surface searches print by the same rule.
int nlpqlPrintLevel(int debugLevel);

// LEVEL 2, 3 or 6: an iteration line (ITER, NACT = the number of set ACTIVE
// flags among the first M, BETA = the iterate's distance, KTO, CNSV), preceded
// by the column header when HEADER is true, which is then cleared. LEVEL 1:
// the summary of seven lines (ITER, NACT, KTO, CNSV, NFUNC, NGRAD). Any other
// LEVEL prints nothing and leaves HEADER as it is.
void NLPPRT(int level, bool& header, int iter, double beta, double kto, double cnsv, int m,
            std::span<const bool> active, int nfunc, int ngrad);

}  // namespace kestra
