// The first-passage probability of the time-variant event as the value of a
// variable of the global-event walk (kind 12 of a nested analysis), CRPROB.
//
// What it does now: the crossing-rate methods are not part of this version,
// so CRPROB reports that with a message and fails with status 1; a nested
// analysis that needs it stops at that variable.
#pragma once

#include <span>

namespace kestra {

// KIND of result 3 reliability index; MODE 1; SENSITIVITIES false and
// PARAMETERS empty when no sensitivities are asked for. RESULT receives the
// value. STATUS 0, positive on failure.
void CRPROB(int kind, int mode, bool sensitivities, std::span<const int> parameters, std::span<double> result,
            int& status);

}  // namespace kestra
