// The gamma distribution (shape K, rate Lambda, Low). Its routines: parameter
// conversion, value transformations, density and distribution function,
// moments, fractile derivatives and direct inverse, where it has them.
// Declared in the operations' headers; dispatched through distribution_table.cpp.

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fractile_derivatives.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void GAMPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.MeanStDLow, DISSEQ.MeanCoVLow, DISSEQ.KLambdaLow}, par, 3, ierr)) return;
  double k = par[0];
  double lambda = par[1];
  if (inseq != DISSEQ.KLambdaLow) {
    const double sd = stdDev(inseq, DISSEQ.MeanCoVLow, par);
    if (!(sd > 0.0 && par[0] > par[2])) return reject(ierr);
    const double t = (par[0] - par[2]) / sd;
    k = t * t;
    lambda = t / sd;
  }
  if (!(k > 0.0 && lambda > 0.0)) return reject(ierr);
  store(cpar, {k, lambda, par[2]}, ncpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void GAMVTZ(double k, double lambda, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(k > 0.0 && lambda > 0.0)) {
    ierr = 1;
    return;
  }
  if (k > 1e10) {
    // In the shape itself: 2k may not be representable.
    z = largeShapeFractile(k, v) / lambda + low;
    return;
  }
  double x = 0.0;
  CHIVTZ(2.0 * k, 0.0, v, x, ierr);
  if (ierr <= 0) {
    z = x / (2.0 * lambda) + low;
  }
}

void GAMZTV(double k, double lambda, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(k > 0.0 && lambda > 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  // The chi-square's standard normal value directly: its own checks hold here.
  // The distance from Low is taken before scaling, where it is exact: the
  // difference of the scaled values 2 Lambda z - 2 Lambda Low would lose
  // the digits of Low near a bound far from 0.
  chiStandardNormal(2.0 * k, 0.0, 2.0 * lambda * (z - low), v, ierr);
}

// ---- Density and distribution function --------------------------------------

void GAMDDI(int opt, double k, double lambda, double low, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(k > 0.0 && lambda > 0.0)) {
    ierr = 1;
    return;
  }
  if (x <= low) {
    outside(opt, false, dens, prob, ierr);
    if (opt == 7) prob = -std::numeric_limits<double>::infinity();
    if (opt == 8) prob = 0.0;
    return;
  }
  const double y = x - low;
  if (wantsDensity(opt)) {
    const double L = std::log(lambda) - lambda * y + (k - 1.0) * std::log(lambda * y) - std::lgamma(k);
    if (!densityFromLog(opt, L, dens, ierr)) {
      return;
    }
  }
  if (wantsF(opt) || wantsQ(opt)) {
    double r = 0.0;
    CHILPR(wantsF(opt) ? 1 : 2, 2.0 * k, 0.0, 2.0 * lambda * y, r, ierr);
    prob = (opt == 7 || opt == 8) ? r : std::exp(r);
  }
}

// ---- Moments ----------------------------------------------------------------

void GAMMOM(std::string_view name, double k, double lambda, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(k > 0.0 && lambda > 0.0)) {
    ierr = 1;
    return;
  }
  switch (which(name)) {
    case Moment::Mean:
      value = low + k / lambda;
      break;
    case Moment::Stdv:
      value = std::sqrt(k) / lambda;
      break;
    case Moment::Skew:
      value = 2.0 / std::sqrt(k);
      break;
    case Moment::Kurt:
      value = 3.0 + 6.0 / k;
      break;
    case Moment::Median:
      GAMVTZ(k, lambda, low, 0.0, value, ierr);
      if (ierr > 0)
        ierr = 2;
      else
        ierr = 0;
      break;
    default:
      ierr = 3;
  }
}

// ---- Fractile derivatives ---------------------------------------------------

void GAMZVP(int inseq, std::span<const double> par, std::span<const double> cpar, double v, double z,
            int iopt, double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double k = at(cpar, 0), lambda = at(cpar, 1), low = at(cpar, 2), y = z - low;
  if (!(lambda > 0.0 && k > 0.0 && low < z)) {
    ierr = 1;
    return;
  }
  if (wantsDzdv(iopt)) dzdv = ggaDzdv(k, 1.0, 1.0 / lambda, low, v, z);
  if (ipar.empty()) return;
  if (inseq != DISSEQ.MeanStDLow && inseq != DISSEQ.MeanCoVLow) {
    ierr = -1;
    return;
  }
  const double D = ggaAlphaDerivative(k, 1.0, 1.0 / lambda, low, v, z, ierr);
  if (ierr != 0) return;
  const double mean = at(par, 0), plow = at(par, 2), m = mean - plow;
  std::array<double, 3> g{};
  if (inseq == DISSEQ.MeanStDLow) {
    const double sd = at(par, 1);
    if (!(sd > 0.0 && m > 0.0)) {
      ierr = 1;
      return;
    }
    g = {2.0 * lambda * D - y / (lambda * sd * sd), -2.0 * (D * k - y) / sd,
         1.0 - 2.0 * lambda * D + y / (lambda * sd * sd)};
  } else {
    const double cov = at(par, 1), sd = cov * std::fabs(mean);
    if (!(sd > 0.0 && m > 0.0)) {
      ierr = 1;
      return;
    }
    g = {2.0 * D * plow * lambda / mean - y * (1.0 / m - 2.0 / mean), 2.0 * y / cov - 2.0 * D * k / cov,
         1.0 - 2.0 * lambda * D + y / (lambda * sd * sd)};
  }
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
