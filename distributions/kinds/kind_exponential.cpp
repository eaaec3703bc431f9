// The exponential distribution (Rate, Low). Its routines: parameter conversion,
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
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void EXPPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.MeanLow, DISSEQ.RateLow}, par, 2, ierr)) return;
  double rate = par[0];
  if (inseq == DISSEQ.MeanLow) {
    if (!(par[0] > par[1])) return reject(ierr);
    // The mean lies 1/rate above Low: a mean of 5 with Low 3 gives a rate of 0.5.
    rate = 1.0 / (par[0] - par[1]);
  }
  // Also catches a rate that became zero because the mean is infinite, and NaN.
  if (!(rate > 0.0)) return reject(ierr);
  store(cpar, {rate, par[1]}, ncpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void EXPVTZ(double rate, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(rate > 0.0)) {
    ierr = 1;
    return;
  }
  // The log of the upper tail is -rate (z - low), solved here for z. With v = 0, rate 0.5 and low
  // 3, z = 3 + 0.6931/0.5 = 4.386.
  z = low - DISVLP(-v) / rate;
  // An increment too small to change low is lost in the addition; z is still returned, flagged
  // with -1.
  if (z == low) {
    ierr = -1;
  }
}

void EXPZTV(double rate, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(rate > 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  const double a = -rate * (z - low);
  // The product can underflow to zero although z > low; the tail's logarithm would then say
  // nothing about z, so v is left unwritten.
  if (a == 0.0) {
    tooCloseMessage("Error from EXPZTV: The Exponential", z, false);
    ierr = 2;
    return;
  }
  v = -DISLPV(a);
}

// ---- Density and distribution function --------------------------------------

void EXPDDI(int opt, double rate, double low, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(rate > 0.0)) {
    ierr = 1;
    return;
  }
  if (x <= low) {
    outside(opt, false, dens, prob, ierr);
    return;
  }
  const double u = -rate * (x - low);
  // The log density is ln(rate) + u, so u serves both the density and the tails. If the density
  // fails, prob is not computed.
  if (wantsDensity(opt) && !densityFromLog(opt, u + std::log(rate), dens, ierr)) {
    return;
  }
  expTails(opt, u, prob);
}

// ---- Moments ----------------------------------------------------------------

void EXPMOM(std::string_view name, double rate, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(rate > 0.0)) {
    ierr = 1;
    return;
  }
  switch (which(name)) {
    case Moment::Mean:
      value = low + 1.0 / rate;
      break;
    case Moment::Stdv:
      value = 1.0 / rate;
      break;
    case Moment::Skew:
      value = 2.0;
      break;
    case Moment::Kurt:
      // Plain kurtosis, not the excess over the normal's 3; like the skewness it does not depend
      // on the rate.
      value = 9.0;
      break;
    case Moment::Median:
      value = low + std::log(2.0) / rate;
      break;
    default:
      ierr = 3;
  }
}

// ---- Fractile derivatives ---------------------------------------------------

void EXPZVP(int inseq, std::span<const double> par, std::span<const double> cpar, double v, double z,
            int iopt, double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double rate = at(cpar, 0), low = at(cpar, 1), y = z - low;
  if (!(rate > 0.0)) {
    ierr = 1;
    return;
  }
  // phi(v)/f(z) with f = rate e^(-rate y).
  if (wantsDzdv(iopt)) dzdv = phiOf(v) * std::exp(rate * y) / rate;
  if (ipar.empty()) return;
  std::array<double, 2> g{};
  if (inseq == DISSEQ.MeanLow) {
    const double m = at(par, 0) - at(par, 1);
    if (!(m > 0.0)) {
      ierr = 1;
      return;
    }
    // At fixed v, y is proportional to mean - low, so raising Low also shrinks the scale. With
    // mean 5, low 3 and z = 7, y/m = 2 and the derivatives are 2 and -1.
    g = {y / m, 1.0 - y / m};
  } else if (inseq == DISSEQ.RateLow) {
    // With the rate held, Low shifts z one for one, and y varies as 1/rate.
    g = {-y / rate, 1.0};
  } else {
    // dzdv, if asked for, has already been set when this code is returned.
    ierr = -1;
    return;
  }
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
