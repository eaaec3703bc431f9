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
