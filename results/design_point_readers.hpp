// Readers of a stored result for the Get menu: the coordinates of a variable
// in the design point of an event, and the sensitivities of the result with
// respect to distribution parameters.
//
// All lists are read under the part "COMMON" of the current result unless a
// routine says otherwise.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The coordinates of VARIABLE in the design point in which EVENT (a single
// event) is linearised within INTERSECTION of parameter-study case OBJECT,
// in SPACE (first letter "U", "V", or anything else for X), into VALUES (its
// size is the capacity); COUNT the variable's number of coordinates (0 when
// it has none in that space). STATUS 0 found; 1 the event is not in the
// intersection; 2 the variable is not in the design point; 3 a list failed to
// read.
void RSDSPT(std::string_view SPACE, int OBJECT, int INTERSECTION, std::string_view EVENT,
            std::string_view VARIABLE, int& COUNT, std::span<double> VALUES, int& STATUS);

// The names of the sensitivity parameters of the current result: the
// variable name, then "-" and the parameter when there is one, into NAMES
// (fields whose sizes are kept; the smaller span's size is the capacity),
// with POSITIONS the column behind "-" (0 without a parameter part). STATUS
// the number of parameters that found no room.
void RSSNSN(int& COUNT, std::span<std::string> NAMES, std::span<int> POSITIONS, int& STATUS);

// For the m = VARIABLES.size() pairs of variable and parameter: whether the
// parameter was active, its value and the sensitivity of the target quantity
// TARGET ("Beta", "Prob", "Lg10(P)", "Mean", ...) in case OBJECT. Pairs that
// match no stored sensitivity keep 0. STATUS 0; 1 when a sensitivity list
// cannot be read.
void RSSNSV(int OBJECT, std::string_view TARGET, std::span<const std::string> VARIABLES,
            std::span<const std::string> PARAMETERS, std::span<int> ACTIVE, std::span<double> VALUES,
            std::span<double> SENSITIVITIES, int& STATUS);

}  // namespace kestra
