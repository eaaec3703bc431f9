// The two parts of the analysis of a conditioned event P(A | B): the whole
// conditioned event (the intersection, T part) and the conditioning event
// alone (C part), each with its copy of the cut-set tables, start-point words
// and directional state in the pointer block (TCUT, CCUT, ...; LCOSYS tells
// which part is active). Whether the analysed event is conditioned, and the
// switch that makes one part's copies the active ones.
#pragma once

#include <string_view>

namespace kestra {

// True when the analysed event is conditioned (compound event 1 of type 4).
bool ISTOPC();

// OPTION "ALL" activates the T part, "CONDIT" the C part (trailing blanks do
// not count). METHOD is the calculation method: 1, 2, 4, 5 switch the cut-set
// tables, CONVPA and the start-point words; 3 (directional simulation)
// switches the state doubles, keeping BMAX and PMAX of the part it leaves in
// that part's copy; any other method only sets LCOSYS. Any other option is a
// programming error: "DRSTPT called with illegal option:" (severity 5),
// STATUS 1, nothing switched. STATUS 0 otherwise.
void DRSTPT(std::string_view option, int method, int& status);

}  // namespace kestra
