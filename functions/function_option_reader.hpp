// The reader of the stored option values of a function, a response-surface
// function or a variable (its FUNCOPT record), as the settings commands, the
// reports, the model store and the function library ask it.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// REQUEST "NOPT" (IVAL the number of options), "OPTINF" (IVAL the type of
// option I) or "OPTVAL" (by type: a menu's item number in IVAL and its text in
// TEXTOUT, an integer in IVAL, a real in DVAL, a text or file name in TEXTOUT)
// of the object of TYPE "FUNCTION", "RSUFUNC" or any other text for a
// variable, found by NAME or, when RECORD is above 0, by RECORD ("RSUFUNC"
// needs a record). The outputs start as 0, 0.0 and blank; an object without
// options answers them with STATUS 0. STATUS -1 when the object is missing or
// the request cannot be answered (reported at severity 2). TEXTOUT keeps its
// size when it has one, else it is 80 characters.
void PIGEFO(std::string_view REQUEST, std::string_view NAME, int RECORD, std::string_view TYPE, int I,
            int& IVAL, double& DVAL, std::string& TEXTOUT, int& STATUS);

// Makes PIGEFO the function library's reader of option values.
void installFunctionOptionReader();

}  // namespace kestra
