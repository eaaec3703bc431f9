// The progress print of an NLPQL design-point search: one debug line per
// completed iteration and a summary when the search has ended successfully,
// written through DBGLIN.
#pragma once

#include <span>

#include "analysis/form/search/method_print.hpp"

namespace kestra {

// LEVEL 2, 3 or 6: an iteration line (ITER, NACT = the number of set ACTIVE
// flags among the first M, BETA = the iterate's distance, KTO, CNSV), preceded
// by the column header when HEADER is true, which is then cleared. LEVEL 1:
// the summary of seven lines (ITER, NACT, KTO, CNSV, NFUNC, NGRAD). Any other
// LEVEL prints nothing and leaves HEADER as it is.
void NLPPRT(int level, bool& header, int iter, double beta, double kto, double cnsv, int m,
            std::span<const bool> active, int nfunc, int ngrad);

}  // namespace kestra
