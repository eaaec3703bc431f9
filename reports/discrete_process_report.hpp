// The discrete-process distribution report: for the top variable of the
// process, the mean, standard deviation, skewness and kurtosis of each of its
// coordinates at the simulated time points, and their sensitivities to each
// sensitivity parameter.
#pragma once

#include <string_view>

namespace kestra {

// WORD "Sum" (the last time point of each coordinate), "All" (every time
// point and the sensitivities) or "Sen" (the sensitivities); "Imp" prints
// nothing. CASE the study case (0 without study); COUNTER the cases already
// printed by this command: "Sum" with COUNTER above 0 continues the table
// the first case defined. STATUS 0 when printed or stopped by the user, -10
// after a failure of the table printer (the table deleted, its text issued
// at severity 3).
void RPRDPC(std::string_view WORD, int CASE, int COUNTER, int& STATUS);

}  // namespace kestra
