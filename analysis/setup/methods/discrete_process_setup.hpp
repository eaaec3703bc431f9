// The discrete-process set-up: which coordinates are drawn anew at every time
// step (resampling) and which take another variable's previous value
// (recursion rules), and the check that the two fit together.
//
// Tables, all in the integer work area, located by the discrete-process words
// (GTDPIF):
// - PRSAMU: one word per V coordinate of the system context, by its V index:
//   1 resampled, 0 not; NRSAMU the number resampled.
// - PRECUR: three words per Z coordinate of the system context, by its Z
//   index: (From variable, From coordinate, Z index of the From coordinate)
//   for a coordinate with a rule, zeros otherwise.
// - PRRUTO: the variables with recursion rules, in the order found; NRRUTO
//   their number.
// - PZTORR: one word per variable of the model: the position of a recursive
//   variable's first coordinate in the recursion state vector, 0 for the
//   others; NZTORR the length of that vector, which holds the analysed
//   variable's coordinates followed by those of each recursive variable.
//
// The variables looked at are those of the predecessor lists of the analysed
// variable ("VA") and then of the time-step variable ("STP"), each once.
#pragma once

#include <string_view>

namespace kestra {

// REQUEST "RESAMP": FLAG 1 when the resampling switch of variable record R is
// "On", 0 when it is "Off". "RECRUL": the recursion rule of coordinate Q of
// record R (a one-dimensional variable keeps its rule under coordinate -1):
// FLAG 1 with the From record and From coordinate (at least 1), or FLAG 0
// when none. STATUS 0; 1 when R is no variable record of the model, or the
// request is not known (reported at severity 5).
void GTDPRU(std::string_view request, int r, int q, int& fromRecord, int& fromCoordinate, int& flag,
            int& status);

// The resampling table. STATUS 0; 1 a model read failed; 2 the integer area
// is exhausted (given back to the entry mark on both failures).
void DRRSMP(int& status);
// The recursion tables. STATUS 0; 1 a model read failed, a rule on a
// resampled variable or rules on some but not all of a variable's
// coordinates (reported at severity 2); 2 the integer area is exhausted.
// Given back to the entry mark on every failure. The rules of a variable whose
// coordinates are separate variables (a correlation group) are those of its
// coordinate variables, and a From record that is one of them stands for
// that coordinate of the group; a From record that is no variable of the
// system context counts as no rule.
void DRRCRU(int& status);
// Checks every variable of the system context and reports each
// inconsistency between resampling and recursion rules (severity 2, names
// five to a line); STATUS 1 when any was found, else 0.
void DRDPCK(int& status);

}  // namespace kestra
