// The parametric sensitivity tables: for one measure of a result part, one
// row per sensitivity parameter with its variable, type, name and value, the
// derivative of the measure, optionally its standard deviation, and the
// sensitivity measure derivative x value x "RES SEN INCR".
#pragma once

#include <string_view>

namespace kestra {

// KEY the part's key; MODE 0 a table by itself (nomenclature and titles),
// below 0 continuing a report under "PARAMETRIC SENSITIVITY", above 0 under
// the analysis's header; CASE the study case; DERIV and SD the list names
// (SD blank for none); DCOL and SDCOL their column names; MEASURE its text
// and VALUE its value. STATUS 0, or -10 after a print failure.
void RPSENS(std::string_view KEY, int MODE, int CASE, std::string_view DERIV, std::string_view SD,
            std::string_view DCOL, std::string_view SDCOL, std::string_view MEASURE, double VALUE,
            int& STATUS);

// As RPSENS for coordinate COORD of a multi-coordinate result, with OBJECT in
// place of the object name in the titles.
void RPSENI(std::string_view KEY, int MODE, std::string_view OBJECT, int COORD, int CASE,
            std::string_view DERIV, std::string_view SD, std::string_view DCOL, std::string_view SDCOL,
            std::string_view MEASURE, double VALUE, int& STATUS);

// MEASURE = DERIVATIVE x VALUE x "RES SEN INCR" when |VALUE| is above "RES
// SEN LIMI" (true); else 0 (false).
bool RPSMEA(double DERIVATIVE, double VALUE, double& MEASURE);

}  // namespace kestra
