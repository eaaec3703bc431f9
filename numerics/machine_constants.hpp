// Machine constants of the numerical library, in the I1MACH / R1MACH / D1MACH
// convention: an index selects one characteristic of the arithmetic or of the
// input/output units.
//
// The tables hold the values the library has always used, not those of the IEEE
// formats it computes in: the integer entries 12 to 16 (entry 14 is 56, not 53),
// the largest single 2^127, and the double spacings 3 and 4 two units in the last
// place above 2^-53 and 2^-52. Results downstream depend on these exact values.
#pragma once

namespace kestra {

// Entry i (1..16) of the integer table. Any other i writes the I1MACH
// out-of-bounds record to unit 6 and stops the program with exit code 1.
int NPMACHI(int i);

// Entry i (1..5) of the single-precision table. Callers pass 1..5; any other
// index yields a quiet NaN rather than reading outside the table.
float SVMACHR(int i);

// Entry i (1..5) of the double-precision table. Callers pass 1..5; any other
// index yields a quiet NaN rather than reading outside the table.
double SVMACHD(int i);

}  // namespace kestra
