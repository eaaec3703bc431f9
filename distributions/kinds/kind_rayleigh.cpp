// The Rayleigh distribution (Theta, Low). Its routines: parameter conversion,
// value transformations, density and distribution function, moments, fractile
// derivatives and direct inverse, where it has them.
// Declared in the operations' headers; dispatched through distribution_table.cpp.

#include <array>
#include <cmath>
#include <string_view>

#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_errors.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fractile_derivatives.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void RAYPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.MeanLow, DISSEQ.ThetaLow}, par, 2, ierr)) {
    if (ierr == 2) {
      // Reported here as well as by DISPAR, as the library always has.
      reportIllegalNumber("IllInpSeqNum", inseq, "RAYPAR");
    }
    return;
  }
  // Inverts the mean that RAYMOM returns, Low + sqrt(pi/2) Theta: Mean 5 and Low 2.5 give Theta =
  // 2.5/1.2533 = 1.995. In both sequences par[1] is Low.
  const double theta = inseq == DISSEQ.MeanLow ? (par[0] - par[1]) / DISCONST.DISSQPIH : par[0];
  // Also refuses Mean <= Low, and a NaN, which fails the comparison.
  if (!(theta > 0.0)) return reject(ierr);
  store(cpar, {theta, par[1]}, ncpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void RAYVTZ(double theta, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(theta > 0.0)) {
    ierr = 1;
    return;
  }
  // Solves S = exp(-((z - Low)/Theta)^2/2) for z, with S the normal upper tail at V, in logarithms
  // so that Theta is never squared. V = 0 has S = 1/2 and gives Low + 1.1774 Theta, the median in
  // RAYMOM.
  z = low + std::exp((kLn2 + 2.0 * std::log(theta) + DISLML(-v)) / 2.0);
  // The distance was lost in rounding against Low. z stays set, but RAYZTV would refuse it, since
  // it needs z > Low.
  if (z == low) {
    ierr = -1;
  }
}

void RAYZTV(double theta, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(theta > 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  // b is ln S. Dividing before squaring keeps Theta^2 from overflowing or underflowing. Theta = 2
  // and z - Low = 4 give b = -2, so V is about 1.10.
  const double b = -((z - low) / theta) * ((z - low) / theta) / 2.0;
  // z lies above Low, yet the square underflowed: S would be 1 and V minus infinity.
  if (b == 0.0) {
    tooCloseMessage("Error from RAYZTV: The Rayleigh", z, false);
    ierr = 2;
    return;
  }
  // S is an upper tail, so the fractile found for it as a lower tail changes sign.
  v = -DISLPV(b);
}

// ---- Density and distribution function --------------------------------------

void RAYDDI(int opt, double theta, double low, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(theta > 0.0)) {
    ierr = 1;
    return;
  }
  if (x <= low) {
    outside(opt, false, dens, prob, ierr);
    return;
  }
  const double y = x - low;
  // With this a, u = -y a is ln S and the density is 2 a e^u.
  const double a = y / (2.0 * theta * theta);
  const double u = -y * a;
  if (wantsDensity(opt) && !densityFromLog(opt, u + std::log(2.0) + std::log(a), dens, ierr)) {
    return;
  }
  expTails(opt, u, prob);
}

// ---- Moments ----------------------------------------------------------------

void RAYMOM(std::string_view name, double theta, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(theta > 0.0)) {
    ierr = 1;
    return;
  }
  const double pi = K().DISPI;
  switch (which(name)) {
    case Moment::Mean:
      value = low + K().DISSQPIH * theta;
      break;
    case Moment::Stdv:
      value = theta * std::sqrt(2.0 - pi / 2.0);
      break;
    case Moment::Skew:
      // Skewness and kurtosis depend on neither parameter: about 0.631 and 3.245, the latter on
      // the scale where the normal has 3.
      value = (2.0 * pi - 6.0) * std::sqrt(pi) / std::pow(4.0 - pi, 1.5);
      break;
    case Moment::Kurt:
      value = (32.0 - 3.0 * pi * pi) / ((4.0 - pi) * (4.0 - pi));
      break;
    case Moment::Median:
      value = low + theta * std::sqrt(2.0) * 0.8325546111576977;
      break;
    default:
      ierr = 3;
  }
}

// ---- Fractile derivatives ---------------------------------------------------

void RAYZVP(int inseq, std::span<const double>, std::span<const double> cpar, double v, double, int iopt,
            double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double theta = at(cpar, 0);
  // c is (z - Low)/Theta, taken from V, so the z argument is not needed.
  const double c = std::sqrt(-2.0 * DISVLP(-v));
  // phi(V)/S as the Mills ratio at -V, finite in both tails.
  if (wantsDzdv(iopt)) dzdv = theta * DISMLR(-v) / c;
  if (ipar.empty()) return;
  std::array<double, 2> g{};
  if (inseq == DISSEQ.MeanLow) {
    // From z = Low + (Mean - Low) c/sqrt(pi/2). The two sum to 1, as shifting Mean and Low
    // together shifts z equally.
    g = {c / K().DISSQPIH, 1.0 - c / K().DISSQPIH};
  } else if (inseq == DISSEQ.ThetaLow) {
    g = {c, 1.0};
  } else {
    // A requested dzdv is already set here; only the parameter derivatives are refused.
    ierr = -1;
    return;
  }
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
