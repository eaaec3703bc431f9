// The store routines of the Assign menu's record assignments: extreme types,
// correlations of pairs of variables, conditioning variables, search
// intervals of the design-point search and the time assignments of
// processes. Each checks the object, writes its records and says what it did
// in one message (severity 0) or why it did nothing.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Writes VARIABLE.EXT of variable NAME (n > 0 the maximum, n < 0 the minimum
// of |n| occurrences, 0 none). STATUS 0; -1 no such variable (reported).
void PIASEV(std::string_view NAME, int IEXT, int& STATUS);

// Gives every pair of the named variables the correlation of KIND ("BASIC",
// "NORMALIZED", or "NONE" to remove it) with the number VALUE (ISNUMBER) or
// the value of coordinate COORD of variable VARNAME. One variable with
// "NONE" removes all its correlations. A number outside (-1, 1), or a
// correlation that would leave the correlation matrix of the variables it
// joins not positive definite, is refused with a message and nothing
// changes (STATUS 4). STATUS otherwise 0; 1 a name was rejected (the others
// were treated), or only one variable is left to correlate (nothing
// changes). The list takes any number of variables.
void PIASCO(std::span<const std::string> NAMES, std::string_view KIND, bool ISNUMBER,
            std::string_view VARNAME, int COORD, double VALUE, int& STATUS);

// Replaces the conditioning variables of variable NAME by the named ones,
// without repeats, as many as are named. NAMES and COUNT give back what was
// stored. STATUS -1 nothing stored (no such variable, or one that cannot be
// conditioned); else 0, plus 1 when a name was ignored.
void PIASCN(std::string_view NAME, int& COUNT, std::span<std::string> NAMES, int& STATUS);

// Stores the bounds of SPACE (1 model space, 2 u-space) of variable NAME and
// makes SPACE the one in force; the bounds of the other space stay. A bound
// switched off keeps its stored value. STATUS 0; -1 no such variable; -2 the
// search interval record cannot be created.
void PIASOB(std::string_view NAME, int SPACE, bool LOWERON, double LOWER, bool UPPERON, double UPPER,
            int& STATUS);

// Writes the time assignment of the slot chosen by PROCESS ("C", "D") and
// QUANTITY ("S", "D", "T"), globally (GLOBAL) or for the TIME variable NAME:
// removed when ASSIGNED is false, the number VALUE when NUMERICAL, else the
// reference that TEXT names. Confirms at severity 0. STATUS 0; 1 refused (a
// variable missing or not of type TIME, a reference that names nothing, the
// setting not readable).
void PIASTM(std::string_view PROCESS, bool GLOBAL, std::string_view QUANTITY, std::string_view NAME,
            bool ASSIGNED, bool NUMERICAL, std::string_view TEXT, double VALUE, int& STATUS);

}  // namespace kestra
