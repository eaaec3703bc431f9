// Monte Carlo estimate of the probability of the analysed event (a single
// event, a union or intersection, or a conditioned event) in the standard
// normal space of the system context, by central sampling (plain standard
// normal deviates) or adjusted sampling (importance sampling: a variable's
// standard normal coordinate drawn from an adjustment distribution of its own,
// or from weighted strata, every sample weighted by the ratio of the standard
// normal density to its sampling density).
//
// The run state lives in two arrays that the caller keeps with the stored
// result, so that a later run continues it (1-based indices):
//   Simulations (305 integers): 1 the occurrences of the analysed event (for a
//     conditioned event: event and condition together), 2 the simulations
//     considered (those in which the condition occurred, else all), 3 the run
//     counter, 4 the number of history records ever made (not capped), 5 the
//     sampling mode fixed by the first run (1 central, 2 adjusted); history
//     record r = 1..100 at 3r+3 .. 3r+5: the simulation number and the counts
//     1 and 2 at it.
//   SimulationSums (204 doubles): 1 S1 the weights of the event's occurrences,
//     2 C1 the weights of the condition's occurrences, 3 S2 and 4 C2 their
//     squares (all zero in central mode); history record r at 2r+3, 2r+4: the
//     estimate and its standard deviation at that simulation.
// Only the last 100 history records are kept, oldest first.
//
// The strata of a variable (descriptor word 39, built by the run's set-up)
// point at three integers in the integer work area: the real-work-area
// position R of the strata table, the number nb of boundaries and the kind (1
// boundaries given as probabilities, 2 as values of the variable). The table
// holds nb boundary probabilities P, nb boundary values z and nb weights w;
// w(i), i >= 2, is the probability of sampling the stratum between
// boundaries i-1 and i (w(2..nb) sum to 1, w(1) is not used).
//
// A continued run draws the same random stream as one long run: the caller
// re-seeds the generator and skips the deviates of the stored simulations
// before the call (analysis/storage/continuation.hpp).
#pragma once

#include <span>

namespace kestra {

// The run: simulations DONE + 1 .. TOTAL (DONE in: made before; out: made in
// all), with the stop rules of the options MCSCOV (coefficient of variation,
// tested from 10 considered simulations on) and MCTIME (CPU seconds of this
// run); a rule of 0 or less is not used. STATE and SUMS are the 305 and 204
// words above; P the estimate and SD its standard deviation (-1.0 when there
// is none: no occurrence, a single simulation in adjusted mode, no condition
// occurrence). A run that made at least one simulation in all prints its
// summary and stores "MCS PROB".
// STATUS 0; 1 a failed evaluation or adjusted sample (the simulations before it
// count, the summary is printed and stored) or a failed start-up (nothing
// stored); 2 a sampling mode that does not match the stored run (severity
// 102), no memory for the work vectors, or exhausted work space during an
// evaluation (nothing stored); 11 interrupted by the user (nothing printed or
// stored); a failing result writer raises the status to its own.
void MCPRGO(int total, int& done, std::span<int> state, std::span<double> sums, double& p, double& sd,
            int& status);

// Before the sampling: evaluates the system at the origin of the standard
// normal space, then turns the value boundaries (kind 2) of every variable's
// strata into probabilities at the distribution parameters that evaluation
// leaves. STATUS 0; 1 a failed evaluation or conversion; 2 exhausted work
// space; 11 interrupted.
void MCSTIN(int& status);

// The adjusted sample A of the deviates U (both of the system context's NV
// coordinates): a one-dimensional distribution variable with an adjustment
// distribution takes that distribution's value at the probability PHI(U(j));
// one with at least two strata boundaries picks a stratum with the strata
// weights and a point uniform in probability within it; every other
// coordinate is copied. STATUS 0, or 1 when an adjustment distribution cannot
// transform a deviate (A is then incomplete).
void MCADJV(std::span<const double> u, std::span<double> a, int& status);
// The natural logarithm of the weight of the adjusted sample A of U: the sum
// over the adjusted and stratified coordinates of ln(phi(A(j)) / sampling
// density). STATUS 0.
void MCLWGT(std::span<const double> u, std::span<const double> a, double& logWeight, int& status);

// The strata of variable N (I 1-based):
// the number of boundaries nb; 1 without strata.
int MCSTNB(int n);
// The kind (1 probabilities, 2 values); 0 without strata.
int MCSTKD(int n);
// Boundary value z(I); 0.0 without strata or with nb = 0; -1.0 for I > nb.
double MCSTVL(int n, int i);
// Boundary probability P(I); as MCSTVL.
double MCSTPR(int n, int i);
// Weight w(I) (I from 1 to nb); 0.0 without strata or with nb = 0.
double MCSTWT(int n, int i);
// P(I) := PROB; nothing without strata, with nb <= 0 or for I outside 1..nb.
void MCSTPP(int n, int i, double prob);

}  // namespace kestra
