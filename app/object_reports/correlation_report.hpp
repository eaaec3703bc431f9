// The correlation report of the Print Correlation dialog, and the look-up of
// one pair's correlation in the model.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The correlation of NAME1 and NAME2: TYPE (12 characters) its input type,
// blank when they are not correlated; REFNAME (12 characters) and REFCOORD
// the referenced variable coordinate of an input given by reference (REFNAME
// blank otherwise); BASIC and NORMAL the two values (OPTION "UPDATE" computes
// the other one). ISTAT 0; -1 a name is not a variable (reported); -2 the
// other value cannot be computed; other failures of the model store.
void PIGECR(std::string_view OPTION, std::string_view NAME1, std::string_view NAME2, std::string& TYPE,
            std::string& REFNAME, int& REFCOORD, double& BASIC, double& NORMAL, int& ISTAT);

// Prints the table "CORRELATION": for two or more NAMES every correlated pair
// among them, for one name every univariate distribution variable correlated
// with it. ISTAT 0, or -10 after a reported failure of the table printer.
void RPCORR(std::span<const std::string> NAMES, int& ISTAT);

}  // namespace kestra
