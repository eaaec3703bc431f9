// Numbers read from and written into texts as the application shell and the
// result reports do it, in their least form until those subsystems land.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// Converts TEXT to VALUE (read as STRRDDBL reads a number). STATUS 0; -1 a
// blank text (VALUE 0); -2 a text whose first character is none of
// "1234567890.+-" (VALUE 0; a leading blank is such a character), or one that
// cannot be read as a number.
void PICVNM(std::string_view TEXT, double& VALUE, int& STATUS);

// Appends VALUE after the last non-blank of TEXT and N blanks, with 11
// significant digits (fewer when the room is under 18 characters).
void RPAPNR(std::string& TEXT, int N, double VALUE);

}  // namespace kestra
