// The Maxwell distribution (Theta, Low). Its routines: parameter conversion,
// value transformations, density and distribution function, moments, fractile
// derivatives and direct inverse, where it has them.
// Declared in the operations' headers; dispatched through distribution_table.cpp.

#include <array>
#include <cmath>
#include <string_view>

#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fractile_derivatives.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/special_functions/incomplete_gamma.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void MAXPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.MeanLow, DISSEQ.ThetaLow}, par, 2, ierr)) return;
  // Inverts the mean formula used in MAXMOM, mean = Low + 2 Theta/sqrt(pi). With mean 2 and Low 0,
  // Theta is about 1.772.
  const double theta = inseq == DISSEQ.MeanLow ? (par[0] - par[1]) * DISCONST.DISSQPI / 2.0 : par[0];
  // Written as a negated comparison so that a NaN is rejected along with a zero or negative Theta,
  // such as a mean at or below Low gives.
  if (!(theta > 0.0)) return reject(ierr);
  store(cpar, {theta, par[1]}, ncpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void MAXVTZ(double theta, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(theta > 0.0)) {
    ierr = 1;
    return;
  }
  double x = 0.0;
  // If Z is Maxwell, 2 ((Z - Low)/Theta)^2 is chi-square with 3 degrees of freedom, so the
  // chi-square fractile does the work and the square root below undoes the substitution.
  CHIVTZ(3.0, 0.0, v, x, ierr);
  // A negative code still delivers a Z and is passed on to the caller; a positive one leaves z
  // untouched.
  if (ierr <= 0) {
    z = theta * std::sqrt(x / 2.0) + low;
  }
}

// The mirror of MAXVTZ through the same chi-square variable: at Z = Low + 2 Theta, b is 2 and the
// chi-square value is 8. Z at or below Low has no V and gives ierr = 1.
void MAXZTV(double theta, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(theta > 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  const double b = (z - low) / theta;
  CHIZTV(3.0, 0.0, 2.0 * b * b, v, ierr);
}

// ---- Density and distribution function --------------------------------------

void MAXDDI(int opt, double theta, double low, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(theta > 0.0)) {
    ierr = 1;
    return;
  }
  if (x <= low) {
    outside(opt, false, dens, prob, ierr);
    return;
  }
  const double c = ((x - low) / theta) * ((x - low) / theta);
  if (wantsDensity(opt)) {
    // Logarithm of 4 c e^(-c) / (sqrt(pi) Theta), where c is the squared reduced distance;
    // densityFromLog then delivers the form that opt asks for.
    const double L = std::log(4.0) - c - std::log(K().DISSQPI * theta) + std::log(c);
    if (!densityFromLog(opt, L, dens, ierr)) {
      return;
    }
  }
  if (wantsF(opt)) {
    // The incomplete gamma functions are not normalised: Gamma(1.5) = sqrt(pi)/2, hence the factor
    // 2/sqrt(pi). The upper tail has its own function, since 1 - F would lose its digits when F is
    // near 1.
    prob = (2.0 / K().DISSQPI) * DGAMI(1.5, c);
  } else if (wantsQ(opt)) {
    prob = (2.0 / K().DISSQPI) * DGAMIC(1.5, c);
  }
}

// ---- Moments ----------------------------------------------------------------

void MAXMOM(std::string_view name, double theta, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(theta > 0.0)) {
    ierr = 1;
    return;
  }
  const double pi = K().DISPI;
  switch (which(name)) {
    case Moment::Mean:
      value = low + 2.0 * theta / K().DISSQPI;
      break;
    case Moment::Stdv:
      // From the variance Theta^2 (3/2 - 4/pi), about 0.476 Theta. The skewness and kurtosis below
      // are pure numbers, free of Theta and Low.
      value = theta * std::sqrt((3.0 * pi - 8.0) / (2.0 * pi));
      break;
    case Moment::Skew:
      value = 2.0 * std::sqrt(2.0) * (16.0 - 5.0 * pi) / std::pow(3.0 * pi - 8.0, 1.5);
      break;
    case Moment::Kurt:
      value = ((15.0 * pi + 16.0) * pi - 192.0) / ((3.0 * pi - 8.0) * (3.0 * pi - 8.0));
      break;
    default:
      // The median ends here too: value stays as it was and ierr is 3.
      ierr = 3;
  }
}

// ---- Fractile derivatives ---------------------------------------------------

void MAXZVP(int inseq, std::span<const double> par, std::span<const double> cpar, double v, double z,
            int iopt, double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double theta = at(cpar, 0), low = at(cpar, 1);
  if (!(theta > 0.0 && low < z)) {
    ierr = 1;
    return;
  }
  const double b = (z - low) / theta;
  // dZ/dV is the standard normal density at V over the Maxwell density at Z. Both exponents are
  // joined before exp is taken, because far out in the tail each is large while their difference
  // stays moderate.
  if (wantsDzdv(iopt)) dzdv = theta / (4.0 * std::sqrt(2.0) * b * b) * std::exp(b * b - v * v / 2.0);
  if (ipar.empty()) return;
  std::array<double, 2> g{};
  const double h = K().DISSQPI / 2.0;
  if (inseq == DISSEQ.MeanLow) {
    if (!(at(par, 0) > at(par, 1))) {
      ierr = 1;
      return;
    }
    // For a fixed V, b is fixed and Z = Low + h (mean - Low) b. Raising Low therefore shifts Z by
    // 1 but also shrinks Theta, which takes h b back off.
    g = {h * b, 1.0 - h * b};
  } else if (inseq == DISSEQ.ThetaLow) {
    g = {b, 1.0};
  } else {
    ierr = -1;
    return;
  }
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
