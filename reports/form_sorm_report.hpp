// The FORM/SORM results report: for a union of cut sets its bounds, the
// probabilities of the pairwise intersections of its subevents, its
// importance factors and sensitivities; then the tables of the global event
// and of each cut set.
#pragma once

#include <string_view>

namespace kestra {

// WORD the selection word ("Sum", "All", "Imp", "Sen"); CASE the study case
// (0 without study). STATUS 0 (printed, stopped by the user or nothing to
// print), -10 after a print failure, or the negative status of a table.
void RPFOSO(std::string_view WORD, int CASE, int& STATUS);

}  // namespace kestra
