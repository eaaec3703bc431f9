// The correlation transformation between two variables: the basic correlation
// (between the values Z1, Z2) and the normalized correlation (between their
// standard normal images V1, V2). With Z = g(V) for each distribution, the
// covariance of Z1 and Z2 is a power series in the normalized correlation r
// whose coefficients come from the Hermite expansions
// Z(V) = sum a_k He_k(V) / k! (He_k the probabilists' Hermite polynomials,
// a_k = E[Z(V) He_k(V)]); DISHEX computes the a_k by 20-point Gauss–Hermite
// quadrature, DISCOR sums the series (VTOZ) or inverts it (ZTOV).
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// Number of points of the Gauss–Hermite rule, and the most expansion terms.
inline constexpr int DIS_HERMITE_POINTS = 20;

// The rule for the weight exp(-v²/2): nodes in descending order and weights
// summing to sqrt(2 pi), computed (not tabulated) on first use.
std::span<const double> hermiteNodes();
std::span<const double> hermiteWeights();

// Hermite expansion of distribution |idist| (negative: silent) with its
// computation parameters and attribute arrays (an EXTREME attribute applies).
// nterm above 20 is set to 20 and written back; coef[0..nterm-1] is cleared
// and a_1 .. a_(nterm-1) go into its first nterm - 1 elements (writes stop at
// coef.size()). ierr: the status of the value transformation, 1 or more
// aborts.
void DISHEX(int idist, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr, int& nterm,
            std::span<double> coef, int& ierr);

// option "VTOZ": basic correlation from the normalized one; "ZTOV": the
// normalized correlation from the basic one. ierr 0; 2 no convergence
// (message issued, normalized left as it was) or a standard deviation of 0;
// 3 an option other than these two (reported as misuse); 5 the normalized
// correlation given to VTOZ exceeds 1 in magnitude (nothing changed), or the
// one found by ZTOV exceeds 1 by more than 1e-5 (returned clipped to
// ±0.9999999999); or the status of a failed expansion or moment.
void DISCOR(std::string_view option, int idist1, std::span<const double> cpar1, std::span<int> iatr1,
            std::span<double> ratr1, int idist2, std::span<const double> cpar2, std::span<int> iatr2,
            std::span<double> ratr2, double& basic, double& normalized, int& ierr);

}  // namespace kestra
