// Function options of variables: loading a function's or a variable's
// options into the function library's option work area, copying a variable's
// option record to another variable, and the test whether it has one.
#pragma once

#include <string_view>

namespace kestra {

// KIND "VARIABLE", "FUNCTION" or "RSUFUNC" (IAREC then a FUNCTION record
// whose response surface is meant); nothing is loaded without options.
void PDLDFO(std::string_view KIND, int IAREC);
// Gives variable TO a copy of variable FROM's option record (TO's FOP -1 when
// FROM has none). IERR 0, or -2 when the record cannot be created.
void PDCOFO(std::string_view KIND, int FROM, int TO, int& IERR);
// True when the variable has function options.
bool PDHSFO(int IAREC);

}  // namespace kestra
