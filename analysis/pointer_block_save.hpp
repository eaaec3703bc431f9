// Saving the option tables and the pointer block with a result, and
// restoring them to continue a run (DRPBLK).
//
// What it does now: "FROM COMP" saves nothing and succeeds; "TO COMP" cannot
// restore a run: it reports "There is no selected result" and answers -1, so
// that a continued run stops with status 1 before anything is built. The
// save and restore of the pointer block replaces it without a change to its
// callers.
#pragma once

#include <string_view>

namespace kestra {

// STATUS 0 success; -1 a keyed value or the selected result is missing; -2
// not enough work space for the stored vectors.
void DRPBLK(std::string_view operation, int& status);

}  // namespace kestra
