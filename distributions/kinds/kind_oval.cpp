// The oval distribution (Mean, Scale). Its routines: parameter conversion,
// value transformations, density and distribution function, moments, fractile
// derivatives and direct inverse, where it has them.
// Declared in the operations' headers; dispatched through distribution_table.cpp.

#include <array>
#include <cmath>
#include <string_view>

#include "base/messages/messages.hpp"
#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fractile_derivatives.hpp"
#include "distributions/inverse_distribution.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void OVAPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  copyChecked(
      inseq, DISSEQ.MeanScale, par, 2, [](std::span<const double> p) { return p[1] > 0.0; }, ncpar, cpar,
      ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

namespace {

// The distances of Z from the two ends, Mean - Scale and Mean + Scale, in
// units of Scale, exact to rounding: Z - Mean is split into its rounded value
// and its rounding error (Knuth's two-sum), and Scale is added to the value,
// where the two nearly cancel, before the error. The end Mean - Scale itself
// rounds to the spacing of Mean, more than the whole tail of a narrow oval
// far from 0 (its F then wrong in every digit, or 0 for a Z inside).
void ovalEndDistances(double mean, double scale, double z, double& fromLow, double& fromUpp) {
  const double s = z - mean;
  const double zr = s + mean;
  const double err = (z - zr) + (-mean - (s - zr));
  fromLow = ((s + scale) + err) / scale;
  fromUpp = ((scale - s) - err) / scale;
}

}  // namespace

void OVAVTZ(double mean, double scale, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(scale > 0.0)) {
    ierr = 1;
    return;
  }
  int st = 0;
  const double q = smallerTail(v, st);
  // u: the distance of the fractile from the end of its tail, in units of
  // Scale, solved from F(-1 + u) = q by Newton steps kept in a bracket (q <=
  // 1/2, so u <= 1), starting from the leading term (2 sqrt 2/(3 pi)) u^1.5.
  double u = 0.0;
  if (q > 0.0) {
    double lo = 0.0, hi = 1.0;
    u = std::fmin(1.0, std::cbrt(std::pow(3.0 * K().DISPI * q / (4.0 * std::sqrt(2.0)), 2.0)));
    for (int step = 0; step < 200; ++step) {
      const double f = ovalLowerTail(u) - q;
      if (f == 0.0) break;
      if (f > 0.0)
        hi = u;
      else
        lo = u;
      const double d = 2.0 / K().DISPI * std::sqrt(u * (2.0 - u));
      double uNew = u - f / d;
      if (!(uNew > lo && uNew < hi)) uNew = 0.5 * (lo + hi);
      const double du = uNew - u;
      u = uNew;
      if (std::fabs(du) <= 1e-15 * u || hi - lo <= 1e-16 * hi) break;
    }
  }
  // Mean moved by Scale (1 - u): one rounding at the spacing of Mean, not the
  // two of an end rounded first.
  const double fromMean = scale - scale * u;
  z = v <= 0.0 ? mean - fromMean : mean + fromMean;
  if (u == 0.0) {
    ierr = -1;
  }
}

void OVAZTV(double mean, double scale, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(scale > 0.0)) {
    ierr = 1;
    return;
  }
  double uLow = 0.0, uUpp = 0.0;
  ovalEndDistances(mean, scale, z, uLow, uUpp);
  const double x = (z - mean) / scale;
  if (!(uLow > 0.0 && uUpp > 0.0)) {
    MSGPUT("Error from OVAZTV: Oval");
    MSGADDTXT(1, "distribution fractile is");
    MSGADDDBL(1, z, "Pretty", 4);
    MSGADDTXT(1, "which yields (X-Mean)/Scale)=");
    MSGADDDBL(1, x, "Pretty", 4);
    MSGADDTXT(0, ". This value is restricted to the open");
    MSGADDTXT(1, "interval (-1,1).");
    MSGUSE(2);
    ierr = 2;
    return;
  }
  // By the symmetry of the oval, the upper half is taken from its smaller tail.
  const double F = ovalLowerTail(x < 0.0 ? uLow : uUpp);
  if (F <= 0.0 || F >= 1.0) {
    MSGPUT("Error from OVAZTV: Oval");
    MSGADDTXT(1, "distribution fractile");
    MSGADDDBL(1, z, "Pretty", 4);
    MSGADDTXT(1, F <= 0.0 ? (x < 0.0 ? "yields a probability 0." : "yields a probability 1.")
                          : "yields a probability 1.");
    MSGADDTXT(1, "Can therefore not calculate corresponding");
    MSGADDTXT(1, "standard normal fractile.");
    MSGUSE(2);
    ierr = 2;
    return;
  }
  const double u = DISLPV(std::log(F));
  v = x > 0.0 ? -u : u;
}

// ---- Density and distribution function --------------------------------------

double ovalLowerTail(double u) {
  if (!(u > 0.0)) return 0.0;
  if (u >= 2.0) return 1.0;
  if (u > 0.5) {
    const double x = u - 1.0;
    return (std::acos(-x) + x * std::sqrt((1.0 - x) * u)) / math::kPi;
  }
  // F = (2/pi) integral of sqrt(s (2 - s)) ds over [0, u]
  //   = (2 sqrt 2 / pi) u^1.5 sum_k binom(1/2, k) (-u/2)^k / (k + 3/2),
  // whose terms shrink by u/2 <= 1/4: no cancellation of the leading terms
  // of acos and the root, which costs 1/u of the precision at the end.
  double sum = 0.0, coef = 1.0, power = 1.0;
  for (int k = 0; k < 60; ++k) {
    const double term = coef * power / (k + 1.5);
    sum += term;
    if (std::fabs(term) <= 1e-17 * std::fabs(sum)) break;
    coef *= (0.5 - k) / (k + 1.0);
    power *= -u / 2.0;
  }
  return 2.0 * math::kSqrt2 / math::kPi * u * std::sqrt(u) * sum;
}

void OVADDI(int opt, double mean, double scale, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(scale > 0.0)) {
    ierr = 1;
    return;
  }
  double uLow = 0.0, uUpp = 0.0;
  ovalEndDistances(mean, scale, x, uLow, uUpp);
  if (!(uLow > 0.0 && uUpp > 0.0)) {
    outside(opt, uUpp <= 0.0, dens, prob, ierr);
    return;
  }
  if (wantsDensity(opt)) {
    // 1 - t^2 = u (2 - u) from the nearer end.
    const double L = std::log(2.0 / (K().DISPI * scale)) +
                     0.5 * std::log(std::fmin(uLow, uUpp) * (2.0 - std::fmin(uLow, uUpp)));
    if (!densityFromLog(opt, L, dens, ierr)) {
      return;
    }
  }
  // Each side from the end it is measured from: u = 1 + t for F, 1 - t for 1 - F.
  if (wantsF(opt)) {
    prob = ovalLowerTail(uLow);
  } else if (wantsQ(opt)) {
    prob = ovalLowerTail(uUpp);
  }
}

// ---- Moments ----------------------------------------------------------------

void OVAMOM(std::string_view name, double mean, double scale, double& value, int& ierr) {
  ierr = 0;
  const Moment mm = which(name);
  if (mm == Moment::Mean || mm == Moment::Median) {
    value = mean;
    return;
  }
  if (!(scale > 0.0)) {
    ierr = 1;
    return;
  }
  switch (mm) {
    case Moment::Stdv:
      value = scale / 2.0;
      break;
    case Moment::Skew:
      value = 0.0;
      break;
    case Moment::Kurt:
      value = 2.0;
      break;
    default:
      ierr = 3;
  }
}

// ---- Fractile derivatives ---------------------------------------------------

void OVAZVP(int inseq, std::span<const double>, std::span<const double> cpar, double v, double z, int iopt,
            double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double mean = at(cpar, 0), scale = at(cpar, 1);
  if (!(scale > 0.0)) {
    ierr = 1;
    return;
  }
  const double t = (z - mean) / scale;
  if (!(t * t < 1.0)) {
    ierr = 1;
    return;
  }
  if (wantsDzdv(iopt)) dzdv = (K().DISPI * scale / 2.0) * phiOf(v) / std::sqrt(1.0 - t * t);
  if (ipar.empty()) return;
  if (inseq != DISSEQ.MeanScale) {
    ierr = -1;
    return;
  }
  const std::array<double, 2> g = {1.0, t};
  pick(g, ipar, dzdp, ierr);
}

// ---- Direct inverse ---------------------------------------------------------

void OVAPTZ(double mean, double scale, double p, double tol, double& z, int& ierr) {
  ierr = 0;
  if (!(scale > 0.0) || !(p >= 0.0 && p <= 1.0)) {
    ierr = 1;
    return;
  }
  if (p == 0.0) {
    z = mean - scale;
    return;
  }
  if (p == 1.0) {
    z = mean + scale;
    return;
  }
  auto F = [](double x) { return x <= 0.0 ? ovalLowerTail(x + 1.0) : 1.0 - ovalLowerTail(1.0 - x); };
  double u = 1.0 - std::cos(math::kPi * p);
  double x = u - 1.0;
  double g = F(x);
  if (std::fabs(1.0 - g / p) <= 1e-14) {
    z = mean + scale * x;
    return;
  }
  double lo, hi;
  if (p > g) {
    lo = u;
    hi = 1.0;
    if (u == 0.0) {
      u = 0.9900000095367432 * u + 0.009999999776482582;
      x = u - 1.0;
      g = F(x);
    }
  } else {
    lo = 0.0;
    hi = u;
    if (u == 2.0) {
      u = 0.9900000095367432 * u;
      x = u - 1.0;
      g = F(x);
    }
  }
  bool ended = false;
  for (int step = 1; step <= 100; ++step) {
    if (1.0 - g / p == 0.0) {
      ended = true;
      break;
    }
    const double du = (p - g) * math::kPi / (2.0 * std::sqrt(1.0 - x * x));
    double uNew = u + du;
    if (!(uNew > lo && uNew < hi)) {
      uNew = 0.5 * (lo + hi);
    }
    u = uNew;
    x = u - 1.0;
    if (std::fabs(du) < tol) {
      ended = true;
      break;
    }
    g = F(x);
    if (p > g) {
      lo = u;
    } else if (p < g) {
      hi = u;
    }
  }
  if (!ended) {
    ierr = 2;
    return;
  }
  z = mean + scale * x;
}

}  // namespace kestra
