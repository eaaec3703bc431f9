// Fixed-width texts: the blank-padded half of the text library. Trims, adjusts and changes case of
// names, finds keywords the user may abbreviate, appends words and numbers to a text, reads numbers
// from texts, and writes numbers for people in the "Pretty" form that every message and many
// reports use.
//
// A fixed-width text is a std::string whose size is its declared width; the routines that change
// one keep its size and never write beyond it. Positions are 1-based.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Widths of the static work texts the number writers format into.
inline constexpr int STR_DBL_WORK = 30;
inline constexpr int STR_REA_WORK = 24;
inline constexpr int STR_INT_WORK = 20;

// Status of STRRDDBL for a text that is not a number (gfortran's I/O status for a bad real value).
inline constexpr int STR_READ_ERROR = 5010;

// Length without trailing blanks and NUL characters; 0 for an empty or all-blank text.
int STRLNB(std::string_view text);
// Position of the first character that is neither blank nor NUL; size + 1 when there is none.
int STRFNB(std::string_view text);

// Changes the text in place by the option word: "Upper", "Lower", "Initial", "Left", "Right",
// "Center" (seventh character "L": an odd spare blank goes before), "+H", "-H", "-T", "X:chars".
// Any other option leaves the text unchanged.
void STRADJUST(std::string& text, std::string_view option);

// Index 1..N of the keyword the text names, exactly or abbreviated (each hyphen-separated word may
// be abbreviated, case does not count); 0 when none matches, -m when m keywords match partly.
int STRKEYIDX(std::string_view text, std::span<const std::string> list);
// The same for N keywords of equal width laid end to end in one text (width = size / N).
int STRKEYIDX(std::string_view text, std::string_view list, int n);

// Position 1..N of the first entry equal to the text (case counts, trailing blanks ignored); -1
// when absent.
int STRLSTIDX(std::string_view text, std::span<const std::string> list);

// Append after the text's last non-blank character and n blanks (n < 0 counts as 0): a word, an
// integer in its shortest form, a double in the "Pretty" form with default digits. Nothing
// happens when the text has no room for the n blanks and one character; what is appended is cut at the
// text's end and the rest of the text is blank-filled.
void STRAPPTXT(std::string& text, int n, std::string_view word);
void STRAPPINT(std::string& text, int n, int value);
void STRAPPDBL(std::string& text, int n, double value);

// The number in the text, read as one real field of the text's width (no implied decimals; "E",
// "D" or "Q" exponents, or a bare exponent sign, as "1.5-3"; blanks ignored). Status 0; -3 when
// the text has no digit; STR_READ_ERROR when it is not a number (the value is then 0). An all-blank
// text reads as 0 with status 0.
double STRRDDBL(std::string_view text, int& status);
// The integer in the text, read through STRRDDBL (its non-zero status is passed on with 0): -1 with
// +-2147483647 when the magnitude is larger, -2 with the value cut towards zero when it has a fraction.
int STRRDINT(std::string_view text, int& status);

// Writes a double into the text (its size is the declared length L): option "Pretty" (first
// letter P; digits = significant digits, 0 for 11) or a format such as "(F10.3)"; adjustment by
// first letter "C" (centred in width), "R" (right-adjusted in width), else left-adjusted. width is
// the W of the placement and of the stars when the number cannot be written; it is not changed.
// length gets the count of characters that make the number (W after "C" and "R"), at most L.
void STRDBLTXT(double value, std::string_view adjustment, std::string_view option, int digits,
               std::string& text, int& width, int& length);
// The same for a single-precision value (default 6 digits, 24-character work text).
void STRREATXT(float value, std::string_view adjustment, std::string_view option, int digits,
               std::string& text, int& width, int& length);

// Writes an integer into the text: adjustment "C" centred in width, "R" right-adjusted in width,
// "Z" right-adjusted with leading zeros (a minus sign first), else left-adjusted (length = its
// characters). A number longer than the width gives width stars with "C", "R" and "Z".
void STRINTTXT(int value, std::string_view adjustment, std::string& text, int width, int& length);

// True when the text matches the wildcard pattern ("*" any run, "&" one character), case counting;
// trailing blanks of both do not count, and an all-blank text is one blank.
bool STRWILD(std::string_view text, std::string_view pattern);
// The same with a case flag (1: case counts); result 1 or 0, -99 when out of memory.
void STRWLDMAT(std::string_view text, std::string_view pattern, int caseFlag, int& result);

}  // namespace kestra
