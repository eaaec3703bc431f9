// Queries of the analysis settings commands that the model store uses, in
// their least form until those commands land: the name of a variable's
// parameter and the removal of an event's measured value.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The name of parameter I of the named variable: the function's argument
// name for a FUNCTION variable, else the distribution parameter name of its
// input sequence. TEXT keeps its size (blank when unknown).
void PIGEPN(std::string_view VARIABLE, int I, std::string& TEXT);

// OPTION "ASSIGN" makes coordinate COORD (0 or less: the whole variable) of
// VARIABLE the measured value of single event EVENT, rewriting its VALUE
// record when it has one; any other OPTION removes it. STATUS 0; 1 the
// variable does not exist or has too few coordinates; -1 the event does not
// exist or is not a single event (each reported).
void PIASMV(std::string_view OPTION, std::string_view EVENT, std::string_view VARIABLE, int COORD,
            int& STATUS);

// The display text of a variable coordinate: NAME, "-" and the coordinate
// (the function's coordinate name for a FUNCTION variable), NAME alone for
// coordinate -1 or 0; a blank NAME gives the number DVAL. TEXT keeps its size.
void PIVRCN(std::string_view NAME, int COORD, double DVAL, std::string& TEXT);

// The extreme-value assignment IEXT of variable NAME (VARIABLE.EXT; |IEXT| > 1
// the maximum, IEXT > 0, or the minimum, IEXT < 0, of |IEXT|). STATUS 0; 1
// when there is no such variable (IEXT 0; reported at severity 2).
void PIGEEV(std::string_view NAME, int& IEXT, int& STATUS);

// The names of the conditioning variables of variable NAME (VARIABLE.CONDIT),
// NAMES keeping their sizes; the span's size is the room. COUNT the names
// delivered. STATUS 0; -1 "... is not a variable." (severity 2); above 0 the
// names that did not fit. A stored record number that names no variable is
// left out.
void PIGECD(std::string_view NAME, int& COUNT, std::span<std::string> NAMES, int& STATUS);

}  // namespace kestra
