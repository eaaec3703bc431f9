// The FORM/SORM tables of the global event and of one cut set: the summary
// lines of probability, reliability index, probability derivative and
// crossing rate, the subevents, and the importance-factor, sensitivity and
// linearisation-point tables, as the selection word asks.
#pragma once

#include <string_view>

namespace kestra {

// WORD "Sum", "All", "Imp" or "Sen"; CASE the study case. STATUS 0, -10
// after a print failure, or the negative status of a table called.
void RPFSGL(std::string_view WORD, int CASE, int& STATUS);

// UNION the cut set is a subevent of a union; CUT its number (0 the single
// cut of a conditional event).
void RPFSCT(std::string_view WORD, int CASE, bool UNION, int CUT, int& STATUS);

// The summary line of a FORM/SORM value: the method word (4 characters), the
// label and the value in its form (44 characters).
std::string summaryLine(std::string_view method, std::string_view label, double value);

}  // namespace kestra
