// The result header of a run (RSHEAD).
//
// What it does now: "INITIALIZE" and "STORE" succeed without writing a
// result record; nothing of a run is kept in the model database. The result
// header replaces it without a change to its callers.
#pragma once

#include <string_view>

namespace kestra {

// OPTION "INITIALIZE" (TYPE "DUMMY") opens the result of a run; "STORE"
// completes it with the result type, the CPU time, the number of sensitivity
// parameters and the importance flag. STATUS 0 success.
void RSHEAD(std::string_view option, std::string_view type, float cpu, int nsens, bool importance,
            int& status);

}  // namespace kestra
