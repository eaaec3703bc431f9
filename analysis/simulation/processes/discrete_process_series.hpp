// One time series of a discrete process: the starting time, the duration and
// the first state of the system context computed from one vector of standard
// normal deviates, then the time advanced step by step with the recursion
// rules and the resampling of the process applied and the analysed variable
// ("VA") recomputed, its value vector recorded at every step with its time
// point. The helpers say which variables change from step to step, apply the
// recursion rules and redraw the resampled coordinates (the index lists they
// walk are in sequence_lists.hpp).
//
// Everything works in the system context (context 2): its Z values in the
// real work area, its variable descriptors and calculation sequence, and the
// discrete-process tables of the set-up (analysis/setup/methods/discrete_process_setup.hpp).
//
// A variable that depends on the time variable ("TIM") is recomputed at every
// step with the time of that step, as are the variables of the time step's
// sequence that depend on a redrawn or recursive variable or on the time, so
// that a time-dependent model and a random time step see each step's state.
#pragma once

#include <span>

namespace kestra {

// The recompute list of a step: the entries of the analysed variable's
// calculation sequence, in that order, that are redrawn random variables or
// depend on a redrawn variable, a variable with a recursion rule or the time
// variable (recursive variables themselves take their values from DPRCUR).
// LIST must hold the sequence's length. STATUS 0, or 2 when the integer area
// is exhausted.
void DPRSTO(int& count, std::span<int> list, int& status);

// NEW := SAVED, then every Z coordinate with a recursion rule takes the
// context's current Z value at its source (the state of the step before).
void DPRCUR(int nz, std::span<const double> saved, std::span<double> next);

// Redraws the resampled coordinates of UPRIME (NV of them) in place, from the
// generator's own seeds, in the order of their V index. STATUS 0, or 2 when
// the real area is exhausted.
void DPRSMP(int nv, std::span<double> uprime, int& status);

// Draws one series from the NV deviates U (not changed). STEPLIMIT bounds the
// number of steps; NSNS sensitivity parameters of PARAMS (their entry numbers)
// are carried along the steps by the chain rule (the time's derivative is
// that of the starting time plus those of all steps taken). RECORDLIMIT in: a positive
// value ends the series after that many records, 0 no limit; out: the number
// of records made (1 + the number of steps). TIMPT (NTIME), RECORDS (NDIM x
// NTIME, record k at (k-1) NDIM) and SENSOUT (NSNS x NDIM x NTIME) receive
// the stored records. STATUS 0; 1 a failed evaluation or the step limit
// reached; 2 exhausted work space; 11 interrupted. The context's Z values are
// put back on every exit.
void DPTSIM(int stepLimit, int nv, std::span<const double> u, int nsns, std::span<const int> params, int ndim,
            int ntime, int& recordLimit, std::span<double> timpt, std::span<double> records,
            std::span<double> sensOut, int& status);

}  // namespace kestra
