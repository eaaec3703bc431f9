// The crossing-rate analysis (run keyword "CPCRORAT"): the mean rate at which
// a time-variant event is entered over the model's time interval, with its
// parametric sensitivities and importance factors. A single event of a nested
// analysis runs through its design point at each time (PSMACR, MNCRRT); any
// other event through the rates of its cut sets (CRRATE and the interval
// integration of mean_crossing_rate.hpp). The results are printed and stored
// through the engine's result writers (CRTAAP, CRRSRT).
//
// Rates that were not computed are UNDEFI. Status: 0 success, 1 a failed
// evaluation or search, 2 work space exhausted, 11 interrupted.
#pragma once

#include <span>

namespace kestra {

// The run: FORMRATE and SORMRATE (the one the method did not compute UNDEFI),
// the importance vector IMPORTANCE (the coordinates of the analysed context),
// NSENS the number of sensitivity parameters on success (0 otherwise) with
// their derivatives SENS, SENSPRESENT true when there are any and the run
// succeeded, IMPORTANT true when "IMPFAC" is above 1. True when STATUS is 0.
bool CRRTGO(double& formRate, double& sormRate, std::span<double> importance, int& nsens,
            std::span<double> sens, bool& sensPresent, bool& important, int& status);

// The single-event route: the design point of the global single event at
// each time of the interval and its crossing rate (MNCRRT), averaged over the
// duration, printed and stored by CRTAAP. RATE the mean rate (also FORMRATE;
// SORMRATE UNDEFI); SENS (NSENS) and IMPORTANCE its derivatives.
void PSMACR(bool important, int nsens, std::span<const int> senslist, double& formRate, double& sormRate,
            double& rate, std::span<double> sens, std::span<double> importance, int& status);

// The system route: the mean rate of PSMAVC with its derivatives, labelled
// FORM or SORM by "SORMMT", printed and stored by CRRSRT. MODE as for the
// system probability (2 top level).
void CRRATE(int mode, bool important, int nsens, std::span<const int> senslist, double& formRate,
            double& sormRate, double& rate, std::span<double> sens, std::span<double> importance,
            int& status);

// The crossing rate of the global single event at the current time from the
// design point just found: phi(beta)/phi(beta_s) · nu_s / s with the system
// rate nu_s and log-probability of PSMGO at that point, s the gradient norm.
// SENS (NSENS) and, with IMPORTANT, IMPORTANCE its derivatives.
void MNCRRT(double& rate, int nsens, std::span<const int> senslist, std::span<double> sens, bool important,
            std::span<double> importance, int& status);

// Prints (PRINT) "FORM  Average Crossing rate: r" and stores (STORE) the
// single event's rates into "FORM/SORM GLB" with the NSENS sensitivities and
// NIMP importance factors. The line names the method of the rate that was
// computed, so a first-order rate is never shown as an undefined
// second-order one; SORMRATE becomes UNDEFI when "SORMMT" is not positive.
void CRTAAP(bool print, bool store, double formRate, double& sormRate, int nsens,
            std::span<const double> sens, int nimp, std::span<const double> factors, int& status);

}  // namespace kestra
