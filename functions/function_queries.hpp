// Queries of the function library that the model store needs, in their least
// form until the function library's own modules land: the text answers of a
// function (PIGECH), the argument names of a named function (PIGEAN), the
// function-option records (PDCRFUOPT) and the option work area (FUNOPTBUF).
//
// What the least form knows: formula functions (sublibrary -999) answer their
// stored argument names; every other function answers the argument or
// coordinate number as its name. Option records are created by copy for a
// variable ("VARIABLE") or a response-surface function ("RSUFUNC"); the
// defaults of a library function need the library itself and are refused.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kestra {

inline constexpr int kMaxFunctionOptions = 100;

// The function-option work area: the options of the function or variable
// loaded last.
struct FUNOPTBUF {
  int count = 0;
  std::string name = std::string(12, ' ');
  std::array<int, kMaxFunctionOptions> type{};
  std::array<int, kMaxFunctionOptions> ival{};
  std::array<double, kMaxFunctionOptions> dval{};
  std::array<std::string, kMaxFunctionOptions> text{};
};
FUNOPTBUF& funOptBuf();

// Text answer of a function known by sublibrary code and number: "COORDNAME"
// (coordinate s) and "ARGNAME" (argument s of r). TEXT keeps its size.
// STATUS 0, or 1 for a code the least form does not answer.
void PIGECH(std::string_view CODE, int SUBLIB, int FUNCNO, int R, int S, std::string& TEXT, int& STATUS);

// The name of argument K of NARG of the named function. STATUS 0, -1 no such
// function, -2 an illegal count or number (reported at severity 5).
void PIGEAN(std::string_view FUNCTION, int NARG, int K, std::string& TEXT, int& STATUS);

// Creates the FUNCOPT record of OWNER with N options: MODE "FUNCTION" (OWNER
// the library function NAME2's FUNCTION record) takes the library defaults;
// "VARIABLE" (NAME1 the variable, NAME2 its function) and "RSUFUNC" (NAME1
// the surface, NAME2 the approximated function) copy the function's record;
// "INTFUNC" (NAME1 the integration function, OWNER its FUNCTION record, NAME2
// the integrand) copies the integrand's record, or takes its defaults when it
// keeps none. STATUS 0; -1 the owner has one; -2 it cannot be created; -3 N
// outside 1 to 100; -4 an unknown mode; else the flag of a failing query.
void PDCRFUOPT(std::string_view MODE, std::string_view NAME1, std::string_view NAME2, int OWNER, int N,
               int& STATUS);

// The number of options of the function of FUNCTION record FUN: those of
// its option record, else the library's "NOPT" answer (0 for user functions).
int functionOptionCount(int FUN);

}  // namespace kestra
