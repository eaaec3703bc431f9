// The inverse distribution function and the direct inverses of the Beta,
// binomial, oval and Poisson distributions (see the header).

#include "distributions/inverse_distribution.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>

#include "base/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_entry.hpp"
#include "distributions/distribution_errors.hpp"
#include "distributions/distribution_registry.hpp"
#include "distributions/distribution_table.hpp"
#include "distributions/kind_support.hpp"
#include "distributions/parameter_bounds.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/gamma_functions.hpp"
#include "numerics/incomplete_beta.hpp"
#include "numerics/math_constants.hpp"
#include "numerics/status_functions.hpp"

namespace kestra {

using namespace kinds;

namespace {
constexpr double kWholeNumberCap = 9007199254740992.0;  // 2^53

}  // namespace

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

void DISPTZ(int idist, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr, double p,
            double& z, int& ierr) {
  DistributionCall call;
  if (!openDistributionCall(idist, "DISPTZ", call)) {
    ierr = 3;
    return;
  }
  const int id = call.id;
  ierr = 0;
  if (call.dimension != 1) {
    if (call.loud) DISMSG("DistNot1Dim", id);
    ierr = 4;
  }
  if (ierr == 0) {
    checkComputationParameters(call, cpar, ierr);
  }
  if (ierr == 0 && !(p >= 0.0 && p <= 1.0)) {
    if (call.loud) {
      DISMSG("IllProb", 0, 0, p);
      MSGFLDTXT("DISPTZ");
    }
    ierr = 1;
  }
  if (ierr == 0) {
    const int n = extremeAttribute(iatr, ratr);
    double pu = p;
    if (n >= 2) {
      pu = std::pow(p, 1.0 / n);
    } else if (n <= -2) {
      pu = -std::expm1(std::log1p(-p) / -n);
    }
    const DistributionRow* row = distributionRow(id);
    if (row != nullptr && row->inverse != nullptr) {
      row->inverse(cpar, pu, z, ierr);
    } else if (p == 0.0 || p == 1.0) {
      ierr = 1;
    } else {
      // Above one half V comes from the complement, which ln P would round away.
      const double v = p <= 0.5 ? DISLPV(std::log(p)) : -DISLPV(std::log1p(-p));
      DISVTZ(-id, cpar, iatr, ratr, v, z, ierr);
    }
    if (ierr <= 0 && !std::isfinite(z)) {
      ierr = 2;
    }
    if (ierr <= 0) {
      return;
    }
  }
  if (!call.loud) {
    return;
  }
  DISMSG("CannotCalZfromP", id, 0, p);
  std::array<int, MDISPM> params{};
  int count = 0, st = 0;
  DISPM(call.compSeq, count, params, st);
  for (int i = 0; i < count && i < static_cast<int>(cpar.size()); ++i) {
    DISMSG("1Param", params[static_cast<std::size_t>(i)], 0, cpar[static_cast<std::size_t>(i)]);
  }
  MSGUSE(1);
}

}  // namespace kestra
