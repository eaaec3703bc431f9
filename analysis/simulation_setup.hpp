// Simulation set-ups and the run checks.
//
// What these do now: INFSCA takes the run's 15 context flags; DRDPNS counts
// the time points of a discrete process; DRDPSI, DRMCSI, DRSTSI (adjustment
// descriptors and strata of the simulation methods), DRSPSQ (start points)
// and DRMDCK (method and model checks) do nothing and succeed. The simulation
// set-up replaces them without a change to their callers.
#pragma once

namespace kestra {

void DRDPSI(int& status);
void DRMCSI(int& status);
void DRSTSI(int& status);
// The context flags; STATUS 1 when the integer area cannot hold them.
void INFSCA(int& status);
// NTIME: with constant start, step and duration the whole part of
// duration / step + 1e-6; otherwise 1.
void DRDPNS(int& status);
void DRSPSQ(int& status);
void DRMDCK(int& status);

}  // namespace kestra
