// The generic fit: the parameters of a distribution that has no fitting
// routine of its own for least squares or maximum likelihood, found by the
// SQP optimiser on the fit's objective within the parameters' bounds and
// under the input sequence's constraints.
#pragma once

#include <span>

#include "distributions/fitting/fitting_state.hpp"

namespace kestra {

// Drives the optimiser from XSTART within [XLOW, XUPP] (scaled variables),
// serving its requests, keeping the best iterate by optimality and then
// violation, and restarting from it after a failure (at most nine times).
// ISTAT out 0 with XOPT, GCON, DGCON (NVAR by NCON, column j the gradient of
// constraint j) and ACTCON written; non-zero when the run did not end at a
// solution: 1 ten failures of the optimiser, a point that is not a number or
// no iterate ever recorded; 2 or 11 an evaluation's own status.
void FITOPD(const FITCOM& state, int NVAR, int NCON, int NCEQ, std::span<const double> XSTART,
            std::span<const double> XLOW, std::span<const double> XUPP, std::span<double> XOPT,
            std::span<double> GCON, std::span<double> DGCON, std::span<int> ACTCON, int& ISTAT);

// The generic fit of the fitted parameters in STATE.FCPARM: the variables
// scaled by their start values, bounds FCBLOW/FCBUPP overwritten by the scaled
// ones. ISTAT 0 fitted; 1 the optimiser failed ("Optimizer failed to reach a
// solution. ...", severity 2), FCPARM keeps the start values.
void FITGEN(FITCOM& state, int& ISTAT);

}  // namespace kestra
