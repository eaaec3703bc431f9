// The importance factors of the current result drawn as pies: a slice per
// variable whose factor reaches "RES IMP LIM" (at most 29) and "Other" for
// the rest, one pie per study step, each study step's pie named by its
// study values.
#pragma once

#include <span>

namespace kestra {

// One pie per study step of STEPS; no steps (an empty list) draws one pie
// with study step 0. A step without factors gives "No data available."
// "Cannot display importance factors" and, for a study step, "for" and its
// study values (severity 102), and the other pies are drawn. STATUS 0 drawn;
// 1 when no pie could be drawn (the display is closed with its titles
// only) or the graph failed, so that the display is not remembered and a
// replay into the plot file is not reported written; otherwise the status
// of DISPOPEN (1).
void DISPLIMP(std::span<const int> STEPS, int& STATUS);

}  // namespace kestra
