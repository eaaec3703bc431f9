// The linearisation-point table: per variable and coordinate of one
// linearisation point of a FORM/SORM result part its value in x-space,
// optionally in v-space, the probability of not exceeding it and the
// load/resistance mark; for an intersection first its subevents, for a point
// with generated distributions then the linearisation of each of them.
#pragma once

#include <string_view>

namespace kestra {

// PART "FORM/SORM CUT", "FORM/SORM GLB" or "FORM/SORM GDS"; CONTEXT, CASE,
// CUT and POINT (from 1) select the stored point; GLOBAL the analysed event
// is a global event; UNION the cut set is a subevent of a union; TYPE the cut
// set's type (1 a single event or the global event). STATUS 0, or -10 after
// a print failure.
void RPLINP(std::string_view PART, int CONTEXT, int CASE, bool GLOBAL, bool UNION, int CUT, int POINT,
            int TYPE, int& STATUS);

// The load/resistance mark of probability P (4 characters).
std::string_view loadMark(double P);

}  // namespace kestra
