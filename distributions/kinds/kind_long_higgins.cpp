// The Longuet-Higgins distribution (N cycles, Delta). Its routines: parameter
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
#include "numerics/math_constants.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void LHIPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  copyChecked(
      inseq, DISSEQ.NCycleDelta, par, 2, [](std::span<const double> p) { return p[0] > 0.0 && p[1] > 0.0; },
      ncpar, cpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void LHIVTZ(double ncycles, double delta, double v, double& z, int& ierr) {
  ierr = 0;
  const double n = ncycles;
  if (!(n > 0.0 && delta > 0.0)) {
    ierr = 1;
    return;
  }
  double d;
  if (v <= 0.0) {
    // Lower half: with g = ln(1 + P (e^N - 1)), ln f = ln(1 - g/N) without
    // the cancellation of ln(c/(-N)) near f = 1.
    const double lnP = DISVLP(v);
    // N f = -ln(e^-N + P (1 - e^-N)); where it is well below N, ln f =
    // ln(N f / N) has no cancellation (the form through g would subtract
    // numbers of the size of N).
    const double l1 = log1mExp(n);
    const double nf = -(lnP + l1 + std::log1p(std::exp(-n - lnP - l1)));
    if (nf < 0.5 * n) {
      d = std::log(nf / n);
    } else {
      const double a = lnP + logExpm1(n);
      const double g = a > 30.0 ? a + std::log1p(std::exp(-a)) : std::log1p(std::exp(a));
      d = std::log1p(-g / n);
    }
  } else {
    double sign = 0.0;
    const double c = DISLSE(DISVLP(v), DISVLP(-v) - n, 1.0, 1.0, sign);
    d = std::log(c / (-n));
  }
  if (!(-d > 0.0)) {
    z = 0.0;
    ierr = -1;
    return;
  }
  z = delta * std::sqrt(-d);
  if (z == 0.0) {
    ierr = -1;
  }
}

void LHIZTV(double ncycles, double delta, double z, double& v, int& ierr) {
  ierr = 0;
  const double n = ncycles;
  if (!(delta > 0.0 && n > 0.0 && z > 0.0)) {
    ierr = 1;
    return;
  }
  const double nf = n * std::exp(-(z / delta) * (z / delta));
  // 1 - F = (1 - e^(-N f))/(1 - e^-N): in the upper half it is the small side.
  const double lnG = std::log(-std::expm1(-nf)) - std::log(-std::expm1(-n));
  if (lnG < -kLn2) {
    v = -DISLPV(lnG);
    return;
  }
  // ln(e^(-N f) - e^-N) = -N + ln(e^(N (1 - f)) - 1), with 1 - f = -expm1(-(Z/Delta)^2):
  // no cancellation for small Z.
  // ln F = ln(e^(-N f) - e^-N) - ln(1 - e^-N) = -N f + ln(1 - e^(-N (1 - f))) - ln(1 - e^-N),
  // with N (1 - f) from expm1: no cancellation for small Z, nor of -N against N (1 - f).
  const double nOneMinusF = n * -std::expm1(-(z / delta) * (z / delta));
  const double lnF = -nf + log1mExp(nOneMinusF) - log1mExp(n);
  if (!(lnF < 0.0)) {
    ierr = 2;
    return;
  }
  v = DISLPV(lnF);
}

// ---- Density and distribution function --------------------------------------

void LHIDDI(int opt, double ncycles, double delta, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  const double n = ncycles, d = delta;
  if (!(n > 0.0 && d > 0.0)) {
    ierr = 1;
    return;
  }
  if (x <= 0.0) {
    outside(opt, false, dens, prob, ierr);
    return;
  }
  const double e = x * x / (d * d);
  const double nf = n * std::exp(-e);
  // ln(1 - e^-N), exact for a small N as for a large one.
  const double lnNorm = log1mExp(n);
  if (wantsDensity(opt)) {
    const double L = std::log(2.0) - e - nf + std::log(n) + std::log(x) - 2.0 * std::log(d) - lnNorm;
    if (!densityFromLog(opt, L, dens, ierr)) {
      return;
    }
  }
  // F = e^(-N f) (1 - e^(-N (1 - f)))/(1 - e^-N) and 1 - F = (1 - e^(-N f))/(1 - e^-N),
  // each a product of factors exact to rounding, with 1 - f = -expm1(-e):
  // (g - h)/(1 - h) of g = e^(-N f), h = e^-N keeps nothing of a small F,
  // where g and h agree to many digits.
  if (wantsF(opt)) {
    prob = std::exp(-nf + log1mExp(n * -std::expm1(-e)) - lnNorm);
  } else if (wantsQ(opt)) {
    prob = std::exp(log1mExp(nf) - lnNorm);
  }
}

// ---- Moments ----------------------------------------------------------------

void LHIMOM(std::string_view name, double ncycles, double delta, double& value, int& ierr) {
  ierr = 0;
  if (!(ncycles > 0.0 && delta > 0.0)) {
    ierr = 1;
    return;
  }
  const Moment mm = which(name);
  if (mm != Moment::Mean && mm != Moment::Stdv) {
    ierr = 3;
    return;
  }
  // With u = Z/Delta, 1 - F = (1 - e^(-N f))/(1 - e^-N), f = e^(-u^2); the
  // density is 2 u N f e^(-N f)/(1 - e^-N). It is negligible beyond
  // u^2 = 745 + ln N (the 1 - F side decays as N f).
  const double n = ncycles;
  const double top = std::sqrt(745.0 + std::fmax(0.0, std::log(n)));
  const double norm = -std::expm1(-n);
  auto density = [&](double u) {
    const double nf = n * std::exp(-u * u);
    return 2.0 * u * nf * std::exp(-nf) / norm;
  };
  // The mass lies near u = sqrt(ln N) (for large N) within a width of order
  // 1/sqrt(ln N): panels fine enough for both.
  const LocalMoments m = panelMoments(density, 0.0, top, 2048);
  fromLocalMoments(mm, 0.0, delta, m, value, ierr);
}

// ---- Fractile derivatives ---------------------------------------------------

void LHIZVP(int inseq, std::span<const double>, std::span<const double> cpar, double v, double z, int iopt,
            double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double n = at(cpar, 0), d = at(cpar, 1);
  if (!(n > 0.0 && d > 0.0 && z > 0.0)) {
    ierr = 1;
    return;
  }
  const double e = z * z / (d * d);
  const double f = std::exp(-e), h = std::exp(-n);
  if (wantsDzdv(iopt)) {
    const double ex = e + n * f - v * v / 2.0;
    if (ex > K().DISLNBIG) {
      ierr = 2;
      return;
    }
    dzdv = std::exp(K().DISLNRSQ2PI + ex) * d * d * (1.0 - h) / (2.0 * z * n);
  }
  if (ipar.empty()) return;
  if (inseq != DISSEQ.NCycleDelta) {
    ierr = -1;
    return;
  }
  double dd = 0.0, S = 0.0;
  int st = 0;
  DISSND(2, -v, dd, S, st);
  const std::array<double, 2> g = {d * d / (2.0 * z * n) * (1.0 - S * h * std::exp(n * f) / f), z / d};
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
