// The inverse distribution function of a one-dimensional distribution
// (DISPTZ: the value at which F reaches a probability, with the EXTREME
// attribute), and the four direct inverses of the Beta, binomial, oval and
// Poisson distributions that the value transformations share.
//
// Status: 0 success; 1 parameters or probability out of range; 2 the
// iteration failed; 3 illegal distribution number; 4 not one-dimensional;
// -1 (from DISVTZ) Z on a bound, a success.
#pragma once

#include <span>

namespace kestra {

void DISPTZ(int idist, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr, double p,
            double& z, int& ierr);
// Beta on [low, upp] with first shape a and shape sum t; tol relative on the
// standardised value.
void BETPTZ(double a, double t, double low, double upp, double p, double tol, double& z, int& ierr);
// The x in (0, 1) with ln I_x(a, b) = lnP, for a lower tail P <= 1/2 given
// by its logarithm (so that it may lie far below the doubles); v is the
// standard normal value of P when the caller has it (it gives the start for
// two shapes above 1), else NaN. Halley steps on ln I in ln x from the
// Didonato-Morris starting values: two or three evaluations of the tail.
// False when no x represents the fractile (it underflows) or the steps fail.
bool betaLowerFractile(double a, double b, double lnP, double v, double& x);
// Binomial with n trials; z is a whole number.
void BINPTZ(int n, double prob, double p, double& z, int& ierr);
// Oval (density proportional to sqrt(1 - x^2)); tol absolute on x.
void OVAPTZ(double mean, double scale, double p, double tol, double& z, int& ierr);
// Poisson; z is a whole number. Ends for every mean; a fractile beyond 2^53
// (where whole numbers stop being exact) gives status 2 with z at that cap.
void POIPTZ(double mean, double p, double& z, int& ierr);

// The smallest whole k with F(k) >= P, from lnP = ln P and lnQ = ln(1 - P):
// the search compares logarithms of whichever tail is small, so that P or
// 1 - P far below the smallest double still resolve (a relative tolerance of
// 1e-10 on that tail absorbs the rounding of a probability computed from k
// itself). Status 0; 2 when the fractile passes 2^53 (Poisson; z is capped
// there) or the mean is too large to sum (above POISSON_MEAN_LIMIT).
void binomialFractileLog(int n, double prob, double lnP, double lnQ, double& z, int& ierr);
void poissonFractileLog(double mean, double lnP, double lnQ, double& z, int& ierr);

// Largest Poisson mean the library evaluates (its tail sums grow with the
// square root of the mean).
inline constexpr double POISSON_MEAN_LIMIT = 1e10;

}  // namespace kestra
