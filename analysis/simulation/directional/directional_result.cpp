// The stored result of a directional simulation ("DIR SIM", and for a conditioned event also "DIR
// SIM INTERS" and "DIR SIM COND").
#include "analysis/simulation/directional/directional_result.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/storage/reliability_results.hpp"
#include "analysis/simulation/sampling/simulation_sort.hpp"
#include "analysis/storage/simulation_results.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {

namespace {

// Clamps a negative count to 0 before the conversion: a negative int would otherwise become a huge
// std::size_t and be used as a span length or loop bound.
std::size_t count(int n) { return static_cast<std::size_t>(std::max(n, 0)); }

// The standard normal density at BETA (0 when it cannot be formed).
double densityAt(double beta) {
  double dens = 0.0;
  double prob = 0.0;
  int st = 0;
  DISSND(1, beta, dens, prob, st);
  return st == 0 ? dens : 0.0;
}

// A block of N doubles of the real work area (at least one word), or an
// empty span when the area is exhausted.
bool realBlock(int n, std::span<double>& block, std::string_view label) {
  int p = 0;
  if (!RVEC(std::max(n, 1), p, label)) return false;
  // The request is for one word even when n is 0, so the span is cut back to the n words the
  // caller asked for.
  block = RWS(p, std::max(n, 1)).subspan(0, count(n));
  return true;
}

}  // namespace

void DSBSEN(double phi, double p, double sp, double s, double sigma, double c, double& deriv, double& sd) {
  const double d = s / phi;
  deriv = -d;
  // beta depends on P through the density too: d(1/phi)/dP = beta/phi².
  double beta = 0.0;
  double unused = 0.0;
  // Without an index the dependence on P through the density drops out, since byP becomes 0. The
  // same happens at P = 0.5, where beta is 0 and phi 0.39894: s = 0.2 then gives deriv = -0.5013
  // and sd = sigma / 0.39894, whatever sp is.
  if (!DISTRA(p, 0.0, 0.0, "BETA", beta, unused)) beta = 0.0;
  const double byP = d * beta / phi;
  // The cross term is negative because deriv falls by 1/phi per unit of s but rises by byP per
  // unit of p.
  const double var = (sigma / phi) * (sigma / phi) + sp * sp * byP * byP - 2.0 * (c / phi) * byP;
  sd = var > 0.0 ? std::sqrt(var) : 0.0;
}

void DSLSEN(double p, double sp, double s, double sigma, double c, double& deriv, double& sd) {
  const double ln10 = std::numbers::ln10;
  // Divides by p, so p must be above 0; DSEND tests that first. For p = 0.01 and s = 0.02 this
  // gives 0.02 / (0.01 · 2.302585) = 0.8686.
  deriv = s / (p * ln10);
  const double var =
      (sigma * sigma / (p * p) + sp * sp * s * s / (p * p * p * p) - 2.0 * c * s / (p * p * p)) /
      (ln10 * ln10);
  sd = var > 0.0 ? std::sqrt(var) : 0.0;
}

void DPTOIM(int nv, double p, double sp, std::span<const double> d, std::span<const double> dsd,
            std::span<const double> dcov, int& nimp, std::span<double> imp, std::span<double> impsd,
            int& status) {
  status = 0;
  const ScopedAreaMarks marks("DPTOIM END");
  std::span<double> deriv;
  std::span<double> derivSd;
  if (!realBlock(nv, deriv, "DPTOIM 1") || !realBlock(nv, derivSd, "DPTOIM 2")) {
    status = 2;
    return;
  }
  double beta = 0.0;
  double unused = 0.0;
  // A missing index is turned into a density of 0, so the one test below covers both failures
  // before DSBSEN divides by phi. Written as a negation, the test rejects NaN too.
  const double phi = DISTRA(p, 0.0, 0.0, "BETA", beta, unused) ? densityAt(beta) : 0.0;
  if (!(phi > 0.0)) {
    status = 1;
    return;
  }
  for (std::size_t i = 0; i < count(nv); ++i) DSBSEN(phi, p, sp, d[i], dsd[i], dcov[i], deriv[i], derivSd[i]);
  DBTOIM(1, deriv, derivSd, nimp, imp, impsd, status);
}

void DSEND(std::string_view variant, int n, std::span<const double> sims, double p, double sp, int npar,
           std::span<const double> s, std::span<const double> sigma, std::span<const double> c,
           bool& importance, int nv, std::span<const double> d, std::span<const double> dsd,
           std::span<const double> dcov, int& status) {
  status = 0;
  const ScopedAreaMarks marks("DSEND END");
  const std::span<const double> observations = sims.subspan(0, count(n));
  // Sorting works on a copy because RSDIRS takes the observations in their original order as well.
  std::vector<double> sorted(observations.begin(), observations.end());
  SIMSRT(1, sorted);
  double beta = 0.0;
  double unused = 0.0;
  const bool betaFormed = DISTRA(p, 0.0, 0.0, "BETA", beta, unused);
  const double phi = betaFormed ? densityAt(beta) : 0.0;
  // Kept apart from betaFormed: at p = 1 the logarithm is finite though the index is not, so the
  // log sensitivities can be stored alone.
  const bool logFormed = p > 0.0 && p <= 1.0;
  const std::size_t ns = count(npar);
  std::span<double> sensBeta;
  std::span<double> sensBetaSd;
  std::span<double> sensLog;
  std::span<double> sensLogSd;
  const bool betaFlag = npar > 0 && betaFormed && phi > 0.0;
  const bool logFlag = npar > 0 && logFormed;
  // Running out of work space returns before RSDIRS, so nothing is stored and importance keeps the
  // caller's value.
  auto fail = [&] { status = 2; };
  if (betaFlag) {
    if (!realBlock(npar, sensBeta, "DSEND 1") || !realBlock(npar, sensBetaSd, "DSEND 2")) return fail();
    for (std::size_t j = 0; j < ns; ++j) DSBSEN(phi, p, sp, s[j], sigma[j], c[j], sensBeta[j], sensBetaSd[j]);
  }
  if (logFlag) {
    if (!realBlock(npar, sensLog, "DSEND 3") || !realBlock(npar, sensLogSd, "DSEND 4")) return fail();
    for (std::size_t j = 0; j < ns; ++j) DSLSEN(p, sp, s[j], sigma[j], c[j], sensLog[j], sensLogSd[j]);
  }
  int nimp = 0;
  std::span<double> imp;
  std::span<double> impSd;
  if (importance && betaFormed) {
    const int room = std::max(nv, 0) + std::max(GTNIMP(), 0);
    if (!realBlock(room, imp, "DSEND 5") || !realBlock(room, impSd, "DSEND 6")) return fail();
    // A status of its own keeps a failure of the importance factors from ending the routine: nimp
    // goes to 0 and the rest of the result is still stored.
    int st = 0;
    DPTOIM(nv, p, sp, d.subspan(0, count(nv)), dsd.subspan(0, count(nv)), dcov.subspan(0, count(nv)), nimp,
           imp, impSd, st);
    if (st != 0) nimp = 0;
  }
  // Without importance the derivative spans may be empty, and taking nv elements of them would run
  // past their end.
  const std::size_t ni = importance ? count(nv) : 0;
  RSDIRS(variant, n, observations, sorted, p, sp, s.subspan(0, ns), sigma.subspan(0, ns), c.subspan(0, ns),
         betaFlag, sensBeta, sensBetaSd, logFlag, sensLog, sensLogSd, importance, d.subspan(0, ni),
         dsd.subspan(0, ni), dcov.subspan(0, ni), imp.subspan(0, count(nimp)), impSd.subspan(0, count(nimp)),
         status);
  // Comes after the store, so RSDIRS still gets the flag as the caller set it, with the mean
  // derivatives, even when no factor was formed.
  if (nimp == 0) importance = false;
}

}  // namespace kestra
