// Creating and changing events for the dialogs and the analysis start, and
// two readers of stored events: the names of an event's subevents and the
// sides and relation of a single event.
//
// Event types are "SINGLE", "UNION", "INTERSECTION", "CONDITIONED" and
// "VECTOR". A side is a variable name with a coordinate (-1 the whole
// one-dimensional variable) or, with a blank name, a number.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Creates a compound event of TYPE ("UNION", "INTERSECTION", "CONDITIONED",
// "VECTOR", any case) from the subevents NAMES (for a conditioned event the
// event to be conditioned, then the conditioning one); names the model store
// ignores come back blank. STATUS 0 done; -5 no subevents, or a conditioned
// event without exactly two; -3 an illegal type; the model store's negative
// status otherwise. Every failure ends with "Cannot create event" NAME
// (severity 2).
void PICRCE(std::string_view TYPE, std::string_view NAME, std::string_view DESC, std::span<std::string> NAMES,
            int& STATUS);

// Creates a single event: left side, relation ("<", "=", ">"), right side.
// STATUS as the model store gives it (0, negative on failure, then "Cannot
// create event" NAME at severity 2).
void PICRSE(std::string_view NAME, std::string_view DESC, std::string_view LHSNAME, int LHSCOORD,
            double LHSDBL, std::string_view EVE, std::string_view RHSNAME, int RHSCOORD, double RHSDBL,
            int& STATUS);

// Changes the event NAME into a compound event of TYPE with the subevents
// NAMES. STATUS 0 done; -4 no names (reported); otherwise as the model store
// gives it, a failure ending with "Cannot change event" NAME (severity 2) so
// that lines the store left unissued go out with it.
void PICHCE(std::string_view NAME, std::string_view DESC, std::string_view TYPE, std::span<std::string> NAMES,
            int& STATUS);

// Changes the event NAME into a single event; STATUS as the model store gives
// it ("Cannot change event" NAME at severity 2 on failure).
void PICHSE(std::string_view NAME, std::string_view DESC, std::string_view LHSNAME, int LHSCOORD,
            double LHSDBL, std::string_view EVE, std::string_view RHSNAME, int RHSCOORD, double RHSDBL,
            int& STATUS);

// The display names of the subevents of event NAME in stored order, each in
// its field's width; NAMES' size is the room. COUNT out: the number
// delivered. STATUS 0; -1 no such event ("There is no event named:",
// severity 2); above 0 that many names did not fit and were skipped (a
// warning says so).
void PIGESB(std::string_view NAME, int& COUNT, std::span<std::string> NAMES, int& STATUS);

// The two sides and the relation of the single event NAME. Each side: the
// name of the variable it refers to (blank for a number; a fixed-width field,
// size kept), its coordinate (-1 for a number) and its value (0.0 for a
// reference). EVE (fixed width) the relation. STATUS 0; -1 no such event;
// -2 not a single event (both reported at the default severity).
void PIGESI(std::string_view NAME, std::string& LHSNAME, int& LHSCOORD, double& LHSDBL, std::string& EVE,
            std::string& RHSNAME, int& RHSCOORD, double& RHSDBL, int& STATUS);

}  // namespace kestra
