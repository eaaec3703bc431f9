// Small text and value helpers of the utility module: joining texts, measuring
// and scanning blank-padded texts, upper-casing, writing an integer into a
// column range, and three trivial routines other modules pass around.
//
// Out texts here are fixed-width fields: the routine keeps the caller's size
// of the string and never writes beyond it.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// Blanks result, then joins the three texts, each without trailing blanks and
// NULs, while room remains; what does not fit is cut.
void UTCAT3(std::string_view first, std::string_view second, std::string_view third, std::string& result);

// Length of the text without trailing blanks and NULs (0 when nothing else).
int UTLENTR(std::string_view text);

// Position, from 1, of the first character that is neither blank nor NUL;
// -1 when there is none.
int UTFNB(std::string_view text);

// Converts the letters a to z of the whole text to upper case in place.
void UTUPCASE(std::string& text);

// Writes value right-justified into columns first to last (from 1) of text,
// as Fortran "(Iw)" editing does; when it does not fit, or the width is over
// 99, or the range reaches outside the text, those columns are filled with
// "*". Columns outside the text are never written.
void UTFLDINT(std::string& text, int first, int last, int value);

void UTZERO(int& value);
double UTDVAL(double value);
void UTNOOP();

}  // namespace kestra
