// Identification of a function: where the function library finds it and how
// it is shaped, read from the model's FUNCTION record and, for a variable of
// type function, from its VARIABLE record; and the function options of a
// record.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// KIND "FUNCTION" (or any text but the other two): the function NAME, its
// dimension and options from the FUNCTION record. "VARIABLE": the function
// that VARIABLE record IREC refers to, with the variable's dimension and
// options, and for a function of a fixed number of arguments the number of
// the variable's argument values. "TESTFUNC": as "VARIABLE" when the variable
// refers to NAME (exactly, trailing blanks not counted), else as "FUNCTION".
// ISUBL and IFUNC always come from the FUNCTION record; NOPT is the number of
// option types of the chosen option record, 0 without one. ISTAT 0; -1 with
// "NAME does not exist." (severity 2) when there is no such function, the
// outputs then unchanged.
void PIFUID(std::string_view NAME, std::string_view KIND, int IREC, int& IDIM, int& ISUBL, int& IFUNC,
            int& NARG, int& NOPT, int& ISTAT);

// PIFUID of KIND "FUNCTION" for the function of FUNCTION record F, for a
// caller that has found the record already (fnFindFunction): the same fields
// read, no lookup by name and no message.
void fnIdentifyFunction(int F, int& IDIM, int& ISUBL, int& IFUNC, int& NARG, int& NOPT);

// The function options of record IAREC of KIND ("FUNCTION", "RSUFUNC" or
// "VARIABLE"): PIGEFO of function_option_reader.hpp with the record given.
void PIGEFO(std::string_view REQUEST, std::string_view KIND, int IAREC, int I, int& IVAL, double& DVAL,
            std::string& TEXTOUT, int& STATUS);

}  // namespace kestra
