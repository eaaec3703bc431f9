// Text helpers of the printed reports: the print width, numbers placed into
// text lines, the framed box of title lines, the test for a value that was
// not computed, and the failure report of the table printer.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The value the analyses store for a value that was not computed.
inline constexpr double RESULT_UNDEFINED = -738530410000.0;

// WIDTH 131 when printing goes to a file ("PRINT DESTIN" 2) in landscape
// orientation ("PRINT ORIENT" 1), else 79.
void RPPRWD(int& WIDTH);

// Writes VALUE ("Pretty", 9 significant digits) into columns FIRST to the
// least of FIRST + 15, LAST and the text's size, adjusted by ADJUST ("L",
// "R", "C" or a word beginning so). The rest of TEXT is untouched.
void RPPTNR(std::string& TEXT, int FIRST, int LAST, std::string_view ADJUST, double VALUE);

// Prints LINES as a box centred in the print width into the activated table
// TABLE: "+--+" borders, "! line !" rows, a line "**** DIVIDE ****" as a
// border row. The inner width is the longest other line, at most 75.
// STATUS 0, or -10 after the table printer refused a line (its text issued
// at severity 3).
void RPBOXT(int TABLE, std::span<const std::string> LINES, int& STATUS);

// True when VALUE is exactly the undefined-value marker.
bool RSISUN(double VALUE);

// A box of the title T1 (followed by a divider) and the texts T2, T3; blank
// texts are left out; each line centred within the longest.
void RPTBOX(std::string_view T1, std::string_view T2, std::string_view T3, int TABLE, int& STATUS);

// Writes VALUE into columns FROM to TO of TEXT, ALIGN "L", "C" or "R"; stars
// when it does not fit; nothing for columns outside the text or another ALIGN.
void RPPTIN(std::string& TEXT, int FROM, int TO, std::string_view ALIGN, int VALUE);

// The table printer's text for STATUS, issued at severity 3.
void reportPrintFailure(int STATUS);

// TEXT centred in WIDTH characters (cut to it).
std::string centredLine(std::string_view TEXT, int WIDTH);

}  // namespace kestra
