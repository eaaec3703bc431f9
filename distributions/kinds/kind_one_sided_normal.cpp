// The one-sided (half) normal distribution (Sigma, Low). Its routines:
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
#include "numerics/special_functions/error_functions.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void ONSPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.MeanLow, DISSEQ.SigmaLow}, par, 2, ierr)) return;
  // Inverts mean = Low + 2 Sigma/sqrt(2 pi), the formula in ONSMOM. A mean 1 above Low gives Sigma
  // of about 1.2533.
  const double sigma = inseq == DISSEQ.MeanLow ? (par[0] - par[1]) / (2.0 * math::kInvSqrt2Pi) : par[0];
  if (!(sigma > 0.0)) return reject(ierr);
  store(cpar, {sigma, par[1]}, ncpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void ONSVTZ(double sigma, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0)) {
    ierr = 1;
    return;
  }
  // Low in the range the upper-tail form further down would have to recover a tiny y from a
  // probability close to 1/2, losing its leading digits; hence a separate solution for small
  // PHI(v).
  if (v < -1.0) {
    // Lower tail: solve erf(y/(sigma sqrt 2)) = PHI(v) by Newton's method on
    // its logarithm from the linear start, keeping the relative precision of y.
    const double lnP = DISVLP(v);
    // y is in units of Sigma. For small y, erf(y/sqrt 2) is about y sqrt(2/pi), which gives this
    // start: V = -2 has PHI = 0.02275 and starts at y = 0.02851, already close to the root.
    double y = std::exp(lnP) * K().DISSQPIH;
    // The test on y ends the loop when the start has underflowed to 0, where the logarithm of erf
    // would be infinite.
    for (int i = 0; i < 8 && y > 0.0; ++i) {
      const double e = SVERFD(y / K().DISSQ2);
      // The derivative of ln erf(y/sqrt 2) is 2 phi(y)/erf(y/sqrt 2), with phi the normal density,
      // so the Newton step multiplies the residual by e/(2 phi(y)).
      const double step = (std::log(e) - lnP) * e / (2.0 * std::exp(K().DISLNRSQ2PI - 0.5 * y * y));
      y -= step;
      if (std::fabs(step) <= 1e-15 * y) break;
    }
    z = low + sigma * y;
    // A small sigma y can vanish when added to a large Low. Z is then held at Low and -1 tells the
    // caller that the limit was reached.
    if (z <= low) {
      z = low;
      ierr = -1;
    }
    return;
  }
  // The upper tail of Z is twice a normal tail, so PHI(u) = PHI(-V)/2 with u = -(Z - Low)/Sigma.
  // For V = 0 this is 1/4, u is -0.6745 and Z lies 0.6745 Sigma above Low.
  const double u = DISLPV(DISVLP(-v) - kLn2);
  z = low - sigma * u;
  if (z <= low) {
    z = low;
    ierr = -1;
  }
}

// Inverse of ONSVTZ, working from whichever tail is the smaller. Z must lie strictly above Low, as
// the limit itself has probability 0 and no finite V.
void ONSZTV(double sigma, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  const double e = (z - low) / sigma;
  const double F = SVERFD(e / K().DISSQ2);
  if (F < 0.5) {
    // Lower half: F = erf(e/sqrt 2) keeps its relative precision.
    v = DISLPV(std::log(F));
    return;
  }
  // Uses 1 - F = 2 PHI(-e) in logarithms. At e = 10, F rounds to 1 and would give no finite V,
  // while this form still yields a V just under 10.
  v = -DISLPV(DISVLP(-e) + kLn2);
}

// ---- Density and distribution function --------------------------------------

void ONSDDI(int opt, double sigma, double low, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0)) {
    ierr = 1;
    return;
  }
  if (x <= low) {
    outside(opt, false, dens, prob, ierr);
    return;
  }
  const double e = (x - low) / sigma;
  if (wantsDensity(opt)) {
    // Twice the normal density, since the whole mass lies on one side of Low.
    const double L = std::log(2.0 / (std::sqrt(2.0 * K().DISPI) * sigma)) - e * e / 2.0;
    if (!densityFromLog(opt, L, dens, ierr)) {
      return;
    }
  }
  if (wantsF(opt)) {
    prob = SVERFD(e / K().DISSQ2);
  } else if (wantsQ(opt)) {
    // Taken from erfc and not as 1 - F, which would come out as 0 at e = 10.
    prob = DERFC(e / K().DISSQ2);
  }
}

// ---- Moments ----------------------------------------------------------------

void ONSMOM(std::string_view name, double sigma, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0)) {
    ierr = 1;
    return;
  }
  const double pi = K().DISPI;
  switch (which(name)) {
    case Moment::Mean:
      value = low + 2.0 * sigma * K().DISRSQ2PI;
      break;
    case Moment::Stdv:
      value = sigma * std::sqrt(1.0 - 2.0 / pi);
      break;
    case Moment::Skew:
      value = (4.0 - pi) * std::sqrt(2.0) / std::pow(pi - 2.0, 1.5);
      break;
    case Moment::Kurt:
      // Ordinary kurtosis, about 3.869 whatever Sigma and Low are.
      value = ((3.0 * pi - 4.0) * pi - 12.0) / ((pi - 2.0) * (pi - 2.0));
      break;
    default:
      ierr = 3;
  }
}

// ---- Fractile derivatives ---------------------------------------------------

void ONSZVP(int inseq, std::span<const double> par, std::span<const double> cpar, double v, double z,
            int iopt, double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double sigma = at(cpar, 0), low = at(cpar, 1), y = z - low;
  if (!(sigma > 0.0)) {
    ierr = 1;
    return;
  }
  const double c = y / sigma;
  // Ratio of the normal density at V to the density at Z; the two squares are subtracted before
  // exp so that neither factor overflows or underflows by itself.
  if (wantsDzdv(iopt)) dzdv = (sigma / 2.0) * std::exp((c * c - v * v) / 2.0);
  if (ipar.empty()) return;
  std::array<double, 2> g{};
  if (inseq == DISSEQ.MeanLow) {
    const double mean = at(par, 0), m = mean - at(par, 1);
    if (!(m > 0.0)) {
      ierr = 1;
      return;
    }
    // At fixed V, (Z - Low)/(mean - Low) is constant, so the derivatives are that ratio and one
    // minus it. With mean 3, Low 1 and Z = 2 both are 0.5.
    g = {y / m, (mean - z) / m};
  } else if (inseq == DISSEQ.SigmaLow) {
    g = {y / sigma, 1.0};
  } else {
    ierr = -1;
    return;
  }
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
