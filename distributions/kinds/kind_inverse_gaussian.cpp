// The inverse Gaussian distribution (Ksi, Lambda, Low). Its routines: parameter
// conversion, value transformations, density and distribution function,
// moments, fractile derivatives and direct inverse, where it has them.
// Declared in the operations' headers; dispatched through distribution_table.cpp.

#include <algorithm>
#include <cmath>
#include <string_view>

#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void IGAPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.MeanStDLow, DISSEQ.MeanCoVLow, DISSEQ.KsiLambLow}, par, 3, ierr)) return;
  double ksi = par[0];
  double lambda = par[1];
  if (inseq != DISSEQ.KsiLambLow) {
    const double sd = stdDev(inseq, DISSEQ.MeanCoVLow, par);
    if (!(par[2] < par[0] && sd > 0.0)) return reject(ierr);
    ksi = par[0] - par[2];
    lambda = ksi * ksi * ksi / (sd * sd);
  }
  if (!(ksi > 0.0 && lambda > 0.0)) return reject(ierr);
  store(cpar, {ksi, lambda, par[2]}, ncpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

namespace {

// The inverse Gaussian fractile at the standard normal value v: the root in
// s = ln(Z - Low) of V(s) - v, which rises with s, by Newton steps
// (dV/ds = y f(y) / phi(V)) kept inside a bracket. V is taken from IGAZTV,
// which keeps the precision of both tails, so the root is as exact in the
// tails as at the median.
void inverseGaussianFromV(double ksi, double lambda, double low, double v, double tol, double& z, int& ierr) {
  ierr = 0;
  auto residual = [&](double s, double& g, double& slope) {
    const double y = std::exp(s);
    double vs = 0.0, dens = 0.0, unused = 0.0;
    int e = 0;
    IGAZTV(ksi, lambda, 0.0, y, vs, e);
    if (e != 0) return false;
    IGADDI(6, ksi, lambda, 0.0, y, dens, unused, e);
    if (e != 0) return false;
    g = vs - v;
    slope = std::exp(dens + s - K().DISLNRSQ2PI + 0.5 * vs * vs);
    return true;
  };
  // Start from the normal approximation u = sqrt(Lambda) (sqrt(y)/Ksi - 1/sqrt(y)).
  const double sl = std::sqrt(lambda);
  const double root = (v * ksi + std::sqrt(v * v * ksi * ksi + 4.0 * lambda * ksi)) / (2.0 * sl);
  double s = root > 0.0 ? 2.0 * std::log(root) : std::log(ksi);
  if (!std::isfinite(s)) s = std::log(ksi);
  double g = 0.0, slope = 0.0;
  if (!residual(s, g, slope)) {
    ierr = 2;
    return;
  }
  // Bracket the root in s.
  double lo = s, hi = s, glo = g, ghi = g;
  for (double step = 1.0; glo > 0.0; step *= 2.0) {
    lo = s - step;
    if (lo < -745.0 || !residual(lo, glo, slope)) {
      ierr = 2;
      return;
    }
  }
  for (double step = 1.0; ghi < 0.0; step *= 2.0) {
    hi = s + step;
    if (hi > 709.0 || !residual(hi, ghi, slope)) {
      ierr = 2;
      return;
    }
  }
  if (glo == 0.0 || ghi == 0.0) {
    s = glo == 0.0 ? lo : hi;
  } else {
    s = std::clamp(s, lo, hi);
    for (int step = 0; step < 200; ++step) {
      if (!residual(s, g, slope)) {
        ierr = 2;
        return;
      }
      if (g == 0.0) break;
      if (g < 0.0)
        lo = s;
      else
        hi = s;
      double sNew = s - g / slope;
      if (!(sNew > lo && sNew < hi) || !std::isfinite(sNew)) sNew = 0.5 * (lo + hi);
      const double ds = sNew - s;
      s = sNew;
      if (std::fabs(ds) <= tol * 1e-4 || hi - lo <= 1e-15 * std::fmax(1.0, std::fabs(s))) break;
    }
  }
  z = low + std::exp(s);
}

}  // namespace

void IGAINV(double ksi, double lambda, double low, double p, double tol, double& z, int& ierr) {
  ierr = 0;
  if (!(ksi > 0.0 && lambda > 0.0) || !(p < 1.0)) {
    ierr = 1;
    return;
  }
  if (p == 0.0) {
    z = low;
    return;
  }
  if (!(p > 0.0)) {
    z = low;
    ierr = 1;
    return;
  }
  const double v = p <= 0.5 ? DISLPV(std::log(p)) : -DISLPV(std::log1p(-p));
  inverseGaussianFromV(ksi, lambda, low, v, tol, z, ierr);
}

void IGAVTZ(double ksi, double lambda, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(ksi > 0.0 && lambda > 0.0)) {
    ierr = 1;
    return;
  }
  int e = 0;
  inverseGaussianFromV(ksi, lambda, low, v, 1e-10, z, e);
  if (e != 0) {
    ierr = 2;
    return;
  }
  if (z == low) {
    ierr = -1;
  }
}

void IGAZTV(double ksi, double lambda, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(ksi > 0.0 && lambda > 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  const double y = z - low;
  const double r = std::sqrt(lambda / y);
  const double a = r * (y / ksi - 1.0);
  const double b = -r * (y / ksi + 1.0);
  double sign = 0.0;
  if (a > 0.0) {
    v = -DISLPV(DISLSE(DISVLP(-a), 2.0 * lambda / ksi + DISVLP(b), 1.0, -1.0, sign));
  } else {
    v = DISLPV(DISLSE(DISVLP(a), 2.0 * lambda / ksi + DISVLP(b), 1.0, 1.0, sign));
  }
}

// ---- Density and distribution function --------------------------------------

void IGADDI(int opt, double ksi, double lambda, double low, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(ksi > 0.0 && lambda > 0.0)) {
    dens = prob = 0.0;
    ierr = 1;
    return;
  }
  if (x <= low) {
    outside(opt, false, dens, prob, ierr);
    return;
  }
  const double y = x - low;
  if (wantsDensity(opt)) {
    const double L = K().DISLNRSQ2PI + 0.5 * std::log(lambda) - 1.5 * std::log(y) -
                     lambda * (y - ksi) * (y - ksi) / (2.0 * ksi * ksi * y);
    if (!densityFromLog(opt, L, dens, ierr)) {
      return;
    }
  }
  if (wantsF(opt) || wantsQ(opt)) {
    // Through V, whose logarithmic form keeps the precision of both tails
    // (1 - A - B would lose the upper one).
    double v = 0.0;
    IGAZTV(ksi, lambda, low, x, v, ierr);
    if (ierr != 0) {
      ierr = 2;
      return;
    }
    double d = 0.0;
    int st = 0;
    DISSND(wantsF(opt) ? 2 : 3, v, d, prob, st);
  }
}

// ---- Moments ----------------------------------------------------------------

void IGAMOM(std::string_view name, double ksi, double lambda, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(ksi > 0.0 && lambda > 0.0)) {
    ierr = 1;
    return;
  }
  switch (which(name)) {
    case Moment::Mean:
      value = ksi + low;
      break;
    case Moment::Stdv:
      value = std::sqrt(ksi * ksi * ksi / lambda);
      break;
    case Moment::Skew:
      value = 3.0 * std::sqrt(ksi / lambda);
      break;
    case Moment::Kurt:
      value = 3.0 + 15.0 * ksi / lambda;
      break;
    default:
      ierr = 3;
  }
}

}  // namespace kestra
