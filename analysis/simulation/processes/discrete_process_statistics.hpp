// The statistics of a discrete-process simulation from its power sums: the
// shift and scale fixed once the tenth series is in (the sums re-expressed
// about them so that later sums stay well conditioned), and the mean,
// standard deviation, skewness and kurtosis per time point and coordinate of
// the analysed variable with their derivatives by the sensitivity
// parameters, printed and stored as the result "DPC DIST".
//
// Layouts: n = NDIM x NTIME; element (t, j) of an n-array at (t-1) NDIM + j,
// element (k, t, j) of an NSENS x n array at (k-1) n + (t-1) NDIM + j (all
// 1-based). The moments are those of the series taken as the whole
// population: the standard deviation divides by N, the kurtosis is the plain
// fourth standardised moment (3 for a normal distribution). A scale equal to
// UNDEFI stands for no scaling.
#pragma once

#include <array>
#include <span>

#include "analysis/run/simulation_drivers.hpp"

namespace kestra {

// The result vectors of a discrete-process run: mean, standard deviation,
// skewness and kurtosis (n each), then their derivatives (NSENS x n each).
struct DiscreteProcessMoments {
  std::array<std::span<double>, 4> values;
  std::array<std::span<double>, 4> derivatives;
};

// Fixes SHIFT (the mean of the N series summed so far) and SCALE (their
// standard deviation; UNDEFI where it is 0) and re-expresses the power sums
// and the sensitivity sums about them. At DEBUGLEVEL 2 or more one debug
// line per coordinate and time point.
void DPCSHS(int debugLevel, int n, int ndim, int ntime, int nsens, DiscreteProcessStores& stores);

// Fills RESULTS from the sums of N series (everything UNDEFI first; nothing
// more with N = 0), issues the messages of the estimates and stores the
// result through RSDPCD. STATUS 0, or the result writer's status.
void DPCSTA(int n, int nsens, int ndim, int ntime, const DiscreteProcessStores& stores,
            DiscreteProcessMoments& results, int& status);

}  // namespace kestra
