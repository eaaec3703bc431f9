// The pending function options (funOptBuf(), functions/function_queries.hpp)
// set from stored option codes. The options of a function variable (its
// descriptor's codes, FNOPLD) and those of a library call inside a formula
// (the option block of the run's function tables, FNOPBL) are stored alike:
// one code per option, a menu choice as its item number, an integer, real,
// text or file name as -(10 p + t) with t = 3, 2, 1, 4 and the value in the
// element after position p of the integer, real or character area (80
// characters).
#pragma once

#include <span>

namespace kestra {

// The pending options := those of the option codes CODES (at most
// kMaxFunctionOptions of them); the options' function name is left as it is.
void decodeOptions(std::span<const int> codes);

// The options of the option block at integer position BLOCK (count, then the
// codes) become the pending function options; none when BLOCK is 0 or the
// count is not positive.
void FNOPBL(int block);

}  // namespace kestra
