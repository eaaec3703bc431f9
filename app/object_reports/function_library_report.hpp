// The function-library report of the Print Function Library dialog: for
// each chosen sublibrary a title box with its name and description, then one
// row per function with its name, dimension, number of arguments, number of
// options and description.
#pragma once

#include <span>
#include <string>

namespace kestra {

// Prints the table "FUNCTION LIBRARY" for the sublibraries LIBNAMES in the
// given order. IERR 0, the number of names without a sublibrary (each
// reported), or -10 after a reported failure of the table printer.
void RPFLIB(std::span<const std::string> LIBNAMES, int& IERR);

}  // namespace kestra
