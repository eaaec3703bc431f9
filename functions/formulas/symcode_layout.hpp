// The stored layout of a compiled formula: the integer array ISYM (a header
// of 19 words, then the token words, code items, operand references and
// option integers), the character array TSYM (the formula lines, the token
// classes, the option texts) and the double array DSYM.
//
// ISYM header (1-based words): 1 number of formula lines, 2 first position of
// the text in TSYM (1), 3 line length, 4 NNUM, 5 NTOK, 6 first position of the
// token classes in TSYM, 7 first position of the token words in ISYM (20),
// 8 words per token (5), 9 characters per class (5), 10 NTXT, 11 first
// position of the option texts in TSYM, 12 NCODE, 13 words per item (4),
// 14 first position of the code items, 15 NOPREF, 16 first position of the
// reference list, 17 NDBL, 18 NINT, 19 first position of the option integers
// (0 when there are none).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "functions/formulas/formula_evaluation.hpp"

namespace kestra {

inline constexpr int kSymcodeHeader = 19;

// Packs CODE and its formula LINES (each blank-padded to LINLEN) into the
// three stored arrays.
void SYMCODEPACK(const SYMCODE& code, const std::vector<std::string>& lines, int linlen,
                 std::vector<int>& ISYM, std::string& TSYM, std::vector<double>& DSYM);

// Reads a compiled formula back for a function of NARG arguments. Every count
// and position is checked against the arrays it indexes: a damaged record is
// refused (false), never read out of bounds. With BASIC only the counts are
// set (code.narg, code.nnum and the sizes of the areas).
bool PDGESYMCOD(bool basic, int narg, const std::vector<int>& ISYM, std::string_view TSYM,
                const std::vector<double>& DSYM, SYMCODE& code);

// The formula text of a stored formula, one entry per line without trailing blanks.
bool symcodeLines(const std::vector<int>& ISYM, std::string_view TSYM, std::vector<std::string>& lines);

}  // namespace kestra
