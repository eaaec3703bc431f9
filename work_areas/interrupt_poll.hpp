// The user's interrupt request, as the analysis polls it during long
// computations (XSINTR).
//
// The user-interface environment lives above the analysis engine, so the
// engine owns this hook and the environment installs its poll at start-up.
// Until it does, no interrupt is ever requested.
#pragma once

#include <functional>

namespace kestra {

// True when the user has asked to interrupt the running computation.
bool XSINTR();
// Installs the poll; an empty function puts the default back.
void setInterruptPoll(std::function<bool()> poll);
// True when a poll is installed (without one XSINTR is always false, so a
// loop may leave its calls out).
bool interruptPollInstalled();

}  // namespace kestra
