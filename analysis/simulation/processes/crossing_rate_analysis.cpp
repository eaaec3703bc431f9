// The crossing-rate analysis (run keyword "CPCRORAT").
#include "analysis/simulation/processes/crossing_rate_analysis.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/form/results/single_event_run.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/reliability_results.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/simulation/processes/crossing_rate_support.hpp"
#include "analysis/simulation/processes/mean_crossing_rate.hpp"
#include "analysis/run/start_points.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/system/probability_driver.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/messages.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {

namespace {
namespace rateanalysis {

// Computes a mean crossing rate with its sensitivities and importance values by one of two routes.
// CRRTGO takes the global context when it is active and otherwise the system context, and sets
// that context's print and store flags before handing over. On the global route PSMACR finds a
// design point at each time, and MNCRRT turns it into a rate by reading the scalars and gradient
// that the search left in shared state, so the search has to come first. On the system route
// CRRATE takes the finished mean from PSMAVC. Both routes pass their results to a writer governed
// by the context flags.
constexpr int kAnalysisTopLevel = 2;

// Each flag name is the context prefix joined to a suffix, so "GB" with "ITPT" sets GBITPT. The
// values stay set after the call.
void setFlags(std::string_view prefix, std::initializer_list<std::pair<std::string_view, int>> flags) {
  for (const auto& [suffix, value] : flags) STCXFL(std::string(prefix) + std::string(suffix), value);
}

// Flags read, set for a while and put back by restore().
class SavedFlags {
 public:
  // The old value is read before the new one is written, and is kept as 1 or 0.
  SavedFlags(std::initializer_list<std::string_view> names, int value) {
    for (std::string_view n : names) {
      names_.emplace_back(n);
      values_.push_back(GTCXFL(n) ? 1 : 0);
      STCXFL(n, value);
    }
  }
  void restore() const {
    for (std::size_t i = 0; i < names_.size(); ++i) STCXFL(names_[i], values_[i]);
  }

 private:
  std::vector<std::string> names_;
  std::vector<int> values_;
};

}  // namespace rateanalysis
}  // namespace

// Returns true exactly when status is 0. The caller's spans must hold the sensitivity count and,
// with importance wanted, the variable count of the context chosen here.
bool CRRTGO(double& formRate, double& sormRate, std::span<double> importance, int& nsens,
            std::span<double> sens, bool& sensPresent, bool& important, int& status) {
  status = 0;
  const int ns = std::max(GTNSEN(), 0);
  const int plist = GTPSEN();
  // The work area is asked for the list only when there are parameters; otherwise the routes get
  // an empty span.
  const std::span<const int> list = ns > 0 ? std::span<const int>(IWS(plist, ns)) : std::span<const int>{};
  double rate = 0.0;
  important = GTIOPT("IMPFAC") > 1;
  if (CXACTV(kGlobalContext, 0)) {
    rateanalysis::setFlags("GB", {{"ITPT", 1}, {"IMPF", 1}, {"SENS", 1}, {"PRRS", 1}, {"STRS", 0}});
    PSMACR(important, ns, list, formRate, sormRate, rate, sens, importance, status);
  } else {
    STCXSL(0);
    rateanalysis::setFlags("SY", {{"ITPT", 1}, {"IMPF", 1}, {"SENS", 1}, {"PRRS", 1}, {"STRS", 1}});
    CRRATE(rateanalysis::kAnalysisTopLevel, important, ns, list, formRate, sormRate, rate, sens, importance,
           status);
  }
  // A failed run reports no sensitivities, because sens may then be unfilled or partly summed.
  nsens = status == 0 ? ns : 0;
  sensPresent = ns > 0 && status == 0;
  return status == 0;
}

void PSMACR(bool important, int nsens, std::span<const int> senslist, double& formRate, double& sormRate,
            double& rate, std::span<double> sens, std::span<double> importance, int& status) {
  status = 0;
  ScopedAreaMarks marks("PSMACR END");
  const int nv = GTCXNV(kGlobalContext, 0);
  const int ns = std::max(nsens, 0);
  int ps = 0, pi = 0;
  if (!RVEC(std::max(ns, 1), ps, "PSMACR 1") || !RVEC(std::max(nv, 1), pi, "PSMACR 2")) {
    status = 2;
    return;
  }
  // At least one element is reserved even for a zero count, and the span is then cut back to the
  // real length, so s and imp may be empty.
  const std::span<double> s = RWS(ps, std::max(ns, 1)).subspan(0, pos(ns));
  const std::span<double> imp = RWS(pi, std::max(nv, 1)).subspan(0, pos(important ? nv : 0));
  const bool invariant = PSMNTM();
  const bool hasTime = GTPROC("TIM") > 0;
  const bool hasDuration = GTPROC("DUR") > 0;
  FSSTNW(true);
  const double duration = crossingTimeQuantity("DUR", kGlobalContext, true);
  FSSTNW(true);
  const double t0 = crossingTimeQuantity("STA", kGlobalContext, true);
  double a = 0.0, b = 0.0;
  // In the time-invariant case a and b stay 0 and are not used for integration. Otherwise the
  // limits can only shrink the window: a start of 2, a duration of 10 and limits 0 and 8 give 2 to
  // 8.
  if (!invariant) {
    a = t0;
    b = t0 + duration;
    if (GTIOPT("TINTLM") == 1) {
      a = std::max(a, GTDOPT("TMILOW"));
      b = std::min(b, GTDOPT("TMIUPP"));
    }
  }
  // The time has to be in place before the search below, whose sample serves as the first point of
  // the integration.
  if (hasTime) writeCrossingTime(a);
  // The searches run with these flags lowered so that intermediate design points are not reported
  // as results; GBITPT stays on for an invariant model, where there is a single search.
  const rateanalysis::SavedFlags gb({"GBITPT"}, invariant ? 1 : 0);
  const rateanalysis::SavedFlags gbRest({"GBIMPF", "GBSENS", "GBPRRS", "GBSTRS"}, 0);
  FSSTNW(true);
  double lnpf = 0.0;
  GBSGLEV(0, senslist, lnpf, {}, important, imp, status);
  if (status > 0) return;
  double sample = 0.0;
  MNCRRT(sample, ns, senslist, s, important, imp, status);
  if (status > 0) return;
  // This first sample is already the result when the model is invariant or has no duration;
  // otherwise it is cleared below and summed again with its weight.
  std::copy(s.begin(), s.end(), sens.begin());
  if (important) std::copy(imp.begin(), imp.end(), importance.begin());
  rate = sample;
  if (!invariant && hasDuration) {
    // Two points are the least the trapezoidal rule can use, and they keep n - 1 from being zero.
    const int n = std::max(GTIOPT("TMDNIP"), 2);
    const rateanalysis::SavedFlags others(
        {"GDIMPF", "GDITPT", "GDSENS", "GDPRRS", "GDSTRS", "SYIMPF", "SYITPT", "SYSENS", "SYPRRS", "SYSTRS"},
        0);
    rate = 0.0;
    std::fill_n(sens.begin(), pos(ns), 0.0);
    if (important) std::fill_n(importance.begin(), pos(nv), 0.0);
    // An empty or reversed window gives h = 0, which skips the loop and leaves the rate and its
    // derivatives at zero.
    const double h = b > a ? (b - a) / (n - 1) : 0.0;
    for (int k = 1; k <= n && h > 0.0; ++k) {
      // Trapezoidal weights: from 0 to 10 with n = 5, h is 2.5 and the weights 1.25, 2.5, 2.5,
      // 2.5, 1.25 add up to 10. The point k = 1 reuses the sample taken at a.
      const double w = (k == 1 || k == n) ? h / 2.0 : h;
      if (k > 1) {
        writeCrossingTime(a + (k - 1) * h);
        FSSTNW(true);
        STCXSL(0);
        // The search must be repeated at each new time before MNCRRT, which would otherwise
        // combine the new time with the old design point. MNCRRT refills imp itself, so no
        // importance is asked for here.
        GBSGLEV(0, senslist, lnpf, {}, false, {}, status);
        if (status > 0) return;
        MNCRRT(sample, ns, senslist, s, important, imp, status);
        if (status > 0) return;
      }
      rate += w * sample;
      for (int i = 0; i < ns; ++i) sens[pos(i)] += w * s[pos(i)];
      if (important)
        for (int i = 0; i < nv; ++i) importance[pos(i)] += w * imp[pos(i)];
    }
    // The divisor is the full duration, not b - a, so time cut off by the limits counts as zero
    // rate. A constant rate of 0.5 over 2 to 8 with duration 10 gives 3 / 10 = 0.3.
    if (duration > 0.0) {
      rate /= duration;
      for (int i = 0; i < ns; ++i) sens[pos(i)] /= duration;
      if (important)
        for (int i = 0; i < nv; ++i) importance[pos(i)] /= duration;
    }
    others.restore();
  }
  // The flags must be back before the lines below read GBIMPF, GBSENS, GBPRRS and GBITPT, or the
  // final result would be neither printed nor passed on in full.
  gb.restore();
  gbRest.restore();
  formRate = rate;
  sormRate = UNDEFI;
  int nimp = 0;
  std::vector<double> factors(pos(nv + GTNIMP() + 1), 0.0);
  if (GTCXFL("GBIMPF") && important) {
    DBTOIM(0, importance.subspan(0, pos(nv)), {}, nimp, factors, {}, status);
    if (status > 0) return;
  }
  const int nsOut = GTCXFL("GBSENS") ? ns : 0;
  CRTAAP(GTCXFL("GBPRRS"), GTCXFL("GBITPT"), formRate, sormRate, nsOut, sens, nimp, factors, status);
}

// Needs the design-point results of a GBSGLEV call at the current time, since beta, s and the
// gradient are read from shared state.
void MNCRRT(double& rate, int nsens, std::span<const int> senslist, std::span<double> sens, bool important,
            std::span<double> importance, int& status) {
  status = 0;
  const int ns = std::max(nsens, 0);
  // The linked parameters: input value q of the parameter-link variable that
  // carries sensitivity parameter m.
  std::vector<int> inputs;
  std::vector<int> positions;
  const int link = GTPGD2();
  if (link > 0 && ns > 0) {
    for (int q = 1; q <= GTVNIN(link); ++q) {
      // GTLSTP gives a 1-based place in senslist, with 0 for a parameter that is not in it. The
      // two vectors stay parallel: entry j pairs a link input with its place in sens.
      const int m = GTLSTP(GTVPSN(link, q), ns, senslist);
      if (m != 0) {
        inputs.push_back(q);
        positions.push_back(m);
      }
    }
  }
  const int nl = static_cast<int>(inputs.size());
  const int nvs = GTCXNV(kSystemContext, 0);
  std::vector<double> dlnp(pos(std::max(nl, 1)), 0.0), drate(pos(std::max(nl, 1)), 0.0);
  std::vector<double> implnp(pos(important ? std::max(nvs, 1) : 1), 0.0), imprate(implnp.size(), 0.0);
  const CUTTAB& c = Anptrb().CUT;
  const auto ints = [](int p, int n) {
    return n > 0 ? std::span<const int>(IWS(p, n)) : std::span<const int>{};
  };
  double lnps = 0.0, nus = 0.0;
  PSMGO(true, rateanalysis::kAnalysisTopLevel, true, true, c.MALL, c.KALL, c.IDMKMD, ints(c.PKMD, c.IDMKMD),
        ints(c.PKMDST, c.MALL), ints(c.PLENSB, c.MALL), ints(c.PKMDT, c.IDMKMD), important, nl, inputs, lnps,
        nus, dlnp, drate, implnp, imprate, status);
  if (status > 0) return;
  std::vector<double> dpf(pos(std::max(ns, 1)), 0.0);
  if (ns > 0) {
    GBSENPF(ns, senslist, dpf, status);
    if (status > 0) {
      // Exhausted work space keeps its own code; other failures here are reported as 1.
      if (status != RUN_NO_SPACE) status = 1;
      return;
    }
  }
  const double s = GBGTSCL5();
  const double beta = GBGTSCL9();
  const double betas = -DISLPV(lnps);
  // The exponent is -(beta² - betas²) / 2 in factored form, which loses less precision when the
  // two are close. With beta = 3, betas = 2, nus = 0.5 and s = 2 it is exp(-2.5) · 0.25, about
  // 0.0205.
  rate = std::exp(-0.5 * (beta - betas) * (beta + betas)) * nus / s;
  if (ns > 0) {
    for (int i = 0; i < ns; ++i) sens[pos(i)] = -beta * dpf[pos(i)];
    // Added to the term already there, because several link inputs may carry the same parameter.
    // The relative change of nus is left out when nus is zero, where it would divide by zero.
    for (int j = 0; j < nl; ++j)
      sens[pos(positions[pos(j)] - 1)] += betas * dlnp[pos(j)] + (nus != 0.0 ? drate[pos(j)] / nus : 0.0);
  }
  if (important) {
    const int nv = GTCXNV(kGlobalContext, 0);
    const std::span<const double> gradient = RWS(GBGTVEC4(), nv);
    for (int i = 0; i < nv; ++i) importance[pos(i)] = -beta * gradient[pos(i)];
  }
}

void CRRATE(int mode, bool important, int nsens, std::span<const int> senslist, double& formRate,
            double& sormRate, double& rate, std::span<double> sens, std::span<double> importance,
            int& status) {
  status = 0;
  const int ns = std::max(nsens, 0);
  const int nv = GTCXNV(kSystemContext, 0);
  std::vector<double> dlnp(pos(std::max(ns, 1)), 0.0), drate(pos(std::max(ns, 1)), 0.0);
  std::vector<double> implnp(pos(std::max(nv, 1)), 0.0), imprate(pos(std::max(nv, 1)), 0.0);
  int m = mode;
  double lnp = UNDEFI;
  PSMAVC(m, false, lnp, rate, ns, senslist, dlnp, drate, important, nv, implnp, imprate, status);
  if (status > 0) return;
  std::copy_n(drate.begin(), pos(ns), sens.begin());
  if (important) std::copy_n(imprate.begin(), pos(nv), importance.begin());
  // Exactly one of the two outputs receives the rate; the other is marked undefined.
  if (GTIOPT("SORMMT") == 0) {
    formRate = rate;
    sormRate = UNDEFI;
  } else {
    formRate = UNDEFI;
    sormRate = rate;
  }
  int nimp = 0;
  std::vector<double> factors(pos(nv + GTNIMP() + 1), 0.0);
  if (GTCXFL("SYIMPF") && important) {
    DBTOIM(0, std::span<const double>(imprate).subspan(0, pos(nv)), {}, nimp, factors, {}, status);
    if (status > 0) return;
  }
  const int nsOut = GTCXFL("SYSENS") ? ns : 0;
  // The writer gets the same derivatives that were copied to sens, but a count of 0 when SYSENS is
  // off, so the caller still has them when they are not reported.
  CRRSRT(GTCXFL("SYPRRS"), GTCXFL("SYITPT"), 1, formRate, sormRate, nsOut, std::span<const double>(drate),
         nimp, factors, status);
}

void CRTAAP(bool print, bool store, double formRate, double& sormRate, int nsens,
            std::span<const double> sens, int nimp, std::span<const double> factors, int& status) {
  status = 0;
  const bool sorm = GTIOPT("SORMMT") > 0;
  if (print) {
    // A second-order label needs both the option and a defined value. PSMACR passes UNDEFI, so its
    // line reads FORM even with SORMMT above 0.
    if (!sorm) sormRate = UNDEFI;
    // The line names the method whose rate was computed.
    const bool second = sorm && !ISUNDF(sormRate);
    MSGPUT(std::string(second ? "SORM" : "FORM") +
           "  Average Crossing rate: " + crossingRateText(second ? sormRate : formRate));
    MSGUSE(0);
  }
  // Called whether or not storing is wanted, with the choice passed as a flag; negative counts are
  // treated as empty lists.
  RSCRUN(1, store, formRate, sormRate, sens.subspan(0, pos(std::max(nsens, 0))),
         factors.subspan(0, pos(std::max(nimp, 0))), status);
}

}  // namespace kestra
