// The Burr distribution (M, C, K, Low). Its routines: parameter conversion,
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
#include "numerics/special_functions/gamma_functions.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void BURPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  // M must lie strictly above Low because the scale M - Low is later a divisor; phrased as
  // comparisons that must hold, the test also turns away NaN.
  copyChecked(
      inseq, DISSEQ.MCKLow, par, 4,
      [](std::span<const double> p) { return p[3] < p[0] && p[1] > 0.0 && p[2] > 0.0; }, ncpar, cpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void BURVTZ(double m, double c, double k, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(low < m && c > 0.0 && k > 0.0)) {
    ierr = 1;
    return;
  }
  // The upper tail is S = (1 + ((z - low)/(m - low))^c)^(-k), so b = -ln S / k is the logarithm of
  // the bracket. At v = 0 with k = 1, b = ln 2, the power is 1 and z comes out as m.
  const double b = -DISVLP(-v) / k;
  if (!(b > 0.0)) {
    z = low;
    ierr = -1;
    return;
  }
  const double e = logExpm1(b) / c;
  // The exponent is checked before exp is taken; NaN fails too, and z is left unwritten.
  if (!(e >= K().DISLNTINY && e <= K().DISLNBIG)) {
    ierr = 2;
    return;
  }
  z = low + (m - low) * std::exp(e);
  if (z == low) {
    ierr = -1;
  }
}

void BURZTV(double m, double c, double k, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(low < z && low < m && c > 0.0 && k > 0.0)) {
    ierr = 1;
    return;
  }
  const double d = std::pow((z - low) / (m - low), c);
  // log1p keeps the digits of a small d; the minus sign turns the upper tail's normal value into
  // v.
  v = -DISLPV(-k * std::log1p(d));
}

// ---- Density and distribution function --------------------------------------

void BURDDI(int opt, double m, double c, double k, double low, double x, double& dens, double& prob,
            int& ierr) {
  ierr = 0;
  if (!(low < m && c > 0.0 && k > 0.0)) {
    ierr = 1;
    return;
  }
  if (x <= low) {
    outside(opt, false, dens, prob, ierr);
    return;
  }
  const double y = x - low;
  const double h = std::log(y / (m - low));
  const double w = std::exp(c * h);
  // Once w overflows, ln(1 + w) equals c h to rounding: with c = 10 and h = 100, w is infinite but
  // l1w is 1000.
  const double l1w = std::isinf(w) ? c * h : std::log1p(w);
  if (wantsDensity(opt)) {
    const double L = (c - 1.0) * h + std::log(c * k / (m - low)) - (k + 1.0) * l1w;
    // A failure here returns before prob is written.
    if (!densityFromLog(opt, L, dens, ierr)) {
      return;
    }
  }
  const double u = -k * l1w;
  if (wantsF(opt)) {
    prob = -u * SVEXPM1X(u);
  } else if (wantsQ(opt)) {
    prob = std::exp(u);
  }
}

// ---- Moments ----------------------------------------------------------------

void BURMOM(std::string_view name, double m, double c, double k, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(low < m && c > 0.0 && k > 0.0)) {
    ierr = 1;
    return;
  }
  const Moment mm = which(name);
  if (mm == Moment::Median) {
    // Setting the upper tail to one half gives a power of 2^(1/k) - 1; for k = 0.5 and c = 1 that
    // is 3, so the median is low + 3 (m - low).
    value = low + (m - low) * std::pow(std::pow(2.0, 1.0 / k) - 1.0, 1.0 / c);
    return;
  }
  if (mm == Moment::None) {
    ierr = 3;
    return;
  }
  burrFamily(mm, low, m - low, k, c, k, value, ierr);
}

// ---- Fractile derivatives ---------------------------------------------------

void BURZVP(int inseq, std::span<const double>, std::span<const double> cpar, double v, double z, int iopt,
            double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double m = at(cpar, 0), c = at(cpar, 1), k = at(cpar, 2), low = at(cpar, 3), y = z - low;
  if (!(low < z && m > low && c > 0.0 && k > 0.0)) {
    ierr = 1;
    return;
  }
  const double e = y / (m - low);
  if (e == 0.0) {
    ierr = 1;
    return;
  }
  // The tail comes from v and is not recomputed from z, so the two must describe the same point.
  const double lnS = DISVLP(-v);
  // This is phi(v)/f(z), with the density rewritten through 1 + e^c = S^(-1/k).
  if (wantsDzdv(iopt))
    dzdv = (m - low) * phiOf(v) * std::exp(-(1.0 / k + 1.0) * lnS + (1.0 - c) * std::log(e)) / (c * k);
  if (ipar.empty()) return;
  if (inseq != DISSEQ.MCKLow) {
    ierr = -1;
    return;
  }
  // Derivatives at fixed v, in the order M, C, K, Low. As z = low + (m - low) e with e independent
  // of m and low, the first and last sum to 1.
  const std::array<double, 4> g = {e, -y * std::log(e) / c,
                                   (m - low) * std::pow(e, 1.0 - c) * std::exp(-lnS / k) * lnS / (c * k * k),
                                   (m - z) / (m - low)};
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
