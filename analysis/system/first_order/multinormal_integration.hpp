// Multinormal probabilities of intersections of linear events by numerical
// integration of the density, P(Y_1 <= c_1, ..., Y_n <= c_n), as natural
// logarithms with relative accuracy down to the smallest probabilities.
//
// Genz's separation of variables writes the probability as an integral over
// the unit cube of a product of conditional normal probabilities, the event
// of the smallest limit outermost: one and two dimensions of it (two and
// three events) are integrated by adaptive Gauss-Kronrod quadrature to about
// 1e-11 relative (relative in 1 - P where P is near 1); more events by
// randomised lattice rules (Richtmyer generators, twelve shifts from a fixed
// seed, the baker's transformation) over the variables in Genz and Bretz's
// order, each sampled with Botev's minimax exponential tilting so that the
// estimate keeps its relative accuracy in the tails, until three standard
// errors are below 1e-5 of the smaller of the estimate and its complement.
// Four or more nearly certain events (their exceedances adding up to less
// than one half) are integrated through the complement, the union of the
// exceedances, as the sum of its disjoint parts (exceedance j and none
// before it), each a small intersection integrated to 1e-5 of itself: so a
// union, the complement of the intersection of its events' complements,
// keeps 1e-5 relative. Four or more events whose correlations have one
// common factor (rho_ij = lambda_i lambda_j to rounding) are one integral
// over the factor instead, by adaptive Gauss-Kronrod quadrature to 1e-10
// relative (through the complement when nearly certain), and so are their
// derivatives. The integrands are carried as
// logarithms and scaled, so that nothing underflows where the probability
// itself is within the range of its logarithm.
#pragma once

#include <span>

namespace kestra {

// ln P(Y_1 <= c_1, ..., Y_n <= c_n) for the covariance or correlation form R
// (n by n, leading dimension n, the lower triangle read) and the limits C,
// the form YNORH2 takes. An event of no spread is certain (c >= 0) or
// impossible; an event whose standardised limit is above the normal cut-off
// is dropped; an exactly repeated event counts once (among four or more
// events also one repeated with a correlation of at least 1 - 1e-11). An
// impossible intersection gives ln PHI of minus the square root of the
// largest-value limit, as the successive conditioning does. STATUS 0; 50 the
// lattice rule stopped at its largest sample before reaching its accuracy
// (LNP its estimate); 11 interruption; 4000 no events; 9000 + i a negative
// variance of event i.
void multinormalIntegral(int n, std::span<const double> r, std::span<const double> c, double& lnp,
                         int& status);

// ln P as multinormalIntegral gives it, GRADIENT (n) := d ln P / d c_i and,
// when CORRELATIONS (n by n) is not empty, CORRELATIONS(i, j) := d ln P /
// d rho_ij (zero diagonal), all from one lattice rule whose samples carry
// their derivatives with respect to the limits and to the Cholesky factor
// (the integrand is smooth in both for fixed lattice points, so the mean of
// the derivatives is the derivative of the mean): so neither the density of
// one event times the others' conditional probability nor that of a pair
// costs an integration of its own; the disjoint parts of nearly certain
// events carry theirs, in closed forms for up to three events. True when
// they were computed: four or more events, each with a conditional spread;
// otherwise they are unset and LNP and STATUS are multinormalIntegral's.
bool multinormalIntegralWithGradient(int n, std::span<const double> r, std::span<const double> c, double& lnp,
                                     std::span<double> gradient, std::span<double> correlations, int& status);

}  // namespace kestra
