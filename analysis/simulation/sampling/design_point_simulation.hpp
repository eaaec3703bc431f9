// Design-point simulation: importance sampling around the design point of a
// cut set's first-order linearisation, in the standard normal space of the
// system context. A sample is the design point u* plus an offset: a vector of
// standard normal deviates (mode 1, option DPMETH not 2), or, in mode 2, with
// the offset of a one-dimensional distribution variable that has a sampling
// distribution of its own (descriptor word 38, the run's table at PADJDP)
// drawn from that distribution. Every sample inside the event contributes
// its weight, the standard normal density over the sampling density, and the
// estimate is the mean weight over the valid samples.
//
// The run state (kept with the stored result "DPS SIM", so that a later run
// continues it): Simulations, 3 integers (1-based): 1 the hits, 2 the valid
// simulations n (those whose evaluation succeeded), 3 the run counter;
// SimulationSums, 2 doubles: S1 = sum of the hits' weights, S2 = sum of their
// squares. A continued run draws the same random stream as one long run: the
// caller re-seeds the generator and skips the deviates of the stored
// simulations before the call (analysis/storage/continuation.hpp).
#pragma once

#include <span>

namespace kestra {

// COUNT new simulations around the design point of cut set CUTSET (the
// driver passes 1), with the stop rules of the options DPCOV (coefficient of
// variation, tried from the 10th hit on) and DPTIME (CPU seconds of this run);
// a rule of 0 or less is not used. DONE in: the simulations made before; out:
// made in all. STATE and SUMS: the 3 and 2 words above. P the estimate (UNDEFI
// without a valid simulation), SD its standard deviation (-1.0 with fewer than
// two valid simulations). A run with at least one simulation in all prints its
// summary and stores "DPS SIM" with the cut set's first-order probability.
// A sample whose point cannot be formed or evaluated is not valid; it counts
// among the simulations and as a function error return.
// STATUS 0; 1 some sample of the run failed (its point could not be formed or
// its evaluation failed; the summary is printed and stored all the same); 2 no
// memory for the work vectors or an invalid cut set (nothing drawn or stored),
// or an evaluation ran out of work space (the run ends there, nothing printed
// or stored); 11 interrupted by the user (nothing printed or stored); a
// failing result writer raises the status to its own.
void DPSGO(int cutSet, int count, int& done, std::span<int> state, std::span<double> sums, double& p,
           double& sd, int& status);

// The offset Y of a sample from the deviates U in mode 2: the sampling
// distribution's value at the probability PHI(U(c)) for a one-dimensional
// distribution variable with one, U copied for every other coordinate.
// STATUS 0, or 1 when a sampling distribution cannot transform a deviate (Y
// is then incomplete).
void DPSSMP(std::span<const double> u, std::span<double> y, int& status);
// The natural logarithm of the weight of the sample X = USTAR + Y in mode 2:
// ln phi(X) - ln f(Y) for a coordinate with a sampling distribution f, and
// ln phi(u* + Y) - ln phi(Y) = -(u*/2 + Y) u* for every other coordinate.
// STATUS 0.
void DPSDEN(std::span<const double> ustar, std::span<const double> y, double& logWeight, int& status);

}  // namespace kestra
