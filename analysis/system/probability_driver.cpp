// The entry of the first- and second-order reliability methods.
#include "analysis/system/probability_driver.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/form/results/single_event_run.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/run/start_points.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/run/run_drivers.hpp"
#include "base/messages/messages.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {

namespace {

// With this form FSRSCV changes nothing, so values and derivatives stay in terms of ln P.
constexpr int kLogProbability = 2;
constexpr int kTopLevel = 2;
constexpr int kLinkedValues = 1;
constexpr int kDistributionKind = 2;

// Only the status is set; the caller's result arguments keep whatever they held before the call.
void routeMissing(std::string_view name, int& status) {
  MSGPUT("The system reliability routine");
  MSGADDTXT(1, name);
  MSGADDTXT(1, "is not available in this version.");
  MSGUSE(2);
  status = 1;
}

SystemRoutes systemDefaultRoutes() {
  SystemRoutes r;
  r.FSGO = [](bool, bool, bool, bool, int, std::span<const int>, double&, std::span<double>,
              std::span<double>, double&, double&, int& status) { routeMissing("FSGO", status); };
  r.CRPROB = [](int, int, bool, int, std::span<const int>, double&, double&, double&, std::span<double>,
                std::span<double>, int& status) { routeMissing("CRPROB", status); };
  return r;
}

// Neither member is ever empty: both start as the reporting defaults and setSystemRoutes skips
// empty ones. Callers can therefore invoke a route without testing it, where an empty
// std::function would throw.
struct SystemRouteTable {
  SystemRoutes routes = systemDefaultRoutes();
};
SystemRouteTable g_routes;

// FSRINI: the one-shot re-initialisation flag of the system route.
struct FSRINI {
  bool reinitialise = false;
};
FSRINI g_fsrini;

// Joins the prefix to each suffix, so "GB" sets GBITPT, GBIMPF and so on to 1.
void switchOn(std::string_view prefix) {
  for (std::string_view flag : {"ITPT", "IMPF", "SENS", "PRRS", "STRS"}) {
    std::string name(prefix);
    name += flag;
    STCXFL(name, 1);
  }
}

}  // namespace

void setSystemRoutes(SystemRoutes routes) {
  if (routes.FSGO) g_routes.routes.FSGO = std::move(routes.FSGO);
  if (routes.CRPROB) g_routes.routes.CRPROB = std::move(routes.CRPROB);
}

void SystemRoutesReset() { g_routes.routes = systemDefaultRoutes(); }

const SystemRoutes& systemRoutes() { return g_routes.routes; }

void FSSTNW(bool value) { g_fsrini.reinitialise = value; }
bool FSGTNW() { return g_fsrini.reinitialise; }

// PARNSN is the index of a word in the integer work area, and the word after it holds the list's
// position; 0 means there is no list.
int GTPSEN() {
  const int p = Anptrb().PARNSN;
  return p > 0 ? IW(p + 1) : 0;
}

// Collects the sensitivity list and output vectors, then runs either the global route (GBSGLEV) or
// the system route. Vectors that are not wanted are passed as empty spans, so their work-area
// positions are not used.
void FSPRGO(double& first, double& second, int importanceArray, int& nsens, int sensArray, bool& computed,
            bool& importance, int& status) {
  status = 0;
  const int ns = std::max(GTNSEN(), 0);
  const int plist = GTPSEN();
  const std::span<const int> list = ns > 0 ? std::span<const int>(IWS(plist, ns)) : std::span<const int>{};
  // Must precede the system route: FSSYPR reads this flag and clears it.
  FSSTNW(true);
  importance = GTIOPT("IMPFAC") > 1;
  const bool global = CXACTV(ANCTX::GLOBAL, 0);
  const int nv = GTCXNV(global ? ANCTX::GLOBAL : ANCTX::SYSTEM, 0);
  const std::span<double> imp = importance && nv > 0 ? RWS(importanceArray, nv) : std::span<double>{};
  const std::span<double> sens = ns > 0 ? RWS(sensArray, ns) : std::span<double>{};
  second = UNDEFI;
  if (global) {
    switchOn("GB");
    first = UNDEFI;
    GBSGLEV(ns, list, first, sens, importance, imp, status);
    if (status <= 0) {
      nsens = ns;
      // GBSGLEV returns one result in first; for SORM it is moved to second, and first is marked
      // as not computed.
      if (GTIOPT("CALMTD") == kMethodSorm) {
        second = first;
        first = UNDEFI;
      }
    }
  } else {
    switchOn("SY");
    // Receives the selected value, which is not needed here because both results come back through
    // first and second.
    double scratch = 0.0;
    if (GTPRCS("CPR")) {
      systemRoutes().CRPROB(kLogProbability, kTopLevel, importance, ns, list, scratch, first, second, sens,
                            imp, status);
    } else {
      FSSYPR(kLogProbability, kTopLevel, importance, ns, list, scratch, first, second, sens, imp, status);
    }
    nsens = status != 0 ? 0 : ns;
  }
  computed = ns > 0 && status == 0;
}

// Decides on re-initialisation, runs FSGO and converts its log-probability result. In mode 1 under
// an active global context with a variable at hand, FSPSUP replaces the initial "changed" with the
// outcome of its comparison; otherwise any mode above 0 re-initialises.
void FSSYPR(int form, int mode, bool importance, int nsens, std::span<const int> senslist, double& value,
            double& first, double& second, std::span<double> sens, std::span<double> importanceVector,
            int& status) {
  status = 0;
  bool changed = mode > 0;
  if (mode == kLinkedValues && CXACTV(ANCTX::GLOBAL, 0)) {
    const int var = GTPGD2();
    if (var > 0) {
      const int nin = GTVNIN(var);
      FSPSUP(ANCTX::SYSTEM, 0, nin > 0 ? RWS(GTVPUP(var), nin) : std::span<double>{}, changed, status);
      if (status > 0) return;
    }
  }
  const bool reinit = FSGTNW() || changed;
  // Cleared only after reinit has taken its value, so the request serves one run. A failure in
  // FSPSUP returns earlier and leaves it set for the next call.
  if (FSGTNW()) FSSTNW(false);
  if (reinit) STCXSL(0);
  systemRoutes().FSGO(false, reinit, true, importance, nsens, senslist, value, sens, importanceVector, first,
                      second, status);
  if (status > 0) return;
  if (form > 0) FSRSCV(form, value, nsens, sens, importance, GTCXNV(ANCTX::SYSTEM, 0), importanceVector);
}

// Applies the chain rule: each derivative of ln P is multiplied by d(result)/d(ln P). For form 1
// that factor is P itself: ln P = -2.3026 gives 0.1, and a derivative of 3 becomes 0.3. For form
// 3, P = 0.5 gives index 0 and factor -0.5/0.3989 = -1.2533.
void FSRSCV(int form, double& value, int nsens, std::span<double> sens, bool importance, int n,
            std::span<double> imp) {
  double factor = 1.0;
  if (form == 3) {
    const double x = YLNPIN(value, 2);
    value = -x;
    if (!importance && nsens <= 0) return;
    // d beta / d ln P = -PHI(-beta) / phi(beta).
    factor = -1.0 / DISMLR(x);
  } else if (form == 1) {
    value = YEXPSF(value);
    // Relies on value already being P, not ln P.
    factor = value;
  } else {
    return;
  }
  for (int i = 0; i < nsens; ++i) sens[static_cast<std::size_t>(i)] *= factor;
  if (importance)
    for (int i = 0; i < n; ++i) imp[static_cast<std::size_t>(i)] *= factor;
}

// Walks the context's variables, overwrites linked inputs that differ, and then refreshes the
// parameters of each changed random variable. After a failure the variables already visited keep
// their new inputs, and changed stays true.
void FSPSUP(int c, int n, std::span<const double> values, bool& changed, int& status) {
  changed = false;
  status = 0;
  int first = 0;
  int last = 0;
  int count = 0;
  GTCXVR(c, n, first, last, count);
  for (int var = first; var <= last && count > 0; ++var) {
    const int nin = GTVNIN(var);
    if (nin < 1) continue;
    bool varChanged = false;
    bool refers = false;
    for (int q = 1; q <= nin; ++q) {
      const int g = GTVPSN(var, q);
      if (g != 0) {
        // A link beyond the values handed over is no link to follow.
        if (g < 1 || static_cast<std::size_t>(g) > values.size()) continue;
        // Links count from 1, so link 3 reads values[2].
        const double x = values[static_cast<std::size_t>(g - 1)];
        // The comparison is exact, so even a last-digit difference counts as a change and leads to
        // re-initialisation.
        if (GTVINV(var, q) != x) {
          STVINV(var, q, x);
          varChanged = true;
        }
      } else {
        int rvar = 0;
        int rcoord = 0;
        // An unlinked input that refers to another variable stops the recomputation below for this
        // variable, though its change is still reported.
        if (GTVPRF(var, q, rvar, rcoord)) refers = true;
      }
    }
    changed = changed || varChanged;
    if (!varChanged || refers || GTVTYP(var) != kDistributionKind) continue;
    int st = 0;
    // A positive reference and the joint distribution each have their own recomputation; any other
    // reference needs none and leaves st at 0.
    const int dist = GTVREF(var);
    if (dist > 0) {
      st = recomputeDistribution(var);
    } else if (dist == kJointDistribution) {
      VAPARU(var, "ALL", 0, nin, RWS(GTVPUP(var), nin), st);
    }
    if (st > 0) {
      // Exhausted work space keeps its own code; every other positive status is reported as a
      // failed evaluation.
      status = st == RUN_NO_SPACE ? RUN_NO_SPACE : RUN_FAILED;
      return;
    }
  }
}

}  // namespace kestra
