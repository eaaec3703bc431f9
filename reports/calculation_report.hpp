// The calculation report of a result: the analysis settings that were in
// force when the current result was computed (stored with it as three text
// lists under its part "COMMON"), the time of the analysis and the CPU time
// it used, written into the "ANALYSIS SETTINGS" table that RPANST activated.
#pragma once

#include <string_view>

namespace kestra {

// OPTION: when it contains "HEAD" the title block of the result (a blank
// line, the title box, two blank lines and a new page of the table) comes
// first. TABLE: the number of the activated "ANALYSIS SETTINGS" table.
// STATUS 0 when printed or stopped by the user at a page break; -10 after a
// failure of the table printer (its text issued at severity 3); -1 when a
// stored settings list cannot be read, or when "CPU time used" is missing
// (then after the time row), without a message.
void RPRCAL(std::string_view OPTION, int TABLE, int& STATUS);

}  // namespace kestra
