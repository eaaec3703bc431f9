// The discrete-process simulation run: independent time series of the
// analysed variable drawn one after another, their power sums per time point
// and coordinate kept (never the series themselves), and the derivatives of
// the statistics by the sensitivity parameters from finite differences over
// whole series drawn with the same random numbers as the base series. A
// stored run is continued by reading its sums back.
//
// The random stream: every simulation starts on a fresh pair of the normal
// generator, so that its state is its three seeds alone and its base and
// perturbed series can start from exactly the same state. The result keeps
// the number of normal deviates the stream advanced by ("DPCSim Deviates",
// two words: high and low 32 bits), which counts the redraws of resampled
// coordinates at every step as well, so that a continued run skips exactly
// what the stored series drew and equals one long run with the same seeds.
#pragma once

#include <cstdint>
#include <span>

#include "analysis/run/simulation_drivers.hpp"

namespace kestra {

// Runs series DONE + 1 .. TOTAL into the sums of STORES; DONE in: the series
// in the sums, out: those in the sums after the run. NDIM := the dimension of
// the analysed variable; NTIME time points; NSENS sensitivity parameters.
// ARRAYS: real-work-area positions of the mean, standard deviation,
// skewness and kurtosis (NDIM x NTIME each) and of their derivatives (NSENS x
// NDIM x NTIME each). STATUS 0; 1 a series failed (statistics over the series
// before it); 2 exhausted work space; 11 interrupted; others passed on.
void DPCGO(int total, int& done, int& ndim, int ntime, int nsens, DiscreteProcessStores& stores,
           std::span<const int, 8> arrays, int& status);

// Reads the stored run of the selected result ("RESULT NAME", part "DPC DIST")
// into STORES, DONE := its count, and moves the generator past the deviates
// its series drew. STATUS 0, or 1 after "Cannot access selected results:"
// (severity 2) when the part or an item is missing or does not fit.
void DPCRRD(int ndim, int ntime, int& done, DiscreteProcessStores& stores, int& status);

// The number of normal deviates a simulation whose last series drew DRAWN
// of them advances the stream by: whole pairs, since the next simulation
// starts on a fresh pair.
std::int64_t discreteProcessAdvance(std::int64_t drawn);

}  // namespace kestra
