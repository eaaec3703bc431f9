// The first-passage probability of the time-variant event as the value of a
// variable of the global-event walk (kind 12 of a nested analysis), CRPROB.
//
// The crossing-rate methods live above the engine and install it as the
// entry CRPROB of the method drivers (method_drivers.hpp); until they do, a
// call reports that it is not available and fails with status 1, and a
// nested analysis that needs it stops at that variable.
#pragma once

#include <span>

namespace kestra {

// KIND of result 3 reliability index; MODE 1 the value, 0 a derivative
// request; SENSITIVITIES true with PARAMETERS the linked input values whose
// derivatives RESULT receives, else RESULT(1) receives the value. STATUS 0,
// positive on failure.
void CRPROB(int kind, int mode, bool sensitivities, std::span<const int> parameters, std::span<double> result,
            int& status);

}  // namespace kestra
