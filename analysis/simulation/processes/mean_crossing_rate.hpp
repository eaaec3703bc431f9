// The crossing rate of a system event over time: at one time the sum over
// the cut sets of the rates at which each (a parallel system of linearised
// constraints) is entered (PSMGO, PSMRGO), and over an interval the mean of
// that rate by the trapezoidal rule (PSMAVC), with the derivatives of the
// rate by the sensitivity parameters and the standard normal coordinates
// (PSMCSN), the output of a crossing rate (CRRSRT) and the parameters that
// can change a cut set (ACTSNS, DRPAVT).
//
// The model's time is the input value of its time variable (or, in a nested
// analysis, the linked input value the time variable reads); PSMAVC leaves it
// at the last time it wrote. Every probability is a natural logarithm; a rate
// or probability not computed is UNDEFI.
//
// Status: 0 success, 1 a failed evaluation, 2 work space exhausted, 11
// interrupted.
#pragma once

#include <span>

namespace kestra {

// The mean crossing rate of the system event over the model's time interval
// and its log-probability at the start time. MODE (in/out) as for the system
// probability (2 top level, 1 a variable defined by a probability, 0 a
// derivative request); set to 2 when the rate is integrated over time. PROBS:
// the log-probability LNP (with DLNP and, with IMPORTANCE, IMPLNP) is wanted.
// RATE the mean rate with DRATE (NSENS parameters SENSLIST) and, with
// IMPORTANCE, IMPRATE (NV values). The interval is the start time t0 to t0 +
// T, clipped by "TMILOW"/"TMIUPP" when "TINTLM" is 1, integrated over
// "TMDNIP" points (at least the two end points) and divided by the duration
// T. A model without time variable, without duration or with a duration of
// 0 gives the rate at t0.
void PSMAVC(int& mode, bool probs, double& lnp, double& rate, int nsens, std::span<const int> senslist,
            std::span<double> dlnp, std::span<double> drate, bool importance, int nv,
            std::span<double> implnp, std::span<double> imprate, int& status);

// The log-probability and the crossing rate of the system event at the
// current time, over the cut-set tables given (MALL cut sets of the KALL
// components listed in PKMD, the IDMKMD entries). ZERO: the stored names
// carry the suffix 0. The cut sets are linearised anew when the one-shot
// flag is set, MODE is 2, or MODE is positive and the run is not nested or a
// linked value changed; otherwise the results of the last call are given
// back. With several cut sets, each cut set's rate is stored ("SYSTRS").
void PSMGO(bool zero, int mode, bool probs, bool rateWanted, int mall, int kall, int idmkmd,
           std::span<const int> pkmd, std::span<const int> pkmdst, std::span<const int> plensb,
           std::span<const int> pkmdt, bool importance, int nsens, std::span<const int> senslist, double& lnp,
           double& rate, std::span<double> dlnp, std::span<double> drate, std::span<double> implnp,
           std::span<double> imprate, int& status);

// RATE := the crossing rate of cut set K at its current linearisation (0 for
// a cut set without linearised constraints).
void PSMRGO(int k, double& rate, int& status);

// Per retained cut set k: column k of IMPROWS (NV values, with IMPORTANCE)
// and of SENSROWS (NSENS values) := the derivatives of its crossing rate.
// Work space exhausted gives status 1.
void PSMCSN(int mall, int idmkmd, std::span<const int> pkmd, std::span<const int> pkmdst,
            std::span<const int> plensb, std::span<const int> pkmdt, bool importance, int nsens,
            std::span<const int> senslist, std::span<double> improws, std::span<double> sensrows,
            int& status);

// Prints (PRINT) the line "FORM  Crossing rate: r" (or "SORM ...") of the
// method the option "SORMMT" names, and stores (STORE) the rates of cut set
// CUT (0: the system; with one cut set into "FORM/SORM CUT", with several
// into "FORM/SORM UNION") with the NSENS sensitivities and NIMP importance
// factors. RATES becomes UNDEFI when "SORMMT" is not positive.
void CRRSRT(bool print, bool store, int cut, double ratef, double& rates, int nsens,
            std::span<const double> sens, int nimp, std::span<const double> imp, int& status);

// ACTIVE (NSENS) := 1 for each sensitivity parameter that an input value of
// a variable of cut set K carries, else 0. STATUS 0 or 2.
void ACTSNS(int k, int nsens, std::span<int> active, int& status);

// The variables of the system context that the single EVENTS depend on
// (compared variables, their time derivatives and the predecessors of both),
// in the order of the context's calculation sequence: COUNT of them from
// integer position P, left allocated for the caller. STATUS 0 or 2.
void DRPAVT(std::span<const int> events, int& count, int& p, int& status);

// True when the model has no time variable.
bool PSMNTM();

}  // namespace kestra
