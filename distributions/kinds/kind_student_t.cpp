// The Student-t distribution (degrees of freedom, mean). Its routines:
// parameter conversion, value transformations, density and distribution
// function, moments, fractile derivatives and direct inverse, where it has
// them.
// Declared in the operations' headers; dispatched through distribution_table.cpp.

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fractile_derivatives.hpp"
#include "distributions/inverse_distribution.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/student_t_limits.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/special_functions/gamma_functions.hpp"
#include "numerics/special_functions/incomplete_beta.hpp"
#include "numerics/math_constants.hpp"
#include "numerics/special_functions/status_functions.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void STUPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  copyChecked(
      inseq, DISSEQ.DoFMean, par, 2, [](std::span<const double> p) { return p[0] >= 2.0; }, ncpar, cpar,
      ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void STUVTZ(double dof, double mean, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(dof > 0.0)) {
    ierr = 1;
    return;
  }
  // Half of a subnormal dof is 0, which the log-beta function refuses.
  if (!(dof > 1e-300)) {
    ierr = 2;
    return;
  }
  if (v == 0.0) {
    z = mean;
    return;
  }
  if (studentNearNormal(dof, v)) {
    z = mean + studentFromNormal(dof, v);
    return;
  }
  // Far in a tail the leading term of the incomplete beta function gives
  // ln(|t|/sqrt(dof)) directly.
  const double lnTwoQ = DISVLP(-std::fabs(v)) + kLn2;
  const double lnR = studentFarLogR(dof, lnTwoQ);
  double t;
  if (lnR > 20.0) {
    const double lnT = lnR + 0.5 * std::log(dof);
    if (lnT > K().DISLNBIG) {
      ierr = 2;
      return;
    }
    t = std::exp(lnT);
  } else if (lnTwoQ > kLnHalf) {
    // Near the median 1 - w is what matters: take it from the mirrored Beta,
    // I_(1-w)(1/2, dof/2) = 1 - 2q = erf(|v|/sqrt 2), without cancellation.
    double u = 0.0;
    if (!betaLowerFractile(0.5, dof / 2.0, std::log(std::erf(std::fabs(v) / K().DISSQ2)), kNaN, u)) {
      ierr = 2;
      return;
    }
    t = std::sqrt(dof * u / (1.0 - u));
  } else {
    // I_w(dof/2, 1/2) = 2q, w = dof/(dof + t^2).
    double w = 0.0;
    if (!betaLowerFractile(dof / 2.0, 0.5, lnTwoQ, kNaN, w)) {
      ierr = 2;
      return;
    }
    t = std::sqrt(dof / w - dof);
  }
  z = v < 0.0 ? mean - t : mean + t;
}

void STUZTV(double dof, double mean, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(dof > 0.0)) {
    ierr = 1;
    return;
  }
  // Half of a subnormal dof is 0, which the log-beta function refuses.
  if (!(dof > 1e-300)) {
    ierr = 2;
    return;
  }
  const double t = z - mean;
  if (t == 0.0) {
    v = 0.0;
    return;
  }
  if (studentNearNormal(dof, t)) {
    v = normalFromStudent(dof, t);
    return;
  }
  // r = |t|/sqrt(dof); far out (or beyond the doubles, t near the largest
  // double and dof small) in logarithms.
  constexpr double kFarR = 4.851651954097903e8;  // e^20
  const double r = std::fabs(t) / std::sqrt(dof);
  double lnTail;
  if (!(r <= kFarR)) {
    lnTail = studentLogTailFar(dof, std::log(std::fabs(t)) - 0.5 * std::log(dof));
  } else {
    const double b = r * r;
    // d = I_(b/(1+b))(1/2, dof/2) = 1 - 2q (q the smaller tail). Where it is
    // below one half it is taken itself (near the median, F = (1 + s)/2
    // with s = +-d has no cancellation). For dof >= 1 that happens only for
    // b < 1, so elsewhere the one evaluation of the tail below suffices (for
    // dof < 1 and b >= 1, q from the tail is still within 1e-14 of exact).
    // Which side to evaluate first is guessed from the quartile (d = 1/2 at
    // t = t_0.75, from its Cornish-Fisher form); a wrong guess costs the
    // other evaluation, never precision.
    auto nearMedian = [&](double& out) {
      const double d = DBETAI(b / (1.0 + b), 0.5, dof / 2.0);
      if (!(d < 0.5)) return false;
      const double s = t > 0.0 ? d : -d;
      out = DISLPV(std::log1p(s) - kLn2);
      return true;
    };
    constexpr double kQuartile = 0.6744897501960817;
    const double quartile = kQuartile + kQuartile * (kQuartile * kQuartile + 1.0) / (4.0 * dof);
    const bool medianFirst = b < 1.0 && t * t < 1.2 * quartile * quartile;
    if (medianFirst && nearMedian(v)) return;
    // In the tails 1 - d = I_x(dof/2, 1/2), x = 1/(1 + b), is the small side,
    // taken in logarithms so that it stays representable far beyond where
    // 1 - d rounds to 0.
    lnTail = SVIBETAQ(1.0 / (1.0 + b), dof / 2.0, 0.5);
    if (lnTail == 1.0 || lnTail == 0.0) {
      ierr = 2;
      return;
    }
    if (!medianFirst && b < 1.0 && lnTail > -kLn2 && nearMedian(v)) return;
  }
  const double u = DISLPV(lnTail - kLn2);
  v = t > 0.0 ? -u : u;
}

// ---- Density and distribution function --------------------------------------

void STUDDI(int opt, double dof, double mean, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  const double nu = dof;
  if (!(nu >= 1.0)) {
    ierr = 1;
    return;
  }
  const double t = x - mean;
  if (wantsDensity(opt)) {
    // -(ln sqrt(nu) + ln B(1/2, nu/2)) tends to -ln sqrt(2 pi) - 1/(4 nu).
    const double lead = nu < 1e12 ? -(0.5 * std::log(nu) + DLBETA(0.5, nu / 2.0)) : -kLnSqrt2Pi - 0.25 / nu;
    const double L = lead - ((1.0 + nu) / 2.0) * std::log1p((t / nu) * t);
    if (!densityFromLog(opt, L, dens, ierr)) {
      return;
    }
  }
  if (!wantsF(opt) && !wantsQ(opt)) {
    return;
  }
  if (t == 0.0) {
    prob = 0.5;
    return;
  }
  // Both sides from V, which keeps the precision of either tail.
  double v = 0.0;
  STUZTV(nu, 0.0, t, v, ierr);
  if (ierr != 0) {
    return;
  }
  double d = 0.0;
  int st = 0;
  DISSND(wantsF(opt) ? 2 : 3, v, d, prob, st);
}

// ---- Moments ----------------------------------------------------------------

void STUMOM(std::string_view name, double dof, double mean, double& value, int& ierr) {
  ierr = 0;
  switch (which(name)) {
    case Moment::Mean:
      if (dof > 1.0)
        value = mean;
      else
        ierr = 2;
      break;
    case Moment::Stdv:
      if (dof > 2.0)
        value = 1.0 / std::sqrt(1.0 - 2.0 / dof);
      else
        ierr = 2;
      break;
    case Moment::Skew:
      value = 0.0;
      break;
    case Moment::Kurt:
      if (dof > 4.0)
        value = 3.0 * (1.0 - 2.0 / dof) / (1.0 - 4.0 / dof);
      else
        ierr = 2;
      break;
    case Moment::Median:
      value = mean;
      break;
    default:
      ierr = 3;
  }
}

// ---- Fractile derivatives ---------------------------------------------------

void STUZVP(int inseq, std::span<const double>, std::span<const double> cpar, double v, double z, int iopt,
            double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double nu = at(cpar, 0), mean = at(cpar, 1), t = z - mean;
  if (!(nu > 1.0)) {
    ierr = 1;
    return;
  }
  const double lnB = nu <= 1e300 ? DLBETA(0.5, nu / 2.0) : std::numeric_limits<double>::quiet_NaN();
  const double lnTerm = ((1.0 + nu) / 2.0) * std::log1p(t * t / nu);
  if (wantsDzdv(iopt)) dzdv = std::exp(0.5 * std::log(nu) + lnB + K().DISLNRSQ2PI - 0.5 * v * v + lnTerm);
  if (ipar.empty()) return;
  if (inseq != DISSEQ.DoFMean) {
    ierr = -1;
    return;
  }
  auto lnI = [&](double n) { return SVIBETAQ(1.0 / (1.0 + t * t / n), n / 2.0, 0.5); };
  const double l0 = lnI(nu);
  const double g = (lnI(nu * (1.0 + kStep)) - lnI(nu * (1.0 - kStep))) / (2.0 * kStep * nu);
  const double E = std::exp(l0 + lnB + lnTerm);
  const double dnu = (t > 0.0 ? 0.5 : -0.5) * std::sqrt(nu) * g * E;
  const std::array<double, 2> grad = {dnu, 1.0};
  pick(grad, ipar, dzdp, ierr);
}

}  // namespace kestra
