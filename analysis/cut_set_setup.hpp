// Cut-set tables and the set-up of the design-point methods.
//
// What these do now: DRCRPI gives the run an empty sensitivity list (PARNSN
// points at the pair (0, 0): no sensitivity parameters); the others build
// nothing and succeed, so that a run can be set up to the methods. The cut-set
// and method set-up replaces them without a change to their callers.
#pragma once

#include <string_view>

namespace kestra {

// STATUS 0 success, 1 failed input, 2 work space exhausted.
void DREVNM(int& status);
void DRSYSN(int& status);
void DRCRPI(int& status);
void DRIMPG(int& status);
void DRCTAB(int& status);
void DRSEIN(int& status);
void GBINI(int& status);
void SYSINI(int& status);
void XFBSKP(int& status);
void PMBSKP(int& status);
// Sets a word of the crossing-rate cut-set state by KEY ("STAC": 0 not built).
void STCTST(std::string_view key, int value);

}  // namespace kestra
