// The Hermite transformations of a normal variable (mean, standard deviation,
// skewness, kurtosis), first and second order. Its routines: parameter
// conversion, value transformations, density and distribution function,
// moments, fractile derivatives and direct inverse, where it has them.
// Declared in the operations' headers; dispatched through distribution_table.cpp.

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

void HERPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.CentralMom, DISSEQ.Moments}, par, 4, ierr)) return;
  double mean = par[0];
  double sd = par[1];
  double skew = par[2];
  double kurt = par[3];
  // Central moments are made dimensionless: variance 4, third moment 4 and fourth moment 64 give
  // standard deviation 2, skewness 4/8 = 0.5 and kurtosis 64/16 = 4. The variance is checked
  // before the root and the divisions.
  if (inseq == DISSEQ.CentralMom) {
    const double var = par[1];
    if (!(var > 0.0 && par[3] > 0.0)) return reject(ierr);
    sd = std::sqrt(var);
    skew = par[2] / (var * sd);
    kurt = par[3] / (var * var);
  }
  if (!(sd > 0.0 && kurt > 0.0)) return reject(ierr);
  store(cpar, {mean, sd, skew, kurt}, ncpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void HERCUB(double a3, double a2, double a1, double a0, double& x, int& ierr) {
  ierr = 0;
  // Dividing by a3 needs it nonzero. The callers ensure this by treating a kurtosis within 1e-6 of
  // 3 as normal before they come here.
  const double a = a2 / a3, b = a1 / a3, c = a0 / a3;
  const double Q = b / 3.0 - a * a / 9.0;
  const double R = (a * b - 3.0 * c) / 6.0 - a * a * a / 27.0;
  const double D = Q * Q * Q + R * R;
  // A negative D means three distinct real roots, and D = 0 a repeated one. Both are refused
  // because the transformation would not be one to one; only a triple root, where 4a^2 - 12b
  // vanishes, passes.
  if (D < 0.0 || (D == 0.0 && 4.0 * a * a - 12.0 * b > 1e-10)) {
    ierr = 1;
    return;
  }
  const double s = std::sqrt(D);
  // For x^3 + 3x - 4 = 0, Q = 1, R = 2 and D = 5, so the cube roots of 4.236 and -0.236 give 1.618
  // - 0.618 = 1.
  x = std::cbrt(R + s) + std::cbrt(R - s) - a / 3.0;
  // Cardano's sum cancels where the root is small beside a/3 or the two
  // cube roots nearly cancel (a transformation far in a tail, a kurtosis
  // next to 3): Newton steps on the cubic itself bring the root back to the
  // rounding of the polynomial.
  for (int step = 0; step < 2; ++step) {
    const double p = ((a3 * x + a2) * x + a1) * x + a0;
    const double dp = (3.0 * a3 * x + 2.0 * a2) * x + a1;
    const double dx = p / dp;
    // At a triple root the slope is 0 and the step is not finite; Cardano's value is then kept.
    if (!std::isfinite(dx)) break;
    x -= dx;
  }
}

void HERVTZ(double mean, double sd, double skew, double kurt, int kind, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(sd > 0.0 && kurt > 0.0)) {
    ierr = 1;
    return;
  }
  // Near kurtosis 3 the cubic coefficient h4 vanishes, so the plain normal relation is used and
  // the skewness is ignored. HERZTV and HERDDI must use the same limit to stay consistent.
  if (std::fabs(kurt - 3.0) < 1e-6) {
    z = mean + sd * v;
    return;
  }
  // From kurtosis 3 upwards z is a cubic in v, evaluated directly, and kind plays no part.
  // Kurtosis 5 and skewness 0.8 give h4 = 1/18, h3 = 0.1 and kappa = 0.9813, so v = 2 lies 2.366
  // standard deviations above the mean.
  if (kurt >= 3.0) {
    const double h4 = (std::sqrt(1.0 + 1.5 * (kurt - 3.0)) - 1.0) / 18.0;
    const double h3 = skew / (6.0 + 36.0 * h4);
    const double kappa = 1.0 / std::sqrt(1.0 + 2.0 * h3 * h3 + 6.0 * h4 * h4);
    z = mean + sd * kappa * (v + h3 * (v * v - 1.0) + h4 * (v * v * v - 3.0 * v));
    return;
  }
  double h3 = skew / 6.0, h4 = (kurt - 3.0) / 24.0, kappa = 1.0;
  if (kind == 2) {
    // The second-order coefficients build on the first-order ones. h3 uses the already corrected
    // h4, and kappa uses both, so the order of these three lines matters.
    h4 = h4 - 27.0 * h4 * h4;
    h3 = h3 / std::fabs(1.0 + 24.0 * h4);
    kappa = 1.0 / std::sqrt(1.0 + 42.0 * h4 * h4 + 10.0 * h3 * h3);
  }
  double x = 0.0;
  // Below kurtosis 3 the cubic gives v from the standardised value, so z needs its root. Kurtosis
  // 2.4 with skewness 0 in kind 1 has h4 = -0.025, and v = 2.05 gives x = 2.
  HERCUB(h4, h3, -(1.0 + 3.0 * h4), v - h3, x, ierr);
  if (ierr != 0) {
    ierr = 1;
    return;
  }
  // Kind 2 takes back the shift 6 h3 h4 that HERZTV adds before its polynomial.
  z = kind == 1 ? mean + sd * kappa * x : mean + sd * kappa * (x - 6.0 * h3 * h4);
}

void HERZTV(double mean, double sd, double skew, double kurt, int kind, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(sd > 0.0 && kurt > 0.0)) {
    ierr = 1;
    return;
  }
  if (std::fabs(kurt - 3.0) < 1e-6) {
    v = (z - mean) / sd;
    return;
  }
  if (kurt >= 3.0) {
    const double h4 = (std::sqrt(1.0 + 1.5 * (kurt - 3.0)) - 1.0) / 18.0;
    const double h3 = skew / (6.0 + 36.0 * h4);
    const double kappa = 1.0 / std::sqrt(1.0 + 2.0 * h3 * h3 + 6.0 * h4 * h4);
    double x = 0.0;
    // The roles reverse here: HERVTZ evaluates this cubic directly, and v is its root. The
    // constant term gathers h3 and the scaled distance from the mean.
    HERCUB(h4, h3, 1.0 - 3.0 * h4, -(h3 + (z - mean) / (sd * kappa)), x, ierr);
    if (ierr != 0) {
      ierr = 2;
      return;
    }
    v = x;
    return;
  }
  double h3 = skew / 6.0, h4 = (kurt - 3.0) / 24.0, kappa = 1.0;
  if (kind == 2) {
    h4 = h4 - 27.0 * h4 * h4;
    h3 = h3 / std::fabs(1.0 + 24.0 * h4);
    kappa = 1.0 / std::sqrt(1.0 + 42.0 * h4 * h4 + 10.0 * h3 * h3);
  }
  const double y = kind == 1 ? (z - mean) / sd : 6.0 * h3 * h4 + (z - mean) / (sd * kappa);
  v = y - h3 * (y * y - 1.0) - h4 * (y * y * y - 3.0 * y);
}

// ---- Density and distribution function --------------------------------------

void HERDDI(int opt, double mean, double sd, double skew, double kurt, int kind, double x, double& dens,
            double& prob, int& ierr) {
  ierr = 0;
  double u = 0.0;
  // The distribution function is that of the standard normal at u, and the density is the normal
  // one times du/dx, worked out below.
  HERZTV(mean, sd, skew, kurt, kind, x, u, ierr);
  if (ierr > 0) {
    return;
  }
  ierr = 0;
  double g = 0.0;
  // The standard normal routine takes the same option numbers.
  DISSND(opt, u, g, prob, ierr);
  if (ierr != 0) {
    return;
  }
  // Other options need no density: prob is already set and dens is left untouched.
  if (!(opt == 1 || opt == 4 || opt == 5 || opt == 6)) {
    return;
  }
  // The coefficients are recomputed and must match those of HERZTV branch by branch, or the
  // density would no longer be the derivative of F. Here 36 c4 equals 1.5 (kurt - 3).
  const double c4 = (kurt - 3.0) / 24.0;
  double dudx;
  if (std::fabs(kurt - 3.0) < 1e-6) {
    dudx = 1.0 / sd;
  } else if (kurt < 3.0 && kind == 1) {
    const double xx = (x - mean) / sd;
    dudx = (1.0 - 2.0 * skew * xx / 6.0 - 3.0 * c4 * (xx * xx - 1.0)) / sd;
  } else if (kurt < 3.0) {
    const double h4 = c4 - 27.0 * c4 * c4;
    const double h3 = (skew / 6.0) / std::fabs(24.0 * h4 + 1.0);
    const double k = 1.0 / std::sqrt(1.0 + 10.0 * h3 * h3 + 42.0 * h4 * h4);
    const double w = 6.0 * h3 * h4 + (x - mean) / (sd * k);
    dudx = (1.0 - 2.0 * h3 * w - 3.0 * h4 * (w * w - 1.0)) / (sd * k);
  } else {
    const double h4 = (std::sqrt(1.0 + 36.0 * c4) - 1.0) / 18.0;
    const double h3 = (skew / 6.0) / (1.0 + 6.0 * h4);
    // HERZTV has no closed polynomial for this branch, so du/dx is the reciprocal of the
    // derivative of z with respect to u.
    dudx = std::sqrt(1.0 + 2.0 * h3 * h3 + 6.0 * h4 * h4) /
           (sd * (1.0 + 2.0 * h3 * u + 3.0 * h4 * (u * u - 1.0)));
  }
  // Option 6 asks for the logarithm of the density, so the factor is added as a logarithm.
  if (opt == 6) {
    g += std::log(dudx);
  } else {
    g *= dudx;
  }
  dens = g;
}

// ---- Moments ----------------------------------------------------------------

void HERMOM(std::string_view name, double mean, double sd, double skew, double kurt, double& value,
            int& ierr) {
  ierr = 0;
  (void)skew;
  const bool normal = std::fabs(kurt - 3.0) < 1e-6;
  switch (which(name)) {
    case Moment::Mean:
      value = mean;
      break;
    case Moment::Stdv:
      if (!(sd > 0.0)) {
        ierr = 1;
        return;
      }
      // With kurtosis 3 or more kappa cancels the variance the polynomial terms add, so sd is
      // exact. The limit sits 1e-6 below 3 to include the normal case; lower values report code 3.
      if (kurt > 2.999999)
        value = sd;
      else
        ierr = 3;
      break;
    case Moment::Skew:
      // Away from the normal case the requested skewness and kurtosis are met only approximately
      // by the transformation, so code 3 is returned instead of the input value.
      if (normal)
        value = 0.0;
      else
        ierr = 3;
      break;
    case Moment::Kurt:
      if (kurt < 0.0) {
        ierr = 1;
        return;
      }
      if (normal)
        value = 3.0;
      else
        ierr = 3;
      break;
    default:
      ierr = 3;
  }
}

}  // namespace kestra
