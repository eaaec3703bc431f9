// The generalised Pareto distribution (Sigma, KsiP, Low). Its routines:
// parameter conversion, value transformations, density and distribution
// function, moments, fractile derivatives and direct inverse, where it has
// them.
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

void PARPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  // Sigma must be positive and KsiP nonzero, because the routines below divide by KsiP and have no
  // separate branch for the exponential limit. Low is not restricted.
  copyChecked(
      inseq, DISSEQ.SigKsiPLow, par, 3, [](std::span<const double> p) { return p[0] > 0.0 && p[1] != 0.0; },
      ncpar, cpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void PARVTZ(double sigma, double ksip, double low, double v, double& z, int& ierr) {
  ierr = 0;
  // Testing the negation also refuses NaN parameters, for which every comparison is false.
  if (!(sigma > 0.0 && ksip != 0.0)) {
    ierr = 1;
    return;
  }
  // Since 1 - F = Phi(-v) = (1 + KsiP (z - Low)/Sigma)^(-1/KsiP), x is the logarithm of the
  // bracket. Sigma 2, KsiP 0.5, Low 1 and v 0 give x = 0.5 ln 2 = 0.3466 and z = 1 + 4 * 0.4142 =
  // 2.657.
  const double x = -ksip * DISVLP(-v);
  // Only a positive KsiP can overflow here, far in the upper tail. A negative one drives x towards
  // minus infinity, and z towards its upper end Low - Sigma/KsiP.
  if (x > K().DISLNBIG) {
    ierr = 2;
    return;
  }
  // exp(x) - 1 by expm1 keeps the lower tail's precision.
  z = low + (sigma / ksip) * std::expm1(x);
  if (z < low) {
    ierr = -1;
  }
}

void PARZTV(double sigma, double ksip, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0 && ksip != 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  const double arg = ksip * (z - low) / sigma;
  // A negative KsiP bounds the support above, and at that bound arg is -1 and the logarithm
  // infinite. With Sigma 2, KsiP -0.5 and Low 1, z = 5 gives arg = -1 and is refused.
  if (!(arg > -1.0)) {
    ierr = 1;
    return;
  }
  // This is ln(1 - F), the inverse of the step in PARVTZ; log1p keeps the digits of a z just above
  // Low. A zero result would mean F = 0, which has no finite V.
  const double f = -std::log1p(arg) / ksip;
  if (f == 0.0) {
    tooCloseMessage("Error from PARZTV: The Pareto", z, false);
    ierr = 2;
    return;
  }
  v = -DISLPV(f);
}

// ---- Density and distribution function --------------------------------------

void PARDDI(int opt, double sigma, double ksip, double low, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  const double s = sigma, k = ksip;
  if (!(s > 0.0 && k != 0.0)) {
    ierr = 1;
    return;
  }
  // Both ends of the support go on to the formulas. The flag passed to outside() is true when x
  // lies beyond the upper end and false when it lies below Low.
  if (x < low || (k < 0.0 && x > low - s / k)) {
    outside(opt, x >= low, dens, prob, ierr);
    return;
  }
  const double y = x - low;
  if (opt == 6) {
    if (x > low) {
      dens = (-1.0 / k - 1.0) * std::log1p(k * y / s) - std::log(s);
    } else {
      ierr = 2;
    }
    return;
  }
  const double q = 1.0 + k * y / s;
  if (wantsDensity(opt)) {
    // At a bounded upper end q is 0 and the exponent decides: KsiP -0.5 gives exponent 1 and
    // density 0, KsiP -1 gives exponent 0 and density 1/Sigma.
    dens = std::pow(q, -1.0 / k - 1.0) / s;
  }
  if (wantsF(opt)) {
    // v = ln(1 - F); at the end of a bounded support it is -inf and F is 1.
    const double v = std::log1p(k * y / s) / (-k);
    prob = -std::expm1(v);
  } else if (wantsQ(opt)) {
    // The power gives the upper tail directly; 1 - F would become 0 as soon as F rounds to 1.
    prob = std::pow(q, -1.0 / k);
  }
}

// ---- Moments ----------------------------------------------------------------

void PARMOM(std::string_view name, double sigma, double ksip, double low, double& value, int& ierr) {
  ierr = 0;
  const double k = ksip;
  if (!(sigma >= 0.0 && k != 0.0)) {
    ierr = 1;
    return;
  }
  switch (which(name)) {
    case Moment::Mean:
      // The moment of order r is finite only for KsiP below 1/r, hence the limits 1, 1/2, 1/3 and
      // 1/4 in these cases. Without them the formulas could return plausible nonsense, such as Low
      // - Sigma as the mean for KsiP 2.
      if (k >= 1.0) {
        ierr = 2;
        return;
      }
      value = low + sigma / (1.0 - k);
      break;
    case Moment::Stdv:
      if (k >= 0.5) {
        ierr = 2;
        return;
      }
      value = sigma / ((1.0 - k) * std::sqrt(1.0 - 2.0 * k));
      break;
    case Moment::Skew:
      if (k >= 1.0 / 3.0) {
        ierr = 2;
        return;
      }
      value = 2.0 * (1.0 + k) * std::sqrt(1.0 - 2.0 * k) / (1.0 - 3.0 * k);
      break;
    case Moment::Kurt:
      if (k >= 0.25) {
        ierr = 2;
        return;
      }
      value = 3.0 * (1.0 - 2.0 * k) * (3.0 + k + 2.0 * k * k) / ((1.0 - 3.0 * k) * (1.0 - 4.0 * k));
      break;
    case Moment::Median:
      // The fractile at F = 0.5 exists for any nonzero KsiP, so no upper limit applies.
      value = low + (sigma / k) * (std::pow(0.5, -k) - 1.0);
      break;
    default:
      ierr = 3;
  }
}

// ---- Fractile derivatives ---------------------------------------------------

void PARZVP(int inseq, std::span<const double>, std::span<const double> cpar, double v, double z, int iopt,
            double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double sigma = at(cpar, 0), k = at(cpar, 1), low = at(cpar, 2), y = z - low;
  if (!(sigma > 0.0 && k != 0.0 && low <= z && (k > 0.0 || z < low - sigma / k))) {
    ierr = 1;
    return;
  }
  const double l = std::log1p(k * y / sigma);
  // dz/dv is phi(v) divided by the density at z, and the exponential is the reciprocal of the
  // density's power.
  if (wantsDzdv(iopt)) dzdv = sigma * phiOf(v) * std::exp((1.0 / k + 1.0) * l);
  if (ipar.empty()) return;
  if (inseq != DISSEQ.SigKsiPLow) {
    ierr = -1;
    return;
  }
  // Derivatives for Sigma, KsiP and Low at fixed v. The second holds ln(1 - F) = -l/KsiP constant
  // while KsiP varies. Sigma 2, KsiP 0.5 and y = 1.657 give 0.828, 0.607 and 1.
  const std::array<double, 3> g = {y / sigma, (l * (sigma / k) * (1.0 + k * y / sigma) - y) / k, 1.0};
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
