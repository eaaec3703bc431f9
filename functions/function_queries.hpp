// The loader of the pending options of library functions (PIGEFUOPT), the
// function-option records (PDCRFUOPT), and, through function_information.hpp
// and function_option_buffer.hpp, the information queries the model store
// asks and the option work area (FUNOPTBUF) with its reader.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "functions/function_information.hpp"
#include "functions/function_option_buffer.hpp"

namespace kestra {

// Loads the option values of one record into FUNOPTBUF: TYPE "FUNCTION",
// "RSUFUNC" or "VARIABLE"; RECORD 0 finds the record by NAME. The pending name
// is the record's display name, or for a variable the name of its function; a
// menu's type flag is 1. STATUS 0, or 1 (nothing issued here) when the record
// does not exist or an option cannot be read; the count is then the one set
// before the failing option.
void PIGEFUOPT(std::string_view TYPE, std::string_view NAME, int RECORD, int& STATUS);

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

// Whether library function FUN has the option record PDCRFUOPT "FUNCTION"
// makes for its N options: of type 1, owned by FUN, holding the library's
// defaults.
bool fnOptionsAreLibraryDefaults(int FUN, int N);

// The number of options of the function of FUNCTION record FUN: those of
// its option record, else the library's "NOPT" answer (0 for user functions).
int functionOptionCount(int FUN);

}  // namespace kestra
