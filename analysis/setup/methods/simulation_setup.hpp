// Simulation set-ups and the run checks: what particular methods need once
// the working model and its spaces exist, and whether the chosen method suits
// the model.
//
// - Adjustment descriptors (DRMCSI for adjusted Monte Carlo simulation,
//   DRDPSI for design-point simulation with user-defined sampling): one entry
//   of 39 integers per adjusted random variable of the system context, in the
//   layout of the variable descriptors; word 1 the record of the sampling
//   ("simulation") variable, 6 its distribution number, 8 and 9 its number of
//   input values, 10 its input sequence, 12 the integer pointer of its
//   reference pairs (all zero), 13 the real pointer of its input values, 14
//   the real pointer of its computation parameters, 15 the integer pointer of
//   one zeroed flag per input value, 27 and 28 the integer and real pointers
//   of its attributes (at least one slot each), 29 its maximum number of
//   attributes, 38 the number of the adjusted variable. Word 38 of the
//   adjusted variable holds the number k of its entry. The entries lie one
//   after another from PADJMC / PADJDP (entry k at P + 39(k - 1)); NADJMC /
//   NADJDP count them.
// - Strata (DRSTSI, stratified Monte Carlo sampling): word 39 of a variable
//   points at 4 integers: the real pointer of its strata table, the number n
//   of strata values, the kind (1 probability bounds, 2 fractile bounds) and
//   0. The table holds 3n doubles: n probability bounds, n fractile bounds
//   and n weights; the kind not given is zero; weight 1 is 0 and weights 2 to
//   n sum to 1.
// - The per-context run flags (INFSCA), the number of time points of a
//   discrete process (DRDPNS), the start-point set-up sequence (DRSPSQ) and
//   the method-and-model checks (DRMDCK).
#pragma once

namespace kestra {

// Adjustment descriptors of adjusted Monte Carlo simulation: only when CALMTD
// is 6 and MCMETH is 2, otherwise nothing (status 0). STATUS 0; 1 a sampling
// variable that is no one-dimensional library normal distribution (reported
// at severity 102), a sampling distribution with a parameter given by another
// variable (the message is left in the message buffer for the run's abort
// report), or a failed read of its parameters or attributes; 2 the work
// areas are exhausted. On a positive status both areas go back to their marks
// and the count and pointer words are 0.
void DRMCSI(int& status);
// The same for design-point simulation: only when CALMTD is 5 and DPMETH is
// 2; the words NADJDP and PADJDP.
void DRDPSI(int& status);
// Strata of stratified sampling: only when CALMTD is 6. STATUS 0; 2 strata
// that do not increase strictly, a probability bound outside [0, 1], a
// negative weight, or weights 2 to n that sum to 0 (the messages are left in
// the message buffer for the run's abort report; both areas go back to their
// marks), or the work areas are exhausted; 1 the strata of a variable cannot
// be read.
void DRSTSI(int& status);
// The 15 per-context run flags, zeroed, with their pointer words. STATUS 0,
// or 1 when the integer area cannot hold them.
void INFSCA(int& status);
// NTIME: with constant step and duration the whole part of duration / step +
// 1e-6; otherwise 1. A step of 0 gives 1. STATUS 0.
void DRDPNS(int& status);
// The start-point set-up sequence (start_point_entries.hpp): compound events,
// single events, the global event and the variables; the first positive
// status ends it.
void DRSPSQ(int& status);
// The checks of the chosen method against the model (severity 2 messages,
// STATUS 1 when any fails; all checks are made). A conditioned event analysed
// by directional simulation with the risky and fast search gives a warning
// (severity 1) and no failure.
void DRMDCK(int& status);
// The count of analysis context 1 (global event), 2 (system) or 4 (generated
// distributions); -1 for any other context number.
int GTCXCT(int context);

}  // namespace kestra
