// Deterministic points and the main coordinates of a deterministic parameter
// study.
//
// What these do now: nothing, with status 0 (no fixed variables, no main
// coordinates). The deterministic-point set-up replaces them without a change
// to their callers.
#pragma once

namespace kestra {

void DRDTPT(int& status);
void DRDTSP(int& status);

}  // namespace kestra
