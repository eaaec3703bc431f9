// The probability of a conditioned event, P(A | B) = P(A and B) / P(B), from the two analyses that
// the probability step runs.
#include "analysis/evaluation/conditional_probability.hpp"

#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "work_areas/analysis_options.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/reliability_results.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/storage/simulation_results.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/run_drivers.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {

namespace {

bool defined(double x) { return !ISUNDF(x); }

double probabilityOf(double lnP) { return defined(lnP) ? std::exp(lnP) : UNDEFI; }

// beta = -PHI^-1(q); UNDEFI when q is undefined or not strictly between 0 and 1.
double indexOf(double q) {
  double beta = 0.0;
  double unused = 0.0;
  if (!defined(q) || !DISTRA(q, 0.0, 0.0, "Beta", beta, unused)) return UNDEFI;
  return beta;
}

// The factor that turns derivatives of ln P into derivatives of beta.
double indexFactor(double beta) { return -1.0 / DISMLR(-beta); }

void cannotCalculate(std::string_view title, std::string_view reason) {
  MSGPUT(title);
  MSGPUT(reason);
  MSGUSE(-1);
}

std::string eventName() {
  std::string name(12, ' ');
  GTEVNA(2, 1, name);
  return std::string(trimBlanks(name));
}

void reportHeading() {
  MSGPUT(" ");
  MSGPUT("Final results: " + eventName());
  MSGPUT(" ");
}

// Fixed-point index and exponent-form probability of the first- and
// second-order report, 12 characters each.
std::string index12(double x) { return defined(x) ? fortranF(x, 12, 4) : "   Undefined"; }
std::string probability12(double x) { return defined(x) ? fortranE(x, 12, 5, 0, 1) : "   Undefined"; }

// The simulation report's fields, 11 characters each.
std::string field11(double x, bool exponent, int decimals) {
  if (!defined(x)) return "  Undefined";
  return exponent ? fortranE(x, 11, decimals, 0, 1) : fortranF(x, 11, decimals);
}

// The simulations' conditional probability; STORE writes the combined result.
template <typename Store>
void simulationConditional(double pT, double sT, double pC, double sC, double& p, double& s, int& status,
                           Store store) {
  p = UNDEFI;
  s = UNDEFI;
  status = 0;
  std::string_view reason;
  if (!defined(pC)) {
    reason = "Probability of conditioning event has not been calculated";
  } else if (!defined(pT)) {
    reason = "Probability of intersection event has not been calculated";
  } else if (pC == 0.0) {
    reason = "Probability of conditioning event is zero";
  }
  if (!reason.empty()) {
    cannotCalculate("Cannot calculate conditional probability", reason);
    status = 1;
    return;
  }
  p = pT / pC;
  if (defined(sT) && defined(sC) && sT >= 0.0 && sC >= 0.0)
    s = std::sqrt(sT * sT / (pC * pC) + sC * sC * pT * pT / (pC * pC * pC * pC));
  double cov = UNDEFI;
  double beta = UNDEFI;
  double unused = 0.0;
  if (defined(s) && !DISTRA(p, s, 0.0, "CoV Prob", cov, unused)) cov = UNDEFI;
  if (!DISTRA(p, 0.0, 0.0, "Beta", beta, unused)) beta = UNDEFI;
  reportHeading();
  MSGPUT("Estimated Probability:        " + field11(p, true, 4));
  MSGPUT("Standard dev. of Probability: " + field11(s, true, 4));
  MSGPUT("Coeff of Var. of Probability: " + field11(cov, false, 3));
  MSGPUT("Estimated Reliability index:  " + field11(beta, false, 4));
  MSGUSE(0);
  store(p, s, status);
}

}  // namespace

void FSCON(const FormResult& t, const FormResult& c, FormResult& out, int& status) {
  status = 0;
  const ScopedRealMark mark("FSCON END");
  out.p = UNDEFI;
  out.beta = UNDEFI;
  out.nsens = 0;
  out.importance = false;
  const bool system = Anptrb().CUT.MALL > 1;
  double pT1 = probabilityOf(t.p);
  const double pT2 = probabilityOf(t.beta);
  const double pC1 = probabilityOf(c.p);
  const double pC2 = probabilityOf(c.beta);
  if (system && !defined(pT1)) pT1 = 0.0;
  if (!defined(pC1) && !defined(pC2)) {
    cannotCalculate("Cannot calculate conditional probability",
                    "Probability of conditioning event has not been calculated");
    status = 1;
    return;
  }
  double q1 = UNDEFI;
  double q2 = UNDEFI;
  double beta1 = UNDEFI;
  double beta2 = UNDEFI;
  double chosen = UNDEFI;
  if (system) {
    const double denominator = defined(pC2) ? pC2 : pC1;
    if (denominator == 0.0) {
      cannotCalculate("Cannot calculate conditional probability",
                      "Probability of conditioning event is zero");
      status = 1;
      return;
    }
    q2 = defined(pT2) ? pT2 / denominator : 1.0;
    beta2 = defined(pT2) ? indexOf(q2) : UNDEFI;
    q1 = pT1 / denominator;
    beta1 = indexOf(q1);
    chosen = beta1;
  } else {
    if (!defined(pT1) && !defined(pT2)) {
      cannotCalculate("Cannot calculate conditional probability",
                      "Probability of intersection event has not been calculated");
      status = 1;
      return;
    }
    auto order = [](double pT, double pC, std::string_view title, double& q, double& beta) {
      if (!defined(pT) || !defined(pC)) return;
      if (pC == 0.0) {
        cannotCalculate(title, "Denominator is zero");
        return;
      }
      q = pT / pC;
      beta = indexOf(q);
    };
    order(pT2, pC2, "Cannot calculate conditional SORM probability", q2, beta2);
    order(pT1, pC1, "Cannot calculate conditional FORM probability", q1, beta1);
    chosen = defined(beta2) ? beta2 : beta1;
  }
  reportHeading();
  if (system) {
    const std::string label = defined(pC1) ? "FORM" : "SORM";
    MSGPUT(label + "  Lower bound on Reliability index: " + index12(beta1));
    MSGPUT(label + "  Upper bound on Reliability index: " + index12(beta2));
    MSGPUT(label + "  Lower bound on Probability:       " + probability12(q1));
    MSGPUT(label + "  Upper bound on Probability:       " + probability12(q2));
  } else {
    const bool second = GTIOPT("CALMTD") == kMethodSorm;
    if (defined(pC1)) MSGPUT("FORM  Reliability index: " + index12(beta1));
    if (second) MSGPUT("SORM  Reliability index: " + index12(beta2));
    if (defined(pC1)) MSGPUT("FORM  Probability:       " + probability12(q1));
    if (second) MSGPUT("SORM  Probability:       " + probability12(q2));
  }
  MSGUSE(0);
  out.p = beta1;
  out.beta = beta2;
  // The index derivatives of the quotient: d ln q = d ln pT - d ln pC.
  int nimp = 0;
  int pimp = 0;
  if (defined(chosen)) {
    const double factor = indexFactor(chosen);
    const int nv = GTCXNV(2, 0);
    if (t.importance && c.importance && nv > 0) {
      for (int k = 0; k < nv; ++k)
        RW(out.importanceArray + k) = factor * (RW(t.importanceArray + k) - RW(c.importanceArray + k));
      out.importance = true;
      // Room for a factor per coordinate and per importance group.
      const int room = nv + GTNIMP();
      int st = 0;
      if (!RVEC(room, pimp, "FSCON 1")) {
        status = 2;
        return;
      }
      DBTOIM(0, RWS(out.importanceArray, nv), {}, nimp, RWS(pimp, room), {}, st);
      if (st != 0) {
        status = 2;
        return;
      }
    }
    if (t.nsens > 0 && t.nsens == c.nsens) {
      out.nsens = t.nsens;
      for (int k = 0; k < t.nsens; ++k) RW(out.sens + k) = factor * (RW(t.sens + k) - RW(c.sens + k));
    }
  }
  const std::span<const double> importance = nimp > 0 ? RWS(pimp, nimp) : std::span<double>{};
  const std::span<const double> sensitivities =
      out.nsens > 0 ? RWS(out.sens, out.nsens) : std::span<double>{};
  // Type 0 marks the combined result of a conditioned event.
  if (system) {
    RSFSUN(false, Anptrb().CUT.MALL, 0, q2, beta2, q1, beta1, {}, {}, importance, sensitivities, status);
  } else {
    RSFSCT(true, false, false, 1, 0, beta1, beta2, q1, q2, UNDEFI, UNDEFI, {}, sensitivities, importance, {},
           0, status);
  }
}

void AOSCON(double pT, double sT, double pC, double sC, double& p, double& s, int& status) {
  simulationConditional(pT, sT, pC, sC, p, s, status, [](double prob, double sd, int& st) {
    // A simulation count of -1 marks the combined result.
    RSAXOS(-1, {}, {}, UNDEFI, UNDEFI, UNDEFI, prob, sd, st);
  });
}

void DPSCON(double pT, double sT, double pC, double sC, double& p, double& s, int& status) {
  simulationConditional(pT, sT, pC, sC, p, s, status, [](double prob, double sd, int& st) {
    const int counters[3] = {0, 0, 0};
    const double sums[2] = {0.0, 0.0};
    RSDPSS(prob, sd, UNDEFI, -1, counters, sums, st);
  });
}

void FSBETA(FormResult& r, int& status) {
  status = 0;
  if (defined(r.p)) r.p = -DISLPV(r.p);
  if (defined(r.beta)) r.beta = -DISLPV(r.beta);
  if (!r.importance && r.nsens <= 0) return;
  const double chosen = Anptrb().CUT.MALL < 2 && GTIOPT("CALMTD") != kMethodForm ? r.beta : r.p;
  if (!defined(chosen)) return;
  const double factor = indexFactor(chosen);
  const int nv = GTCXNV(2, 0);
  if (r.importance)
    for (int k = 0; k < nv; ++k) RW(r.importanceArray + k) *= factor;
  for (int k = 0; k < r.nsens; ++k) RW(r.sens + k) *= factor;
}

}  // namespace kestra
