// The importance-factor table of a result part: the items (variables or
// importance groups) by decreasing importance down to the cut "RES IMP CUT",
// then the members of each listed group.
#pragma once

#include <string_view>

namespace kestra {

// KEY the part's 6-character key; WORD the selection word ("Imp" prints the
// table by itself with its titles, "All" continues a report); CASE the
// parameter-study case (0 none). STATUS 0, or -10 after a print failure.
void RPIMPF(std::string_view KEY, std::string_view WORD, int CASE, int& STATUS);

// The header of a table continuing the report of the current result's
// analysis ("FORM/SORM ANALYSIS", "PROBABILITY SIMULATION", "DISTRIBUTION
// SIMULATION"; blank for another analysis).
std::string_view analysisHeader();

}  // namespace kestra
