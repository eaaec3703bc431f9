// The framed title box that opens every printed result table, and the
// descriptive texts of result quantity keys.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// Prints the title box of the current result into the activated table
// TABLE: the user's title lines, the result's name and description, the
// object at LEVEL (0 or 1 the analysed object; for a global-event result 2
// the probability event, 3 and above the generated-distribution variable at
// position LEVEL - 2 of "GenDis Variables"), the analysis method, and for
// STUDY above 0 the study parameters' values. STATUS that of RPBOXT.
void RPTITL(int TABLE, int LEVEL, int STUDY, int& STATUS);

// As RPTITL; a non-blank OBJECT replaces the object name of the result.
void RPTITN(int TABLE, int LEVEL, std::string_view OBJECT, int STUDY, int& STATUS);

// The descriptive text of quantity KEY: KIND "Main" ("Reliability index
// (FORM)", "Estimated Probability", "Lower   95% confidence bound for
// Probability", ...) or "Imp" ("Importance factor for ..."); any other kind
// blank. TEXT keeps its size (79 or more).
void RPQTXT(std::string_view KIND, std::string_view KEY, std::string& TEXT);

}  // namespace kestra
