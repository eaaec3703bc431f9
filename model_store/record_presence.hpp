// Whether the model holds any record of a kind (PIISTP), the kinds of
// variable among them told apart by the record tests and the value tests.
#pragma once

#include <string_view>

namespace kestra {

// Whether at least one record of KIND exists: "VARIABLE", "EVENT",
// "FUNCTION", "RESULT", "RES-ID", "CORREL", "UNIVARIATE", "VAR-DISTRIB",
// "VAR-FUNCTION".
bool PIISTP(std::string_view KIND);

}  // namespace kestra
