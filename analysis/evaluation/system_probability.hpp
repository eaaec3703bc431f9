// The probability of the system event as the value of a variable of the
// global-event walk (kinds 5 and 16 of a nested analysis), FSSYPR.
//
// The system reliability routines install it as the entry FSSYPR of the
// method-driver table (analysis/run/method_drivers.hpp); until they do, it reports
// that it is not available and fails with status 1, and a nested analysis
// that needs it stops at that variable.
#pragma once

#include <span>

namespace kestra {

// KIND of result 1 probability, 2 its natural logarithm, 3 reliability index;
// MODE 1 a variable defined by an event probability; SENSITIVITIES false and
// PARAMETERS empty when no sensitivities are asked for. RESULT receives the
// value. STATUS 0, positive on failure.
void FSSYPR(int kind, int mode, bool sensitivities, std::span<const int> parameters, std::span<double> result,
            int& status);

}  // namespace kestra
