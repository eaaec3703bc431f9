// The small option routines of the library state: screen-window placement
// (DWOWWS), page-size code (DWOPSC), text escape character (DWOESC); the
// curve list's and the value store's forgetting (DWKCUR, DWKDAT). None makes
// a state check. An option word is decided by its first letter: G or g gets,
// P or p puts.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The first letter of OPTION in upper case; a blank for an empty option.
char pictorOptionLetter(std::string_view OPTION);

// "<ROUTINE> called with unimplemented option:" and OPTION, at SEVERITY.
void pictorUnimplementedOption(std::string_view ROUTINE, std::string_view OPTION, int SEVERITY);

// Get: WIN := the placement (left, right, bottom, top), STATUS 0. Put: checks
// in order, each failure overwriting the code: left outside 0..120 -1, right
// outside 0..120 -2, bottom outside 0..100 -3, top outside 0..100 -4, right -
// left <= 0 -5, top - bottom <= 0 -6; the placement is stored only with code
// 0. Another option: STATUS 0 and "DWOWWS called with unimplemented option:"
// (severity 2).
void DWOWWS(std::string_view OPTION, std::span<int, 4> WIN, int& STATUS);

// Get: CODE := the page-size code. Put: 0 stores 4, 1..5 are stored, another
// value is reported ("DWOPSC called with illegal plot scale:", severity 2)
// and not stored. Another option is reported as unimplemented.
void DWOPSC(std::string_view OPTION, int& CODE);

// Get: CH := the escape character (one character). Put: stores the first
// character of CH (a blank when empty) and passes it to the graphics package
// (CESCAP). Another option is reported as unimplemented.
void DWOESC(std::string_view OPTION, std::string& CH);

// ID below 0 empties the curve list (current curve 0, next number 1); any
// other ID is reported ("DWKCUR currently only supports an ID input value",
// "less than 0", severity 2) and changes nothing.
void DWKCUR(int ID);

// ID below 0 empties the value store; otherwise the item with identifier ID
// (when there is one) is removed, its pool closed up behind it.
void DWKDAT(int ID);

}  // namespace kestra
