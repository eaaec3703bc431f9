// Identification of a function and its options as the model reports and the
// analysis settings commands answer them, in their least form until those
// subsystems land: read from the function's records in the model database.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// The library identification of the function NAME (KIND "FUNCTION") or of the
// function that variable IAREC refers to (KIND a variable kind): sublibrary,
// function number, number of arguments, dimension and the function's options
// record (-1 when it has none). IERR 0; -1 with "... does not exist." when
// there is no such function.
void PIFUID(std::string_view NAME, std::string_view KIND, int IAREC, int& SUBLIB, int& FUNCNO, int& NARG,
            int& DIM, int& OPTREC, int& IERR);

// The function options of record IAREC of KIND ("FUNCTION", "RSUFUNC" or
// "VARIABLE"): PIGEFO of function_option_reader.hpp with the record given.
void PIGEFO(std::string_view REQUEST, std::string_view KIND, int IAREC, int I, int& IVAL, double& DVAL,
            std::string& TEXTOUT, int& STATUS);

}  // namespace kestra
