// The first-passage probability of a time-variant event of a continuous
// process: the probability that the event occurs at some time of the
// model's interval, from its probability P0 at the start time and the mean
// crossing rate over the interval under a Poisson assumption,
//   Pf = 1 - (1 - P0)^M · exp(-M·N·nu·T / (1 - P0)),
// with N = "POISNT" and M = "POIMIE". Everything travels as natural
// logarithms; a probability that is 0 or not computed is UNDEFI.
//
// Status: 0 success, 1 a failed evaluation, 2 work space exhausted, 11
// interrupted.
#pragma once

#include <span>

namespace kestra {

// The first-passage probability of the system event as result KIND (1
// probability, 2 log-probability, 3 reliability index) into VALUE with its
// derivatives SENS (NSENS parameters SENSLIST) and, with IMPORTANCE, IMP
// (the system context's coordinates); FIRST and SECOND the log-probability
// labelled FORM and SORM by "SORMMT" (the other UNDEFI). MODE (in/out) as for
// the system probability: 2 top level, 1 a variable defined by the
// probability, 0 a derivative request. Printed and stored by the "SY" flags.
// On failure VALUE, FIRST and SECOND are left as they were.
void CRPROB(int kind, int& mode, bool importance, int nsens, std::span<const int> senslist, double& value,
            double& first, double& second, std::span<double> sens, std::span<double> imp, int& status);

// LNPF := ln Pf from LNP0 = ln P0 and NUT = nu·T, with the derivatives by the
// chain rule: DLNPF (NSENS) from DLNP0 and DNUT, and with IMPORTANCE,
// IMPLNPF (NV) from IMPLNP0 and IMPNUT. A start probability of 0 (LNP0 UNDEFI
// or below the smallest value) counts as P0 = 0; a first-passage probability
// of 0 (P0 = 0 and NUT = 0) gives LNPF UNDEFI and zero derivatives.
void CRPOIS(double lnp0, double nut, int nsens, std::span<const double> dlnp0, std::span<const double> dnut,
            bool importance, int nv, std::span<const double> implnp0, std::span<const double> impnut,
            double& lnpf, std::span<double> dlnpf, std::span<double> implnpf, int& status);

// Prints (PRINT) the reliability index and probability of the log-
// probabilities LNF (FORM) and LNS (SORM) for the method "SORMMT" names, and
// stores (STORE) them with the sensitivities of the reliability index (NSENS
// from SENS, d ln P) and the importance factors of IMP (NIMP in: the number
// of coordinates; out: the number of factors, 0 when none were stored): into
// "FORM/SORM UNION" with several cut sets, else into "FORM/SORM CUT" of cut
// set 1.
void CRRSCP(bool print, bool store, double lnf, double lns, int& nimp, std::span<const double> imp, int nsens,
            std::span<const double> sens, int& status);

}  // namespace kestra
