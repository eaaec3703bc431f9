// The global time definition of a process analysis: the starting time, the
// duration and the time step, each either a number or the value of a model
// variable. The variable set-up stores them as it reads the model's time
// assignments (STGTDF); the process set-up turns them into auxiliary constants
// (GTTIMS is its reader).
#pragma once

#include <string_view>

namespace kestra {

// Stores the slot of QUANTITY ("S" starting time, "D" duration, "T" time
// step): not DEFINED clears it; defined as a number (GIVENASNUMBER) keeps
// NUMBER with variable 0; otherwise keeps the model record VARIABLE with number
// 0. Any other letter is ignored.
void STGTDF(std::string_view quantity, bool defined, bool givenAsNumber, int variable, double number);

// The slot of KEY ("STARTING TIME", "DURATION", "TIME STEP"): the result is
// its defined flag; GIVENASNUMBER, NUMBER and RECORD receive the rest. Any
// other key: false, outputs untouched. Reading changes no slot.
bool GTTIMS(std::string_view key, bool& givenAsNumber, double& number, int& record);

// All three slots cleared (start of the variable set-up).
void GlobalTimeReset();

}  // namespace kestra
