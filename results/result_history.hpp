// The results history: the HIS lines that runs leave in the model, one text
// line each, kept apart from the results they describe.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// The results history: OPTION "ADD" (TEXT in), "FIRST" / "NEXT" (TEXT out,
// "***** PIHIST FINISHED *****" after the last line), "CLEAR".
void PIHIST(std::string_view OPTION, std::string& TEXT);

}  // namespace kestra
