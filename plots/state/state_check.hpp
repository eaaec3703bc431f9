// The state check of every public PICTOR routine (DWWCHK) and the lookup of a
// display by type word and name (DWWFND).
#pragma once

#include <string_view>

namespace kestra {

// Computes the state named by WORD (matched with abbreviation and without
// regard to case against "Initialized", "Drawing", "Drawing DIS",
// "Drawing 2D", "Drawing 3D", "Drawing GRA", "Selected DIS", "Selected 2D",
// "Selected 3D", "Selected GRA", "Device Init", "Colour Init") and answers
// true when it equals FORBID: the caller must then stop. With REPORT true a
// true answer writes "Programming error using Pictor", " routine:" and
// ROUTINE (when not blank) and the state's message, severity 2. A word that
// matches none or several entries writes "Illegal OPTION used in call to
// DWWCHK:" with the word (severity 2) and answers true.
bool DWWCHK(std::string_view WORD, bool FORBID, bool REPORT, std::string_view ROUTINE);

// Finds the display of type word TYPE ("GRAPH", "2D" or "3D", exactly,
// trailing blanks aside) and name NAME (exactly, blank-padded to 40): ITYPE
// 1..3 and ISLOT. STATUS 4 for another type word (ITYPE unchanged), 2 when
// no created display of the type has the name; unchanged when found.
void DWWFND(std::string_view TYPE, std::string_view NAME, int& ITYPE, int& ISLOT, int& STATUS);

}  // namespace kestra
