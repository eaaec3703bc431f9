// Events: single events (two sides compared by a relation) and compound
// events (union, intersection, conditioned, vector) over other events.
//
// Event types (EVTYPES): "SINGLE", "UNION", "INTERSECTION", "CONDITIONED",
// "VECTOR". A side is a variable name with a coordinate (-1 whole variable, 0,
// or 1, 2, ...) or, with a blank name, a number.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Creates an event. SUBNAMES are the subevents of a compound event (names
// that are no event are blanked and, except for a conditioned event, skipped
// with a warning). IERR 0; -1 the name exists; -2 a record failed; -4 a side
// names no variable (or a coordinate it lacks), a conditioned event without
// exactly two existing events, no subevent found, or an event that would
// contain itself.
void PDCREV(std::string_view TYPE, std::string_view NAME, std::string_view DESC, std::string_view LHSNAME,
            int LHSCOORD, double LHSDBL, std::string_view EVE, std::string_view RHSNAME, int RHSCOORD,
            double RHSDBL, std::span<std::string> SUBNAMES, int& IERR);

// Changes the named event (its name stays). IERR 0; -1 no such event; -2 a
// VALUE failed; -3 a side names no variable, an event of a conditioned pair is
// missing, or the event would contain itself; -4 a conditioned event without
// exactly two events.
void PDCHEV(std::string_view TYPE, std::string_view NAME, std::string_view DESC, std::string_view LHSNAME,
            int LHSCOORD, double LHSDBL, std::string_view EVE, std::string_view RHSNAME, int RHSCOORD,
            double RHSDBL, std::span<std::string> SUBNAMES, int& IERR);

// The number of subevents of the named event: 0 single, 2 conditioned, else
// the count of SUB. IERR -1 when there is no such event.
void PIGENE(std::string_view NAME, int& NSUB, int& IERR);

// True when event FROM is TARGET or contains it through its subevents.
bool pdEventReaches(int FROM, int TARGET);

}  // namespace kestra
