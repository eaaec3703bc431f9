// The lognormal distribution (Sigma, Mu, Low): ln(X - Low) is normal. Its
// routines: parameter conversion, value transformations, density and
// distribution function, moments, fractile derivatives and direct inverse,
// where it has them.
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
#include "numerics/special_functions/error_functions.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void LGNPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.MeanStDLow, DISSEQ.MeanCoVLow, DISSEQ.SigmaMuLow}, par, 3, ierr)) return;
  double sigma = par[0];
  double mu = par[1];
  if (inseq != DISSEQ.SigmaMuLow) {
    const double sd = stdDev(inseq, DISSEQ.MeanCoVLow, par);
    if (!(par[0] > par[2] && sd > 0.0)) return reject(ierr);
    const double m = par[0] - par[2];
    const double c = sd / m;
    // ln(1 + c^2) taken accurately: a tiny CoV keeps full precision in Sigma.
    const double s2 = std::log1p(c * c);
    mu = std::log(m) - 0.5 * s2;
    sigma = std::sqrt(s2);
  }
  if (!(sigma > 0.0)) return reject(ierr);
  store(cpar, {sigma, mu, par[2]}, ncpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void LGNVTZ(double sigma, double mu, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0)) {
    ierr = 1;
    return;
  }
  z = std::exp(sigma * v + mu) + low;
  if (z == low) {
    ierr = -1;
  }
}

namespace {

// ln(Y) - MU for the standard normal value (ln(Y) - MU) / SIGMA. The rounding
// of the logarithm, up to half a unit in the last place of ln Y, is divided by
// SIGMA; where SIGMA is small beside ln Y (the logarithm and MU then cancel
// to a few of their digits), that rounding is most of the answer, so the
// logarithm is taken in extended precision and rounded only after MU is
// taken off.
double logOffset(double y, double mu, double sigma) {
  const double l = std::log(y);
  if (!(std::fabs(l) > 1024.0 * sigma)) return l - mu;
  return static_cast<double>(std::log(static_cast<long double>(y)) - static_cast<long double>(mu));
}

}  // namespace

void LGNZTV(double sigma, double mu, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(z > low && sigma > 0.0)) {
    ierr = 1;
    return;
  }
  v = logOffset(z - low, mu, sigma) / sigma;
}

// ---- Density and distribution function --------------------------------------

void LGNDDI(int opt, double sigma, double mu, double low, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0)) {
    ierr = 1;
    return;
  }
  if (x <= low) {
    outside(opt, false, dens, prob, ierr);
    return;
  }
  const double y = x - low;
  const double l = std::log(y) - mu;
  if (wantsDensity(opt)) {
    const double L = K().DISLNRSQ2PI - 0.5 * (l / sigma) * (l / sigma) - std::log(y * sigma);
    if (!densityFromLog(opt, L, dens, ierr)) {
      return;
    }
  }
  const double e = l / (sigma * K().DISSQ2);
  if (wantsF(opt)) {
    prob = l >= 0.0 ? (1.0 + SVERFD(e)) / 2.0 : DERFC(-e) / 2.0;
  } else if (wantsQ(opt)) {
    prob = l >= 0.0 ? DERFC(e) / 2.0 : 1.0 - DERFC(-e) / 2.0;
  }
}

// ---- Moments ----------------------------------------------------------------

void LGNMOM(std::string_view name, double sigma, double mu, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0)) {
    ierr = 1;
    return;
  }
  const double s2 = sigma * sigma;
  const double lnBig = K().DISLNBIG;
  switch (which(name)) {
    case Moment::Mean:
      if (!(mu + s2 / 2.0 < lnBig)) {
        ierr = 2;
        return;
      }
      value = std::exp(mu + s2 / 2.0) + low;
      break;
    case Moment::Stdv:
      if (!(mu + s2 / 2.0 < lnBig && s2 < lnBig)) {
        ierr = 2;
        return;
      }
      value = std::exp(mu + s2 / 2.0) * std::sqrt(std::expm1(s2));
      break;
    case Moment::Skew: {
      if (!(s2 < lnBig)) {
        ierr = 2;
        return;
      }
      const double w = std::exp(s2);
      value = (2.0 + w) * std::sqrt(std::expm1(s2));
      break;
    }
    case Moment::Kurt: {
      if (!(4.0 * s2 < lnBig)) {
        ierr = 2;
        return;
      }
      const double w = std::exp(s2);
      value = w * w * w * w + 2.0 * w * w * w + 3.0 * w * w - 3.0;
      break;
    }
    case Moment::Median:
      value = std::exp(mu) + low;
      break;
    default:
      ierr = 3;
  }
}

// ---- Fractile derivatives ---------------------------------------------------

void LGNZVP(int inseq, std::span<const double> par, std::span<const double> cpar, double v, double z,
            int iopt, double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double sigma = at(cpar, 0), low = at(cpar, 2), y = z - low;
  if (!(z > low)) {
    ierr = 1;
    return;
  }
  if (wantsDzdv(iopt)) dzdv = y * sigma;
  if (ipar.empty()) return;
  if (inseq != DISSEQ.MeanStDLow) {
    ierr = -1;
    return;
  }
  const double mean = at(par, 0), sd = at(par, 1), plow = at(par, 2);
  if (!(plow < mean && sd > 0.0)) {
    ierr = 1;
    return;
  }
  const double m = mean - plow, c = sd / m;
  const double f = (v / std::sqrt(std::log1p(c * c)) - 1.0) * c / (1.0 + c * c);
  const double d = y / m;
  const std::array<double, 3> g = {(1.0 - c * f) * d, f * d, 1.0 - (1.0 - c * f) * d};
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
