// Number texts for axis labels: a real or an integer written right-justified
// into a character field.
#pragma once

#include <span>

namespace kestra {

// Writes X into TEXT (its whole length is the field) with NDEC digits after
// the point; STYLE 'E' or 'e' gives the exponent form with STYLE as the
// exponent mark, anything else the fixed-point form. Returns the 0-based
// position of the first character written, or -1 (TEXT all '*') when the
// number does not fit or is not finite.
int RFMTXT(float X, char STYLE, int NDEC, std::span<char> TEXT);

// Writes N in base BASE (2..16, digits 0-9A-F) right-justified into TEXT.
// Returns the position of the first character, -1 (TEXT all '*') when it
// does not fit, -2 (TEXT untouched) for a base outside 2..16.
int IFMTXT(int N, int BASE, std::span<char> TEXT);

}  // namespace kestra
