// The time assignments of a process analysis as the analysis settings commands
// keep them: for each of the five quantity slots (1 continuous start time,
// 2 continuous duration, 3 discrete start time, 4 discrete duration,
// 5 discrete time step) a VALUE record, either global (the integer array
// setting "GLOBAL TIME") or of one TIME variable (element of its VAL array;
// -1 there falls back to the global one). Least form for the analysis
// set-up: reading only; the assignment dialogs store them.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// The assignment of the slot chosen by PROCESS ("C" or "D") and QUANTITY
// ("S", "D" or "T") for the TIME variable of record RECORD (found by NAME when
// RECORD is 0 or less), or the global one when GLOBAL is true. ASSIGNED,
// NUMERICAL, TEXT (the reference as shown to the user; keeps its size),
// REFERENCED (record, -1 for none or a number), COORD and VALUE. STATUS 0; 1
// when the variable does not exist or is not a TIME variable (both reported)
// or the setting cannot be read.
void PIGETM(std::string_view process, bool global, std::string_view quantity, std::string_view name,
            int record, bool& assigned, bool& numerical, std::string& text, int& referenced, int& coord,
            double& value, int& status);

}  // namespace kestra
