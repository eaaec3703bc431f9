// The Beta distribution (R, T, Low, Upp). Its routines: parameter conversion,
// value transformations, density and distribution function, moments, fractile
// derivatives and direct inverse, where it has them.
// Declared in the operations' headers; dispatched through distribution_table.cpp.

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fractile_derivatives.hpp"
#include "distributions/inverse_distribution.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/special_functions/gamma_functions.hpp"
#include "numerics/special_functions/incomplete_beta.hpp"
#include "numerics/math_constants.hpp"
#include "numerics/special_functions/status_functions.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void BETPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  const bool byMoments = inseq == DISSEQ.MeanStDLim || inseq == DISSEQ.MeanCovLim;
  const bool byMode = inseq == DISSEQ.LowMostLUp;
  if (!accept(inseq, {DISSEQ.MeanStDLim, DISSEQ.MeanCovLim, DISSEQ.LowMostLUp, DISSEQ.RTLim, DISSEQ.RSLim},
              par, byMode ? 3 : 4, ierr)) {
    return;
  }
  const double low = byMode ? par[0] : par[2];
  const double upp = byMode ? par[2] : par[3];
  if (!(low < upp)) return reject(ierr);
  double r = 0.0;
  double t = 0.0;
  if (byMoments || byMode) {
    double mean = 0.0;
    double sd = 0.0;
    if (byMode) {
      const double mode = par[1];
      if (!(low <= mode && mode <= upp)) return reject(ierr);
      mean = (low + upp + 4.0 * mode) / 6.0;
      sd = (upp - low) / 6.0;
    } else {
      mean = par[0];
      sd = stdDev(inseq, DISSEQ.MeanCovLim, par);
    }
    if (!(sd > 0.0 && low <= mean && mean <= upp)) return reject(ierr);
    t = (upp - mean) * (mean - low) / (sd * sd) - 1.0;
    r = (mean - low) * t / (upp - low);
  } else if (inseq == DISSEQ.RTLim) {
    r = par[0];
    t = par[1];
  } else {
    r = par[0];
    t = par[0] + par[1];
  }
  if (!(r > 0.0 && r <= t)) return reject(ierr);
  store(cpar, {r, t, low, upp}, ncpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

namespace {

// A Beta whose one shape exceeds the other by more than 1e15 is, to
// rounding, a gamma variable of the small shape divided by the large one
// (the log-beta function of such shapes is beyond the numerical library).
// small: the small shape; large: the large one.
bool betaGammaLimit(double r, double t, double& small, double& large) {
  const double s = t - r;
  small = std::fmin(r, s);
  large = std::fmax(r, s);
  return large > 1e15 * std::fmax(small, 1.0);
}

// Shapes that the log-beta function cannot take (it stops beyond about
// 1e306) and that are not in the gamma limit.
bool betaBeyondRange(double t) { return !(t <= 1e300); }

// Whether the fractile x of ln P lies below the normal doubles, where the
// power series' leading term x^a/(a B(a, b)) is I_x(a, b) to rounding (the
// next term is smaller by a factor of the order of x): lnX is then its exact
// logarithm, which the iteration in x cannot reach.
bool betaFractileBelowNormals(double a, double b, double lnP, double& lnX) {
  lnX = (lnP + std::log(a) + detail::logBeta(a, b)) / a;
  return lnX < std::log(std::numeric_limits<double>::min());
}

}  // namespace

void BETVTZ(double r, double t, double low, double upp, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(r > 0.0 && t - r > 0.0 && low < upp)) {
    ierr = 1;
    return;
  }
  double small = 0.0, large = 0.0;
  if (betaGammaLimit(r, t, small, large)) {
    // x = G/large with G the gamma(small) fractile, measured from the bound
    // on the side of the small shape.
    const bool fromLow = r <= t - r;
    double g = 0.0;
    CHIVTZ(2.0 * small, 0.0, fromLow ? v : -v, g, ierr);
    if (ierr > 0) {
      ierr = 2;
      return;
    }
    ierr = 0;
    const double w = std::fmin(1.0, g / (2.0 * large));
    z = fromLow ? low + (upp - low) * w : upp - (upp - low) * w;
    if (z == low || z == upp) {
      ierr = -1;
    }
    return;
  }
  if (betaBeyondRange(t)) {
    ierr = 2;
    return;
  }
  // The fractile of the smaller tail, from its logarithm (exact far below
  // the doubles), measured from the bound on its side.
  const bool upper = v > 0.0;
  const double a = upper ? t - r : r, b = upper ? r : t - r, lnP = DISVLP(-std::fabs(v));
  double w = 0.0;
  if (betaLowerFractile(a, b, lnP, -std::fabs(v), w)) {
    z = upper ? upp - (upp - low) * w : low + (upp - low) * w;
  } else if (double lnW = 0.0; betaFractileBelowNormals(a, b, lnP, lnW)) {
    // The distance from the bound in one exponential, so that it underflows
    // only where the value itself rounds to the bound.
    const double d = std::exp(lnW + std::log(upp - low));
    z = upper ? upp - d : low + d;
  } else {
    ierr = 2;
    return;
  }
  if (z == low || z == upp) {
    ierr = -1;
  }
}

void BETZTV(double r, double t, double low, double upp, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(r > 0.0 && t - r > 0.0 && low < upp && low <= z && z <= upp)) {
    ierr = 1;
    return;
  }
  double small = 0.0, large = 0.0;
  if (betaGammaLimit(r, t, small, large)) {
    const bool fromLow = r <= t - r;
    const double w = (fromLow ? z - low : upp - z) / (upp - low);
    if (!(w > 0.0)) {
      probabilityMessage("Error from BETZTV: Beta", z, !fromLow);
      ierr = 2;
      return;
    }
    const double x = 2.0 * large * w;
    if (!std::isfinite(x)) {
      probabilityMessage("Error from BETZTV: Beta", z, fromLow);
      ierr = 2;
      return;
    }
    CHIZTV(2.0 * small, 0.0, x, v, ierr);
    if (ierr != 0) {
      ierr = 2;
      return;
    }
    if (!fromLow) v = -v;
    return;
  }
  if (betaBeyondRange(t)) {
    ierr = 2;
    return;
  }
  // The distances from the bounds, each exact to rounding; the one near 1
  // carries the rounding of the other as an absolute error, which a small
  // shape on the other side turns into a large error in F (a relative
  // a eps/x at a distance x): a tail whose own argument lies above 15/16 is
  // taken with its complement from the other argument instead (below, the
  // loss is under a factor of 16 of the rounding, as anywhere near 1/2).
  const double x = (z - low) / (upp - low);
  const double y = (upp - z) / (upp - low);
  // (The complement's logarithm in SVIBETAQ's terms: 1 flags probability 0.)
  auto complement = [](double u, double a, double b) {
    const double c = detail::logBetaTails(u, a, b).upper;
    return c < 0.0 && std::isfinite(c) ? c : c == 0.0 ? 0.0 : 1.0;
  };
  auto lowerTail = [&] { return y >= 0.0625 ? SVIBETAQ(x, r, t - r) : complement(y, t - r, r); };
  auto upperTail = [&] { return x >= 0.0625 ? SVIBETAQ(y, t - r, r) : complement(x, r, t - r); };
  // Above the mean (the median lies near it) the upper tail is likely the
  // smaller: taken first, it is the one evaluation needed.
  if (x > r / t) {
    const double lc = upperTail();
    if (lc != 0.0 && lc != 1.0 && lc <= -kLn2) {
      v = -DISLPV(lc);
      return;
    }
  }
  const double l = lowerTail();
  if (l != 0.0 && l != 1.0) {
    if (l > -kLn2) {
      // Upper half: the complement keeps the precision of the upper tail.
      const double lc = upperTail();
      if (lc != 0.0 && lc != 1.0) {
        v = -DISLPV(lc);
        return;
      }
    }
    v = DISLPV(l);
    return;
  }
  probabilityMessage("Error from BETZTV: Beta", z, l == 0.0);
  ierr = 2;
}

// ---- Density and distribution function --------------------------------------

void BETDDI(int opt, double r, double t, double low, double upp, double x, double& dens, double& prob,
            int& ierr) {
  ierr = 0;
  const double a = r, b = t - r;
  if (!(b > 0.0 && r > 0.0 && low < upp)) {
    ierr = 1;
    return;
  }
  // The log-beta function stops beyond shapes of about 1e306.
  if (!(t <= 1e300)) {
    ierr = 2;
    return;
  }
  if (x <= low || x >= upp) {
    const bool above = x >= upp;
    outside(opt, above, dens, prob, ierr);
    const bool onBound = x == low || x == upp;
    if (onBound && opt != 6 && wantsDensity(opt)) {
      // The density at a bound is 0 only when the power there is positive.
      const double power = x == low ? r : t - r;
      if (!(power > 1.0)) {
        ierr = 2;
      }
    }
    return;
  }
  if (wantsDensity(opt)) {
    const double L = -DLBETA(a, b) - (t - 1.0) * std::log(upp - low) + (a - 1.0) * std::log(x - low) +
                     (b - 1.0) * std::log(upp - x);
    if (!densityFromLog(opt, L, dens, ierr)) {
      return;
    }
  }
  if (wantsF(opt)) {
    prob = DBETAI((x - low) / (upp - low), a, b);
  } else if (wantsQ(opt)) {
    prob = DBETAI((upp - x) / (upp - low), b, a);
  }
}

// ---- Moments ----------------------------------------------------------------

void BETMOM(std::string_view name, double r, double t, double low, double upp, double& value, int& ierr) {
  ierr = 0;
  if (!(r > 0.0 && t >= r && low < upp)) {
    ierr = 1;
    return;
  }
  const double w = upp - low;
  switch (which(name)) {
    case Moment::Mean:
      value = low + r * w / t;
      break;
    case Moment::Stdv:
      value = w * std::sqrt(r * (t - r) / (1.0 + t)) / t;
      break;
    case Moment::Skew:
      if (t == r) {
        ierr = 2;
        return;
      }
      value = 2.0 * (t - 2.0 * r) * std::sqrt(1.0 + t) / ((2.0 + t) * std::sqrt(r * (t - r)));
      break;
    case Moment::Kurt:
      if (t == r) {
        ierr = 2;
        return;
      }
      value = 3.0 * (1.0 + t) * (r * (6.0 * r - (6.0 + r) * t) + (r + 2.0) * t * t) /
              ((2.0 + t) * r * (3.0 + t) * (t - r));
      break;
    default:
      ierr = 3;
  }
}

// ---- Fractile derivatives ---------------------------------------------------

void BETZVP(int inseq, std::span<const double> par, std::span<const double> cpar, double v, double z,
            int iopt, double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double r = at(cpar, 0), t = at(cpar, 1), low = at(cpar, 2), upp = at(cpar, 3);
  const double p = r, q = t - r;
  if (!(low < upp && p > 0.0 && q > 0.0)) {
    ierr = 1;
    return;
  }
  const double x = (z - low) / (upp - low);
  // (Upp - Low) B(p, q)/(x^(p-1) (1-x)^(q-1)) = 1/f(Z), in logarithms.
  const double lnInvDensity = std::log(upp - low) +
                              (p + q <= 1e300 ? DLBETA(p, q) : std::numeric_limits<double>::quiet_NaN()) -
                              (p - 1.0) * std::log(x) - (q - 1.0) * std::log1p(-x);
  if (wantsDzdv(iopt)) dzdv = std::exp(lnInvDensity + K().DISLNRSQ2PI - 0.5 * v * v);
  if (ipar.empty()) return;
  // Shapes from the input values of each sequence with formulas.
  auto shapes = [&](std::span<const double> pv, double& ps, double& qs) {
    if (inseq == DISSEQ.RTLim) {
      ps = pv[0];
      qs = pv[1] - pv[0];
    } else if (inseq == DISSEQ.RSLim) {
      ps = pv[0];
      qs = pv[1];
    } else {
      const double mean = pv[0], lo = pv[2], up = pv[3];
      const double sd = inseq == DISSEQ.MeanStDLim ? pv[1] : pv[1] * std::fabs(mean);
      const double tt = (up - mean) * (mean - lo) / (sd * sd) - 1.0;
      ps = (mean - lo) * tt / (up - lo);
      qs = tt - ps;
    }
  };
  const bool known = inseq == DISSEQ.RTLim || inseq == DISSEQ.RSLim || inseq == DISSEQ.MeanStDLim ||
                     inseq == DISSEQ.MeanCovLim;
  if (!known || par.size() < 4) {
    ierr = -1;
    return;
  }
  const double I = std::exp(SVIBETAQ(x, p, q));
  std::array<double, 4> g{};
  std::vector<double> pv(par.begin(), par.begin() + 4);
  for (std::size_t i = 0; i < 4; ++i) {
    const bool boundOfRT = (inseq == DISSEQ.RTLim || inseq == DISSEQ.RSLim) && i >= 2;
    double shapeTerm = 0.0;
    if (!boundOfRT) {
      const double p0 = pv[i];
      // A parameter of exactly 0 has no relative step: take the absolute one.
      const double h = p0 != 0.0 ? kStep * p0 : kStep;
      double ps = 0.0, qs = 0.0;
      pv[i] = p0 + h;
      shapes(pv, ps, qs);
      const double up = (ps > 0.0 && qs > 0.0) ? SVIBETAQ(x, ps, qs) : 1.0;
      pv[i] = p0 - h;
      shapes(pv, ps, qs);
      const double down = (ps > 0.0 && qs > 0.0) ? SVIBETAQ(x, ps, qs) : 1.0;
      pv[i] = p0;
      if (up == 1.0 || down == 1.0) {
        ierr = 1;
        return;
      }
      shapeTerm = -(up - down) / (2.0 * h) * I * std::exp(lnInvDensity);
    }
    g[i] = shapeTerm;
  }
  g[2] += (upp - z) / (upp - low);
  g[3] += x;
  pick(g, ipar, dzdp, ierr);
}

// ---- Direct inverse ---------------------------------------------------------

bool betaLowerFractile(double a, double b, double lnP, double v, double& x) {
  if (!(a > 0.0 && b > 0.0 && lnP < 0.0)) return false;
  const double lnB = detail::logBeta(a, b);
  // ln x where the leading term of the power series, x^a/(a B(a, b)), is P.
  const double powerStart = (lnP + std::log(a) + lnB) / a;
  double u = powerStart;
  if (a >= 1.0 && b >= 1.0) {
    // The normal approximation of the fractile (Abramowitz and Stegun 26.5.22).
    if (std::isnan(v)) v = DISLPV(lnP);
    const double y = -v;
    const double l = (y * y - 3.0) / 6.0;
    const double h = 2.0 / (1.0 / (2.0 * a - 1.0) + 1.0 / (2.0 * b - 1.0));
    const double w = y * std::sqrt(h + l) / h -
                     (1.0 / (2.0 * b - 1.0) - 1.0 / (2.0 * a - 1.0)) * (l + 5.0 / 6.0 - 2.0 / (3.0 * h));
    // x = a/(a + b e^(2w)), in logarithms.
    const double us = -std::log1p(b / a * std::exp(2.0 * w));
    if (std::isfinite(us) && us < 0.0) u = us;
  } else {
    // Power series from either end (Didonato and Morris): the mass below the
    // mean is about t/(t + s) with t = (a/(a + b))^a/a, s = (b/(a + b))^b/b.
    const double lnT = a * std::log(a / (a + b)) - std::log(a);
    const double lnS = b * std::log(b / (a + b)) - std::log(b);
    const double lnW = std::fmax(lnT, lnS) + std::log1p(std::exp(-std::fabs(lnT - lnS)));
    if (lnP < lnT - lnW) {
      u = (std::log(a) + lnW + lnP) / a;
    } else {
      // 1 - x = (b w (1 - P))^(1/b)
      const double oneMinus = std::exp((std::log(b) + lnW + std::log(-std::expm1(lnP))) / b);
      u = oneMinus < 1.0 ? std::log1p(-oneMinus) : powerStart;
    }
  }
  if (!(u < 0.0)) u = std::fmin(powerStart, -1e-3);
  // Halley steps on h(u) = ln I_(e^u)(a, b) - lnP, bracketed: h rises with u.
  double lo = -std::numeric_limits<double>::infinity();
  double hi = 0.0;
  for (int step = 0; step < 60; ++step) {
    const double xu = std::exp(u);
    const double lnI = xu > 0.0 ? SVIBETAQ(xu, a, b) : 1.0;
    if (lnI == 1.0) {
      // I underflows: the fractile lies above.
      lo = u;
      u = hi > lo + 1.0 && std::isfinite(lo) ? 0.5 * (lo + hi) : u / 2.0;
      continue;
    }
    const double g = lnI - lnP;
    if (g == 0.0) {
      x = xu;
      return x > 0.0 && x < 1.0;
    }
    if (g < 0.0) {
      lo = u;
    } else {
      hi = u;
    }
    // d = dh/du = x f(x)/I, with the density f from logarithms.
    const double lnD = a * u + (b - 1.0) * std::log1p(-xu) - lnB - lnI;
    const double d = std::exp(lnD);
    double du = -g / d;
    if (std::isfinite(du) && d > 0.0) {
      // h''/h' = a - (b - 1) x/(1 - x) - d
      const double c = a - (b - 1.0) * xu / (1.0 - xu) - d;
      const double f = 1.0 + 0.5 * du * c;
      if (f > 0.5 && f < 2.0) du /= f;
    }
    double un = u + du;
    // A Halley step from a residual of 1e-7 leaves one of about 1e-21; a
    // bracket of a few units in the last place is the answer too.
    bool settled = std::fabs(g) <= 1e-7 || hi - lo <= 4e-16 * std::fabs(u);
    if (!(un > lo && un < hi)) {
      un = settled ? u : std::isfinite(lo) ? 0.5 * (lo + hi) : std::fmin(2.0 * u, u - 1.0);
    }
    u = un;
    if (settled) {
      x = std::exp(u);
      return x > 0.0 && x < 1.0;
    }
  }
  x = std::exp(u);
  return false;
}

void BETPTZ(double a0, double t, double low, double upp, double p, double tol, double& z, int& ierr) {
  ierr = 0;
  const double b0 = t - a0;
  if (!(a0 > 0.0 && b0 > 0.0 && upp > low) || !(p > 0.0 && p < 1.0)) {
    ierr = 1;
    return;
  }
  if (std::fmax(a0, b0) > 1e15 * std::fmax(std::fmin(a0, b0), 1.0) || t > 1e300) {
    // Shapes beyond the log-beta function: the gamma limit of the value
    // transformation, from the standard normal value of p.
    const double v = p <= 0.5 ? DISLPV(std::log(p)) : -DISLPV(std::log1p(-p));
    BETVTZ(a0, t, low, upp, v, z, ierr);
    if (ierr < 0) ierr = 0;
    return;
  }
  const bool swapped = p > 0.5;
  const double a = swapped ? b0 : a0;
  const double b = swapped ? a0 : b0;
  const double q = swapped ? 1.0 - p : p;
  double x = 0.0;
  // Halley steps to rounding; the bracketed secant steps below (to tol) are
  // the fallback where they fail.
  if (betaLowerFractile(a, b, std::log(q), std::numeric_limits<double>::quiet_NaN(), x)) {
    z = swapped ? upp - x * (upp - low) : low + x * (upp - low);
    return;
  }
  if (double lnW = 0.0; betaFractileBelowNormals(a, b, std::log(q), lnW)) {
    const double d = std::exp(lnW + std::log(upp - low));
    z = swapped ? upp - d : low + d;
    return;
  }
  const double lnB = detail::logBeta(a, b);
  x = std::exp((std::log(a) + lnB + std::log(q)) / a);
  if (!(x > 0.0 && x <= 1.0)) {
    x = a / (a + b);
  }
  double E = DBETAI(x, a, b);
  bool done = std::fabs(1.0 - E / q) <= 1e-14;
  double lo = E < q ? x : 0.0;
  double hi = E < q ? 1.0 : x;
  for (int step = 1; !done; ++step) {
    if (step > 500) {
      ierr = 2;
      return;
    }
    const double d = std::fabs(1.0 - E / q);
    if (d == 0.0) {
      break;
    }
    double xNew = -1.0;
    if (x < 1.0) {
      const double L =
          std::log(d) + std::log(a) + lnB + std::log(q) - (b - 1.0) * std::log1p(-x) - a * std::log(x);
      if (L <= 1.0) {
        double S = std::exp(L);
        if (E > q) {
          S = -S;
        }
        if (S > -1.0) {
          const double g = std::log1p(S) / a;
          xNew = x + x * g * SVEXPM1X(g);
        }
      }
    }
    if (!(xNew > lo && xNew < hi)) {
      xNew = 0.5 * (lo + hi);
    }
    if (!(xNew > 0.0 && xNew <= 1.0)) {
      ierr = 2;
      return;
    }
    E = DBETAI(xNew, a, b);
    if (std::fabs(1.0 - x / xNew) < tol) {
      x = xNew;
      break;
    }
    if (E > q) {
      hi = xNew;
    } else if (E < q) {
      lo = xNew;
    }
    x = xNew;
  }
  z = swapped ? upp - x * (upp - low) : low + x * (upp - low);
}

}  // namespace kestra
