// The analysis start: one run request of the Run dialogs turned into one call
// of the analysis dispatcher. The request names an event, a single event
// written as a variable, a relation and a threshold, a multi-dimensional
// variable, or a conditioned combination; the analysis engine works on one
// model record, so the start checks the request, builds the temporary events
// the request needs, records the texts the result tables show for the
// analysed object, runs the dispatcher and removes what it built.
//
// The temporary events carry names that no Name field of a dialog accepts
// (they hold "#"), so that a user's own event is never taken for one, never
// deleted and never in the way of a run. The first ten characters of the
// three object events are "DDUMMYNAME": the engine shows such a record by the
// text setting of its name, which holds the object's title.
#pragma once

#include <array>
#include <string_view>

namespace kestra {

// The temporary events: the object as an event, the conditioning single
// event, the conditioned event; the coordinate events of a vector are
// kCoordinateEventStem followed by the coordinate number.
inline constexpr std::array<std::string_view, 3> kTemporaryEvents = {"DDUMMYNAME#1", "DDUMMYNAME#2",
                                                                     "DDUMMYNAME#3"};
inline constexpr std::string_view kCoordinateEventStem = "#SE_";

// Run types "PROB", "CPPROB", "CPCRORAT", "DIST", "DPDIST", "DETERM",
// "CONTINUE"; object and conditioning types "EVENT", "VARIABLE" or blank.
// STATUS 0 when the dispatcher succeeded; 1 for a refused request; otherwise
// the dispatcher's status.
void PIRUN(std::string_view runType, std::string_view objectType, std::string_view name,
           std::string_view relation, std::string_view rhs, std::string_view conditionType,
           std::string_view conditionName, std::string_view conditionRelation, std::string_view conditionRhs,
           bool inputCheck, int& status);

}  // namespace kestra
