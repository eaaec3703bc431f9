// The probability of a conditioned event, P(A | B) = P(A and B) / P(B), from
// the two analyses that the probability step runs: the intersection (T part)
// and the conditioning event (C part); and the conversion of an ordinary
// first- or second-order result into reliability indexes.
//
// Results of the first- and second-order methods arrive as natural
// logarithms of probabilities in the two slots of a FormResult (p: the
// first-order value or, for a system event of several cut sets, the lower
// probability bound; beta: the second-order value or the upper bound), each
// UNDEFI when it was not computed. The sensitivity and importance arrays
// (positions in the real work area) hold derivatives of ln P; they become
// derivatives of the reliability index beta, with p = PHI(-beta), through the
// factor -1 / M(-beta), M the ratio of the standard normal density to its
// distribution function.
//
// Statuses: 0 success, 1 no conditional probability (reported), 2 work space
// exhausted; a failed store of the result passes its own status on.
#pragma once

#include "analysis/run/method_drivers.hpp"

namespace kestra {

// Combines the T and C results of a first- or second-order analysis into
// OUT: OUT.p and OUT.beta the first- and second-order indexes of the
// conditional probability (UNDEFI where they cannot be had); OUT.nsens and the
// sensitivities at OUT.sens when both parts have the same positive count; the
// importance flag and the index derivatives at OUT.importanceArray (one per V
// coordinate of the system context) when both parts asked for them. Reports
// the result under the conditioned event's name and stores it as the
// combined conditional result (RSFSUN for a system event, else RSFSCT).
void FSCON(const FormResult& t, const FormResult& c, FormResult& out, int& status);

// The conditional probability P = pT / pC of the axis-orthogonal and the
// design-point simulation, with its standard deviation by the delta method
// sqrt(sT^2 / pC^2 + sC^2 pT^2 / pC^4) when both deviations are at least 0
// (UNDEFI otherwise); reported and stored as the combined conditional result
// (RSAXOS, RSDPSS).
void AOSCON(double pT, double sT, double pC, double sC, double& p, double& s, int& status);
void DPSCON(double pT, double sT, double pC, double sC, double& p, double& s, int& status);

// Converts an ordinary first- or second-order result in place: each defined
// ln P to beta = -PHI^-1(P); the sensitivities and the importance vector (when
// wanted) scaled by -1 / M(-beta) for the beta of the second-order value of a
// single cut set by a method other than 1, else of the first-order value.
// STATUS 0.
void FSBETA(FormResult& r, int& status);

}  // namespace kestra
