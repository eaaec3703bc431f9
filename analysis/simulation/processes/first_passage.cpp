// The first-passage probability of a time-variant event of a continuous process.
#include "analysis/simulation/processes/first_passage.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "work_areas/numeric_limits.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/reliability_results.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/simulation/processes/crossing_rate_support.hpp"
#include "analysis/simulation/processes/mean_crossing_rate.hpp"
#include "analysis/system/probability_driver.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/standard_normal.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {

namespace {
namespace firstpassage {

// The reliability index and probability of a log-probability (both UNDEFI
// for UNDEFI).
void indexAndProbability(double lnp, double& beta, double& p) {
  // Both outputs start as UNDEFI, so the early return needs no further work. A failed DISTRA takes
  // back only the probability, and the index already found stays.
  beta = UNDEFI;
  p = UNDEFI;
  if (ISUNDF(lnp)) return;
  // The index is the negated standard normal fractile of the probability: P = 0.5 gives 0 and P =
  // 0.02275 gives about 2.
  beta = -DISLPV(lnp);
  double spare = 0.0;
  if (!DISTRA(beta, 0.0, 0.0, "Prob", p, spare)) p = UNDEFI;
}

// Both forms are 12 characters wide, so the printed column keeps its alignment.
std::string fixedOrUndefined(double v) {
  return ISUNDF(v) ? std::string("   Undefined") : fortranF(v, 12, 4);
}

}  // namespace firstpassage
}  // namespace

void CRPROB(int kind, int& mode, bool importance, int nsens, std::span<const int> senslist, double& value,
            double& first, double& second, std::span<double> sens, std::span<double> imp, int& status) {
  status = 0;
  const int nv = GTCXNV(kSystemContext, 0);
  // The work vectors hold at least one element even with no parameters or coordinates, while the
  // loops and copies below use the true counts.
  const int ns = std::max(nsens, 0);
  std::vector<double> dlnp0(pos(std::max(ns, 1)), 0.0), drate(pos(std::max(ns, 1)), 0.0);
  std::vector<double> implnp0(pos(std::max(nv, 1)), 0.0), imprate(pos(std::max(nv, 1)), 0.0);
  double lnp0 = UNDEFI;
  double rate = 0.0;
  PSMAVC(mode, true, lnp0, rate, ns, senslist, dlnp0, drate, importance, nv, implnp0, imprate, status);
  if (status > 0) return;
  // The duration comes from the same context PSMAVC reads it from, so the product below undoes its
  // division by T.
  const bool nested = CXACTV(kGlobalContext, 0);
  const double duration = crossingTimeQuantity("DUR", nested ? kGlobalContext : kSystemContext, false);
  // Mean rate times duration is the integral of the rate. The duration is a constant factor here,
  // so the derivatives of the rate take the same factor.
  const double nut = rate * duration;
  for (double& d : drate) d *= duration;
  if (importance)
    for (double& d : imprate) d *= duration;
  double lnpf = UNDEFI;
  std::vector<double> dlnpf(pos(std::max(ns, 1)), 0.0), implnpf(pos(std::max(nv, 1)), 0.0);
  CRPOIS(lnp0, nut, ns, dlnp0, drate, importance, nv, implnp0, imprate, lnpf, dlnpf, implnpf, status);
  if (status > 0) return;
  // The outputs are assigned only now, so a failure of PSMAVC or CRPOIS leaves the caller's values
  // untouched.
  value = lnpf;
  std::copy_n(dlnpf.begin(), pos(ns), sens.begin());
  if (importance) std::copy_n(implnpf.begin(), pos(nv), imp.begin());
  if (GTIOPT("SORMMT") > 0) {
    first = UNDEFI;
    second = lnpf;
  } else {
    first = lnpf;
    second = UNDEFI;
  }
  // A separate variable because CRRSCP overwrites the count with the number of factors it formed.
  int nimp = GTCXFL("SYIMPF") && importance ? nv : 0;
  const int nsOut = GTCXFL("SYSENS") ? ns : 0;
  CRRSCP(GTCXFL("SYPRRS"), GTCXFL("SYITPT"), first, second, nimp, implnpf, nsOut, dlnpf, status);
  if (status > 0) return;
  // Last on purpose: CRRSCP, FIRST and SECOND need the log-probability, and here VALUE and its
  // derivatives are turned into the result KIND asks for.
  FSRSCV(kind, value, ns, sens, importance, nv, imp);
}

void CRPOIS(double lnp0, double nut, int nsens, std::span<const double> dlnp0, std::span<const double> dnut,
            bool importance, int nv, std::span<const double> implnp0, std::span<const double> impnut,
            double& lnpf, std::span<double> dlnpf, std::span<double> implnpf, int& status) {
  status = 0;
  // The options are held as doubles so that the products below are formed in floating point.
  const double n = GTIOPT("POISNT");
  const double m = GTIOPT("POIMIE");
  const int ns = std::max(nsens, 0);
  const int ni = importance ? std::max(nv, 0) : 0;
  std::fill_n(dlnpf.begin(), pos(ns), 0.0);
  std::fill_n(implnpf.begin(), pos(ni), 0.0);
  // A start probability of 0 leaves 1 - P0 = 1 exactly; its fractile would
  // be taken of the undefined marker.
  const bool zeroStart = ISUNDF(lnp0) || lnp0 <= Mchcon()[MCHCON::LN_SMALL];
  double lnq0 = 0.0;
  // By symmetry of the normal distribution, the log-probability at the negated fractile of P0 is
  // ln(1 - P0), obtained without forming 1 - P0.
  if (!zeroStart) lnq0 = DISVLP(-DISLPV(lnp0));
  const double q0 = std::exp(lnq0);
  // X is the log of the probability that the event does not occur. With N = M = 1, P0 = 0.1 and
  // NUT = 0.2: q0 = 0.9, X = -0.1054 - 0.2222 = -0.3276, so Pf = 1 - 0.7207 = 0.2793.
  const double x = m * lnq0 - m * n * nut / q0;
  // The negated test also catches an X that is not a number. The derivatives were zeroed above, so
  // the return leaves them 0.
  if (!(x < 0.0)) {
    // exp(X) = 1: the event cannot occur in the interval, Pf = 0.
    lnpf = UNDEFI;
    return;
  }
  // ln(1 - e^X) without cancellation, at both ends of the range of X.
  lnpf = x > math::kLnHalf ? std::log(-std::expm1(x)) : std::log1p(-std::exp(x));
  // d ln Pf / d ln P0 = F·G and d ln Pf / d(nu T) = F·H, with F·H formed
  // without the division by P0 that fails for P0 = 0.
  const double g = 1.0 + n * nut / q0;
  // The quotient P0 e^X / (Pf q0) is summed in logarithms, so a tiny P0 or Pf is not divided
  // directly. With a zero start LNP0 may be the undefined marker and must not enter the exponent.
  // The example above gives F = 0.287, G = 1.222 and F·H = 2.87.
  const double f = zeroStart ? 0.0 : m * std::exp(lnp0 + x - lnpf - lnq0);
  const double fh = m * n * std::exp(x - lnpf - lnq0);
  for (int i = 0; i < ns; ++i) dlnpf[pos(i)] = f * g * dlnp0[pos(i)] + fh * dnut[pos(i)];
  for (int i = 0; i < ni; ++i) implnpf[pos(i)] = f * g * implnp0[pos(i)] + fh * impnut[pos(i)];
}

void CRRSCP(bool print, bool store, double lnf, double lns, int& nimp, std::span<const double> imp, int nsens,
            std::span<const double> sens, int& status) {
  status = 0;
  double betaF = UNDEFI, pF = UNDEFI, betaS = UNDEFI, pS = UNDEFI;
  firstpassage::indexAndProbability(lnf, betaF, pF);
  firstpassage::indexAndProbability(lns, betaS, pS);
  // The SORM index leads when it is defined, and its slope converts the sensitivities and the
  // importance input below.
  const double beta = ISUNDF(betaS) ? betaF : betaS;
  const bool sorm = GTIOPT("SORMMT") > 0;
  if (print) {
    const std::string word = sorm ? "SORM" : "FORM";
    MSGPUT(word + "  Reliability index: " + firstpassage::fixedOrUndefined(sorm ? betaS : betaF));
    MSGPUT(word + "  Probability:       " + crossingRateText(sorm ? pS : pF));
    MSGUSE(0);
  }
  // Without a defined index there is no slope to convert with, so no sensitivities and no factors
  // are passed on.
  const bool defined = !ISUNDF(beta);
  const int ns = defined ? std::max(nsens, 0) : 0;
  // d beta / d ln P = -PHI(-beta) / phi(beta).
  const double g = defined ? -1.0 / DISMLR(-beta) : 0.0;
  const int nv = std::max(nimp, 0);
  std::vector<double> factors(pos(nv + GTNIMP() + 1), 0.0);
  int count = 0;
  if (nv > 0 && defined) {
    std::vector<double> scaled(pos(nv));
    // Each derivative of ln P becomes one of the index, with the sign reversed because a larger
    // probability means a smaller index.
    for (int i = 0; i < nv; ++i) scaled[pos(i)] = g * imp[pos(i)];
    DBTOIM(0, scaled, {}, count, factors, {}, status);
    if (status > 0) return;
  }
  // The caller's count changes meaning here, from coordinates in to factors out. It is 0 when
  // DBTOIM was not called.
  nimp = count;
  std::vector<double> sensBeta(pos(ns));
  for (int i = 0; i < ns; ++i) sensBeta[pos(i)] = g * sens[pos(i)];
  std::vector<int> parameters(pos(ns));
  // The single cut set lists every parameter by its 1-based place, 1 to NSENS.
  std::iota(parameters.begin(), parameters.end(), 1);
  const std::span<const double> stored = std::span<const double>(factors).subspan(0, pos(count));
  if (Anptrb().CUT.MALL > 1) {
    RSFPUN(store, pF, betaF, pS, betaS, sensBeta, stored, status);
  } else {
    RSFPCT(store, 1, betaF, betaS, pF, pS, parameters, sensBeta, stored, status);
  }
}

}  // namespace kestra
