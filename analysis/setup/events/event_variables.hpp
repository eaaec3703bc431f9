// The variables on which a list of single events depends: what the event
// set-ups of the methods and the conditioning set-up evaluate before they
// evaluate the events.
#pragma once

#include <span>

namespace kestra {

// The variables that the single events EVENTS compare, with all their
// predecessors (descriptor words 20, 21), in the order of the system context's
// calculation sequence: COUNT of them in a block of the integer work area at
// P, which stays allocated for the caller. STATUS 0, or 2 when the area is
// exhausted (everything taken given back).
void DRPAVA(std::span<const int> events, int& count, int& p, int& status);

}  // namespace kestra
