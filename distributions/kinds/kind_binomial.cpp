// The binomial distribution (number of trials, probability). Its routines:
// parameter conversion, value transformations, density and distribution
// function, moments, fractile derivatives and direct inverse, where it has
// them.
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

void BINVTZ(int n, double p, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(n >= 1 && p > 0.0 && p < 1.0)) {
    ierr = 1;
    return;
  }
  binomialFractileLog(n, p, DISVLP(v), DISVLP(-v), z, ierr);
  if (ierr > 0) {
    ierr = 2;
  }
}

void BINZTV(int n, double p, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(n >= 1 && p > 0.0 && p < 1.0 && z >= 0.0 && z <= n)) {
    ierr = 1;
    return;
  }
  double lnF, lnG, lnPk;
  binomialLogTails(n, p, std::floor(z + 1e-6), lnF, lnG, lnPk);
  const double l = z <= n / 2.0 ? lnF : lnG;
  if (!std::isfinite(l) || l >= 0.0) {
    ierr = 2;
    return;
  }
  v = z <= n / 2.0 ? DISLPV(lnF) : -DISLPV(lnG);
}

// ---- Density and distribution function --------------------------------------

namespace {

// ln P(X = k) of the binomial, by the saddle-point form (no underflow).
double binomialLogTerm(int n, double p, double k) {
  const double q = 1.0 - p;
  if (k == 0.0) {
    return n * std::log1p(-p);
  }
  if (k == n) {
    return n * std::log(p);
  }
  const double nn = n;
  const double lc = stirlingError(nn) - stirlingError(k) - stirlingError(nn - k) - devianceTerm(k, nn * p) -
                    devianceTerm(nn - k, nn * q);
  // ln(2 pi k (n - k)/n) with n - k exact: log1p(-k/n) would carry the
  // rounding of k/n relative to 1 - k/n, which is tiny for k near n.
  return lc - 0.5 * std::log(2.0 * math::kPi * k * ((nn - k) / nn));
}

}  // namespace

void binomialLogTails(int n, double p, double k, double& lnF, double& lnG, double& lnPk) {
  const double q = 1.0 - p;
  const double inf = std::numeric_limits<double>::infinity();
  if (k < 0.0) {
    lnF = -inf;
    lnG = 0.0;
    lnPk = -inf;
    return;
  }
  if (k >= n) {
    lnF = 0.0;
    lnG = -inf;
    lnPk = binomialLogTerm(n, p, n);
    return;
  }
  lnPk = binomialLogTerm(n, p, k);
  if (k < n * p) {
    // Lower tail from k down: P(j-1)/P(j) = j q/((n - j + 1) p) < 1 below the mean.
    const double s = relativeTailSum([&](double j) { return j * q / ((n - j + 1.0) * p); }, k, 1.0, -1.0);
    lnF = lnPk + std::log(s);
    lnG = logOneMinusExp(lnF);
  } else {
    // Upper tail from k + 1 up: P(j+1)/P(j) = (n - j) p/((j + 1) q) < 1 above the mean.
    const double start = k + 1.0;
    const double s =
        relativeTailSum([&](double j) { return (n - j) * p / ((j + 1.0) * q); }, start, n - 1.0, 1.0);
    lnG = binomialLogTerm(n, p, start) + std::log(s);
    lnF = logOneMinusExp(lnG);
  }
}

void BINDDI(int opt, int n, double p, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(n > 0 && p > 0.0 && p < 1.0)) {
    ierr = 1;
    return;
  }
  if (x < 0.0 || x > n) {
    outside(opt, x > n, dens, prob, ierr);
    return;
  }
  const double k = std::floor(x + 1e-6);
  double lnF, lnG, lnPk;
  binomialLogTails(n, p, k, lnF, lnG, lnPk);
  discreteOutputs(opt, std::fabs(x - k) < 1e-5, lnF, lnG, lnPk, dens, prob, ierr);
}

// ---- Moments ----------------------------------------------------------------

void BINMOM(std::string_view name, int n, double p, double& value, int& ierr) {
  ierr = 0;
  if (!(n > 0 && p > 0.0 && p < 1.0)) {
    ierr = 1;
    return;
  }
  const double npq = n * p * (1.0 - p);
  switch (which(name)) {
    case Moment::Mean:
      value = n * p;
      break;
    case Moment::Stdv:
      value = std::sqrt(npq);
      break;
    case Moment::Skew:
      value = (1.0 - 2.0 * p) / std::sqrt(npq);
      break;
    case Moment::Kurt:
      value = 3.0 + (1.0 - 6.0 * p * (1.0 - p)) / npq;
      break;
    default:
      ierr = 3;
  }
}

// ---- Direct inverse ---------------------------------------------------------

void binomialFractileLog(int n, double prob, double lnP, double lnQ, double& z, int& ierr) {
  ierr = 0;
  if (std::isnan(lnP) || std::isnan(lnQ)) {
    ierr = 2;
    return;
  }
  auto pred = reaches(
      [&](double k, double& f, double& g, double& t) { binomialLogTails(n, prob, k, f, g, t); }, lnP, lnQ);
  const double v = normalOf(lnP, lnQ);
  const double sd = std::sqrt(n * prob * (1.0 - prob));
  const double guess = n * prob + sd * v + (1.0 - 2.0 * prob) * (v * v - 1.0) / 6.0 - 0.5;
  z = gallopFrom(std::isfinite(guess) ? guess : 0.0, 0.0, n, pred);
}

void BINPTZ(int n, double prob, double p, double& z, int& ierr) {
  ierr = 0;
  if (!(n > 0 && prob > 0.0 && prob < 1.0)) {
    ierr = 1;
    return;
  }
  if (!(p > 0.0)) {
    z = 0.0;
    ierr = 1;
    return;
  }
  if (p >= 1.0) {
    z = n;
    ierr = p > 1.0 ? 1 : 0;
    return;
  }
  binomialFractileLog(n, prob, std::log(p), std::log1p(-p), z, ierr);
}

}  // namespace kestra
