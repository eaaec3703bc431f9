// Analysis initialisation: the start of every run.
//
// DRINIT resets the work areas, the error tracer and the machine constants,
// copies the analysis settings into the options and then runs the set-up
// steps of the working model in a fixed order, each relying on the tables
// built before it; the first positive status ends it. On "CONTINUE" the
// working model is restored from the selected result instead.
//
// DRXFTU uses the model built for the keyword "XTFU" to transform given
// physical values of the system's variables to standard normal values
// ("XTOU") or back, for the application's display.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// KEYWORD: a run keyword ("PROB", "CPPROB", "CPCRORAT", "DIST", "DPDIST",
// "DETERM", "CONTINUE"), "XTFU" (the option tables are not refreshed),
// "DEPEND" (likewise), or a deterministic keyword beginning "DET " (ends after
// the options). OBJECTKIND 0 a variable, 1 single event, 2 union,
// 3 intersection, 4 conditioned, 6 vector. STATUS 0, or the positive status
// of the first step that failed (1 or 2 from a failed restore).
void DRINIT(std::string_view keyword, int objectRecord, int objectKind, int& status);

// Notes that the run just ended stored its result under RESULTNAME. Only that
// result can be continued ("CONTINUE"), while no other set-up has run: a
// result keeps its work areas and pointer words, not the rest of the working
// model its run built. Another result is refused with a message (status 1).
void drNoteStoredRun(std::string_view resultName);

// N given coordinates, each named by the model record of its variable and a
// coordinate number (1-based); a member of a correlated group that the set-up
// merged into a joint variable is found as its coordinate of that joint
// variable. "XTOU" reads X and writes U; any other keyword
// reads U and writes X. CODES: 0 accepted, 1 no such variable in the system
// context, -d a coordinate outside 1 .. d. STATUS 0, 2 work space, 3 some code
// not 0 (nothing evaluated), otherwise the status of the evaluation.
void DRXFTU(std::string_view keyword, std::span<const int> records, std::span<const int> coordinates,
            std::span<double> x, std::span<double> u, std::span<int> codes, int& status);

}  // namespace kestra
