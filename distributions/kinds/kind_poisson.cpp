// The Poisson distribution (mean). Its routines: parameter conversion, value
// transformations, density and distribution function, moments, fractile
// derivatives and direct inverse, where it has them.
// Declared in the operations' headers; dispatched through distribution_table.cpp.

#include <cmath>
#include <limits>
#include <string_view>

#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/inverse_distribution.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {

using namespace kinds;

// ---- V -> Z and Z -> V ------------------------------------------------------

void POIVTZ(double mean, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(mean > 0.0)) {
    ierr = 1;
    return;
  }
  poissonFractileLog(mean, DISVLP(v), DISVLP(-v), z, ierr);
  if (ierr > 0) {
    ierr = 2;
  }
}

void POIZTV(double mean, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(mean > 0.0 && z >= 0.0)) {
    ierr = 1;
    return;
  }
  if (mean > POISSON_MEAN_LIMIT) {
    ierr = 2;
    return;
  }
  double lnF, lnG, lnPk;
  poissonLogTails(mean, std::floor(z + 1e-6), lnF, lnG, lnPk);
  if (!std::isfinite(lnF)) {
    ierr = 2;
    return;
  }
  // The upper tail from its own logarithm, so that large Z keep their precision.
  if (lnG < -kLn2 && std::isfinite(lnG)) {
    v = -DISLPV(lnG);
    return;
  }
  if (!(lnF < 0.0)) {
    ierr = 2;
    return;
  }
  v = DISLPV(lnF);
}

// ---- Density and distribution function --------------------------------------

namespace {

// ln P(X = k) of the Poisson distribution.
double poissonLogTerm(double mean, double k) {
  if (k == 0.0) {
    return -mean;
  }
  return -stirlingError(k) - devianceTerm(k, mean) - 0.5 * std::log(2.0 * math::kPi * k);
}

}  // namespace

void poissonLogTails(double mean, double k, double& lnF, double& lnG, double& lnPk) {
  const double inf = std::numeric_limits<double>::infinity();
  if (k < 0.0) {
    lnF = -inf;
    lnG = 0.0;
    lnPk = -inf;
    return;
  }
  lnPk = poissonLogTerm(mean, k);
  if (k < mean) {
    const double s = relativeTailSum([&](double j) { return j / mean; }, k, 1.0, -1.0);
    lnF = lnPk + std::log(s);
    lnG = logOneMinusExp(lnF);
  } else {
    const double start = k + 1.0;
    const double s = relativeTailSum([&](double j) { return mean / (j + 1.0); }, start,
                                     std::numeric_limits<double>::max(), 1.0);
    lnG = poissonLogTerm(mean, start) + std::log(s);
    lnF = logOneMinusExp(lnG);
  }
}

void POIDDI(int opt, double mean, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(mean > 0.0)) {
    ierr = 1;
    return;
  }
  if (mean > POISSON_MEAN_LIMIT) {
    // The tail sums would need tens of millions of terms; beyond this mean the
    // distribution is not evaluated.
    ierr = 2;
    return;
  }
  if (x < 0.0) {
    outside(opt, false, dens, prob, ierr);
    return;
  }
  const double k = std::floor(x + 1e-6);
  double lnF, lnG, lnPk;
  poissonLogTails(mean, k, lnF, lnG, lnPk);
  discreteOutputs(opt, std::fabs(x - k) < 1e-5, lnF, lnG, lnPk, dens, prob, ierr);
}

// ---- Moments ----------------------------------------------------------------

void POIMOM(std::string_view name, double mean, double& value, int& ierr) {
  ierr = 0;
  if (!(mean > 0.0)) {
    ierr = 1;
    return;
  }
  switch (which(name)) {
    case Moment::Mean:
      value = mean;
      break;
    case Moment::Stdv:
      value = std::sqrt(mean);
      break;
    case Moment::Skew:
      value = 1.0 / std::sqrt(mean);
      break;
    case Moment::Kurt:
      value = 3.0 + 1.0 / mean;
      break;
    default:
      ierr = 3;
  }
}

// ---- Direct inverse ---------------------------------------------------------

namespace {

constexpr double kWholeNumberCap = 9007199254740992.0;  // 2^53

}  // namespace

void poissonFractileLog(double mean, double lnP, double lnQ, double& z, int& ierr) {
  ierr = 0;
  if (mean > POISSON_MEAN_LIMIT || std::isnan(lnP) || std::isnan(lnQ)) {
    ierr = 2;
    return;
  }
  auto pred = reaches([&](double k, double& f, double& g, double& t) { poissonLogTails(mean, k, f, g, t); },
                      lnP, lnQ);
  // Beyond 2^53 whole numbers are no longer exact: the search stops there.
  if (!pred(kWholeNumberCap)) {
    z = kWholeNumberCap;
    ierr = 2;
    return;
  }
  const double v = normalOf(lnP, lnQ);
  const double guess = mean + std::sqrt(mean) * v + (v * v - 1.0) / 6.0 - 0.5;
  z = gallopFrom(std::isfinite(guess) ? guess : 0.0, 0.0, kWholeNumberCap, pred);
}

void POIPTZ(double mean, double p, double& z, int& ierr) {
  ierr = 0;
  if (!(mean > 0.0)) {
    ierr = 1;
    return;
  }
  if (!(p > 0.0)) {
    z = 0.0;
    ierr = 1;
    return;
  }
  if (p >= 1.0) {
    ierr = 1;
    return;
  }
  poissonFractileLog(mean, std::log(p), std::log1p(-p), z, ierr);
}

}  // namespace kestra
