// Start points and cut-set selection of the probability methods.
//
// A conditional probability P(A | B) comes from two analyses of one working
// model: the whole conditioned event (the intersection, T part) and the
// conditioning event alone (C part). The cut-set set-up builds the cut-set
// tables of each part into its copy (pointer block: TCUT, CCUT); before each
// part DRSTPT (event_parts.hpp) makes that part's copy the active one (CUT,
// the start-point words STP and, for directional simulation, the state
// doubles DS), and LCOSYS tells which part is active. STSTRP keeps the
// start-point rules that the design-point search leaves for the next point of
// a parameter study.
//
// FSPRDR and CRRTDR are the engine's entries into the first- and second-order
// probability routine and the crossing-rate analysis of the methods'
// subsystems (the installable entries FSPRGO and CRRTGO of the method-driver
// table).
#pragma once

#include "analysis/run/driver_stores.hpp"
#include "analysis/run/event_parts.hpp"

namespace kestra {

// Hands the start-point words of the active part (the C copy while the
// conditioning part of a conditioned event is analysed, otherwise the T
// copy) with the active MALL and IDMKMD and the marks IMARK, RMARK to the
// start-point rules (STPRUL), and gives the integer and real work areas back
// to the ends those rules occupy. A failure of the rules is passed on.
void STSTRP(int imark, int rmark, int& status);

// Stores VALUE in the selector word of the system linearisation routines: the
// fill position of their real tables (0 restarts it).
void STCXSL(int value);
// The selector word.
int systemSelector();

// The first- and second-order probability of the active cut sets (FSPRGO):
// R.p and R.beta the logarithms of the first- and second-order probability
// (or of the bounds), sensitivities and importance vector at R's arrays. The
// sensitivity count is 0 when the routine computed no sensitivities.
void FSPRDR(FormResult& r, int& status);
// The same for the crossing-rate analysis (CRRTGO).
void CRRTDR(FormResult& r, int& status);

}  // namespace kestra
