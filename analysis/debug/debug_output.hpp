// Debug output of an analysis: single lines, titled vectors and matrices,
// written into the model's results history and, when the user asked for it,
// onto the screen; and the debug level of an analysis context.
//
// Nothing is written while the integer option STORES is 0; the screen receives
// a line only when the history does (and the option DBGSCR is 1). History
// lines are cut to 79 characters. Vectors and matrices are laid out for a line
// width (every caller passes 79): vectors in fields side by side as the
// optimisers' printed output lays them out, matrices in blocks of columns.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The debug level of analysis context C: 1 option GBDBGP; 2 SYDBGP when the
// global-event context exists (a nested analysis), else DEBUGP; 4 GDDBGP; any
// other code 0.
int GTCXDB(int c);

// Writes TEXT as one debug line and blanks it (its size stays), so that the
// caller can build the next line in the same text.
void DBGLIN(std::string& text);

// The number layouts (KIND) of the vector and matrix prints below; any
// other KIND prints as kDebugShort.
enum DebugNumberKind : int {
  kDebugShort = 1,    // 1PD10.3
  kDebugPrecise = 2,  // 1PD22.15
  kDebugFixed = 3,    // F8.4
};

// A titled vector: the title; a blank line; a head line; the elements
// X(1 + (I-1)·INCX), I = 1 .. N, WIDTH / FW fields to a row. KIND 2: FW 30,
// value as 1PD22.15; KIND 3: FW 16, F8.4; any other KIND: FW 18, 1PD10.3.
void DBGVEC(int kind, std::string_view title, int n, std::span<const double> x, int incx, int width);

// A titled matrix of M rows and N columns, element (I, J) at
// A(I + (J-1)·LDA): a blank line and the title, then blocks of columns, each a
// head line of column numbers, one line per row and a blank line. Columns per
// block: (WIDTH - 6) / 9 for KIND 3 (F8.4), / 23 for KIND 2 (1PD22.15), / 11
// otherwise (1PD10.3); at least 1, and never more than a 132-character line
// holds (14, 5 and 11).
void MATPRT(int kind, std::string_view title, int lda, int m, int n, std::span<const double> a, int width);

}  // namespace kestra
