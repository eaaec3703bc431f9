// The normal distribution (mean, standard deviation). Its routines: parameter
// conversion, value transformations, density and distribution function,
// moments, fractile derivatives and direct inverse, where it has them.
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

void NORPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.MeanStD, DISSEQ.MeanCoV}, par, 2, ierr)) return;
  const double sd = stdDev(inseq, DISSEQ.MeanCoV, par);
  // Also refuses a NaN. The check comes before store because NORZTV and NORDDI divide by this
  // value.
  if (!(sd > 0.0)) return reject(ierr);
  store(cpar, {par[0], sd}, ncpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void NORVTZ(double mean, double sd, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(sd > 0.0)) {
    ierr = 1;
    return;
  }
  // The range has no lower limit, so the code -1 that bounded distributions return at their limit
  // does not arise here.
  z = mean + sd * v;
}

// Exact inverse of NORVTZ. On a bad standard deviation it sets v to 0 besides the error code,
// whereas NORVTZ leaves its result alone.
void NORZTV(double mean, double sd, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(sd > 0.0)) {
    v = 0.0;
    ierr = 1;
    return;
  }
  v = (z - mean) / sd;
}

// ---- Density and distribution function --------------------------------------

void NORDDI(int opt, double mean, double sd, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(sd > 0.0)) {
    dens = prob = 0.0;
    ierr = 1;
    return;
  }
  // DISSND works on the standardised value. Its probabilities hold unchanged for X, but a density
  // must be converted to a density per unit of X, which the branches below do.
  DISSND(opt, (x - mean) / sd, dens, prob, ierr);
  if (opt == 1 || opt == 4 || opt == 5) {
    // With sd = 2 the density at the mean drops from 0.3989 to 0.1995.
    dens /= sd;
  } else if (opt == 6) {
    // Option 6 holds the logarithm of the density, so the division by sd becomes a subtraction.
    dens -= std::log(sd);
  }
}

// ---- Moments ----------------------------------------------------------------

void NORMOM(std::string_view name, double mean, double sd, double& value, int& ierr) {
  ierr = 0;
  const Moment mm = which(name);
  // Mean and median do not depend on sd, so they are answered before sd is checked.
  if (mm == Moment::Mean || mm == Moment::Median) {
    value = mean;
    return;
  }
  if (!(sd > 0.0)) {
    ierr = 1;
    return;
  }
  switch (mm) {
    case Moment::Stdv:
      value = sd;
      break;
    case Moment::Skew:
      value = 0.0;
      break;
    case Moment::Kurt:
      // Ordinary kurtosis, not the excess over the normal value.
      value = 3.0;
      break;
    default:
      ierr = 3;
  }
}

// ---- Fractile derivatives ---------------------------------------------------

void NORZVP(int inseq, std::span<const double> par, std::span<const double> cpar, double v, double, int iopt,
            double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  if (wantsDzdv(iopt)) dzdv = at(cpar, 1);
  if (ipar.empty()) return;
  std::array<double, 2> g{};
  if (inseq == DISSEQ.MeanStD) {
    g = {1.0, v};
  } else if (inseq == DISSEQ.MeanCoV) {
    const double mean = at(par, 0), cov = at(par, 1);
    // Here Z = mean + CoV |mean| V, and the sign comes from differentiating |mean|. With mean -10,
    // CoV 0.2 and V = 1, Z is -8 and the derivatives are 0.8 and 10.
    g = {1.0 + cov * v * (mean >= 0.0 ? 1.0 : -1.0), std::fabs(mean) * v};
  } else {
    // dzdv has already been set by now; only the parameter derivatives are refused for other input
    // sequences.
    ierr = -1;
    return;
  }
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
