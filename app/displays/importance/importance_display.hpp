// The importance factors of the current result drawn as pies.
#pragma once

#include <span>

namespace kestra {

// One pie per study step of STEPS; no steps (an empty list) draws one pie
// with study step 0. STATUS 0 whenever the display could be opened (also
// when no pie could be drawn), otherwise the status of DISPOPEN (1).
void DISPLIMP(std::span<const int> STEPS, int& STATUS);

}  // namespace kestra
