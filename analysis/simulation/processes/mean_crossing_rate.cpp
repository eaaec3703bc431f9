// The crossing rate of a system event over time.
#include "analysis/simulation/processes/mean_crossing_rate.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "work_areas/error_tracer.hpp"
#include "analysis/setup/events/event_variables.hpp"
#include "analysis/setup/variables/parameter_setup.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/reliability_results.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "analysis/simulation/processes/crossing_rate_sensitivity.hpp"
#include "analysis/simulation/processes/crossing_rate_support.hpp"
#include "analysis/simulation/processes/parallel_crossing_rate.hpp"
#include "analysis/run/start_points.hpp"
#include "analysis/system/first_order/cut_set_store.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/system/probability_driver.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "analysis/system/system_run.hpp"
#include "analysis/setup/methods/time_derivatives.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {
namespace meanrate {

constexpr int kGlobal = 1;
// As a MODE, this value makes PSMGO linearise anew whatever the other conditions say.
constexpr int kMeanRateTopLevel = 2;

// PSMGO's last results, given back when a call re-linearises nothing.
struct PSMGOSV {
  double lnp = UNDEFI;
  double rate = UNDEFI;
};
// Shared by successive PSMGO calls. The log-probability is replaced only by a new linearisation
// that asks for it, so the later points of a time integration change the rate here but not the
// log-probability.
PSMGOSV g_psmgosv;

// A context flag switched for a scope and given back on every exit.
class SwitchedFlag {
 public:
  // The old value is read before the new one is set. The name is kept as an own string because the
  // destructor needs it after the caller's view may have ended.
  SwitchedFlag(std::string_view name, int value) : name_(name), saved_(GTCXFL(name) ? 1 : 0) {
    STCXFL(name_, value);
  }
  ~SwitchedFlag() { STCXFL(name_, saved_); }
  // Not copyable, since a second object would restore the flag a second time, possibly after
  // someone else had changed it.
  SwitchedFlag(const SwitchedFlag&) = delete;
  SwitchedFlag& operator=(const SwitchedFlag&) = delete;

 private:
  std::string name_;
  int saved_;
};

// The work area is addressed only for a positive length; otherwise the caller gets an empty span.
std::span<double> realsOrEmpty(int p, int n) { return n > 0 ? RWS(p, n) : std::span<double>{}; }

}  // namespace meanrate
}  // namespace

void PSMAVC(int& mode, bool probs, double& lnp, double& rate, int nsens, std::span<const int> senslist,
            std::span<double> dlnp, std::span<double> drate, bool importance, int nv,
            std::span<double> implnp, std::span<double> imprate, int& status) {
  status = 0;
  rate = 0.0;
  ScopedAreaMarks marks("PSMAVC END");
  // The two print flags are off until this routine returns, so the evaluations at the single time
  // points print nothing through them.
  const meanrate::SwitchedFlag syprrs("SYPRRS", 0);
  const meanrate::SwitchedFlag gdprrs("GDPRRS", 0);
  const int ns = std::max(nsens, 0);
  const int ni = importance ? std::max(nv, 0) : 0;
  int pd = 0, pi = 0;
  if (!RVEC(std::max(ns, 1), pd, "PSMAVC 1") || !RVEC(std::max(ni, 1), pi, "PSMAVC 2")) {
    status = 2;
    return;
  }
  // At least one element is allocated, but the views are cut to the true counts, so the
  // whole-range copies below never write a surplus element to the caller's arrays.
  const std::span<double> dstep = RWS(pd, std::max(ns, 1)).subspan(0, pos(ns));
  const std::span<double> istep = RWS(pi, std::max(ni, 1)).subspan(0, pos(ni));
  const bool invariant = PSMNTM();
  const bool hasTime = GTPROC("TIM") > 0;
  const bool hasDuration = GTPROC("DUR") > 0;
  const bool nested = CXACTV(meanrate::kGlobal, 0);
  // In a nested analysis the global event's walk has evaluated them already.
  const double duration = crossingTimeQuantity("DUR", nested ? kGlobalContext : kSystemContext, !nested);
  const double t0 = crossingTimeQuantity("STA", nested ? kGlobalContext : kSystemContext, !nested);
  // The start time must be in the model before the first PSMGO call, which linearises at whatever
  // time the model holds.
  if (hasTime) writeCrossingTime(t0);
  double a = 0.0, b = 0.0;
  // Tells whether the first integration point is the start time itself, so that the evaluation
  // made there for the log-probability can serve as the first sample too.
  bool rateAtStart = true;
  if (!invariant) {
    a = t0;
    b = t0 + duration;
    // With t0 = 0, T = 10 and limits 2 and 8, the interval becomes 2 to 8. The integration then no
    // longer begins at t0, and the rate there is not asked for.
    if (GTIOPT("TINTLM") == 1) {
      a = std::max(t0, GTDOPT("TMILOW"));
      b = std::min(t0 + duration, GTDOPT("TMIUPP"));
      rateAtStart = a <= t0;
    }
  }
  const CUTTAB& c = Anptrb().CUT;
  const auto ints = [](int p, int n) {
    return n > 0 ? std::span<const int>(IWS(p, n)) : std::span<const int>{};
  };
  const std::span<const int> pkmd = ints(c.PKMD, c.IDMKMD), pkmdst = ints(c.PKMDST, c.MALL),
                             plensb = ints(c.PLENSB, c.MALL), pkmdt = ints(c.PKMDT, c.IDMKMD);
  double first = 0.0;
  // The call at t0 is needed even when the rate there is not, because the log-probability belongs
  // to the start time.
  PSMGO(true, mode, probs, rateAtStart, c.MALL, c.KALL, c.IDMKMD, pkmd, pkmdst, plensb, pkmdt, importance, ns,
        senslist, lnp, first, dlnp, dstep, implnp, istep, status);
  if (status > 0) return;
  // A model without time variable always takes this branch, since the clipping that can clear the
  // flag is skipped for it.
  if (rateAtStart) {
    rate = first;
    std::copy(dstep.begin(), dstep.end(), drate.begin());
    std::copy(istep.begin(), istep.end(), imprate.begin());
  } else {
    std::fill_n(drate.begin(), pos(ns), 0.0);
    std::fill_n(imprate.begin(), pos(ni), 0.0);
  }
  // The rate at the start time stands as the mean. The negated comparison also stops a duration
  // that is not a number.
  if (invariant || !hasDuration || !(duration > 0.0)) return;
  // Every later point has a new time, so PSMGO must not give back its saved values. The caller
  // sees the changed mode as well.
  mode = meanrate::kMeanRateTopLevel;
  // The trapezoid needs both ends of the interval: fewer points than two
  // would divide by zero in the step or drop the integral.
  const int n = std::max(GTIOPT("TMDNIP"), 2);
  // These flags are off while the time points are evaluated and get their old values back after
  // the last one. PSMGO reads SYSTRS, for example, to decide whether to store the rates of the cut
  // sets.
  const std::vector<std::string> saved = {"GDIMPF", "GDITPT", "GDSENS", "GDSTRS",
                                          "SYIMPF", "SYITPT", "SYSENS", "SYSTRS"};
  std::vector<int> values;
  for (const std::string& name : saved) {
    values.push_back(GTCXFL(name) ? 1 : 0);
    STCXFL(name, 0);
  }
  // Kept as the sample of the first point. DSTEP and ISTEP still hold the derivatives from the
  // same evaluation, so that point needs no second one.
  const double first0 = rate;
  rate = 0.0;
  std::fill_n(drate.begin(), pos(ns), 0.0);
  std::fill_n(imprate.begin(), pos(ni), 0.0);
  // An interval clipped to nothing has no integral.
  const double h = b > a ? (b - a) / (n - 1) : 0.0;
  // With the interval 2 to 8 and 4 points, h = 2, the times are 2, 4, 6 and 8 and the weights 1,
  // 2, 2 and 1, which add up to the length 6.
  for (int k = 1; k <= n && h > 0.0; ++k) {
    const double t = a + (k - 1) * h;
    const double w = (k == 1 || k == n) ? h / 2.0 : h;
    double sample = first0;
    if (k > 1 || !rateAtStart) {
      writeCrossingTime(t);
      STCXSL(0);
      double ignored = 0.0;
      // No probability is asked for, so LNP keeps its value from the start time and the empty
      // spans stand in for its derivatives.
      PSMGO(false, mode, false, true, c.MALL, c.KALL, c.IDMKMD, pkmd, pkmdst, plensb, pkmdt, importance, ns,
            senslist, ignored, sample, {}, dstep, {}, istep, status);
      if (status > 0) return;
    }
    rate += w * sample;
    for (int i = 0; i < ns; ++i) drate[pos(i)] += w * dstep[pos(i)];
    for (int i = 0; i < ni; ++i) imprate[pos(i)] += w * istep[pos(i)];
  }
  // The divisor is the full duration, not the clipped length. A constant rate r over 2 to 8 with T
  // = 10 gives 0.6 r, and CRPROB's product with T restores the integral 6 r.
  rate /= duration;
  for (int i = 0; i < ns; ++i) drate[pos(i)] /= duration;
  for (int i = 0; i < ni; ++i) imprate[pos(i)] /= duration;
  for (std::size_t i = 0; i < saved.size(); ++i) STCXFL(saved[i], values[i]);
}

void PSMGO(bool zero, int mode, bool probs, bool rateWanted, int mall, int kall, int idmkmd,
           std::span<const int> pkmd, std::span<const int> pkmdst, std::span<const int> plensb,
           std::span<const int> pkmdt, bool importance, int nsens, std::span<const int> senslist, double& lnp,
           double& rate, std::span<double> dlnp, std::span<double> drate, std::span<double> implnp,
           std::span<double> imprate, int& status) {
  status = 0;
  ScopedAreaMarks marks("PSMGO END");
  const int nv = GTCXNV(ANCTX::SYSTEM, 0);
  const int ns = std::max(nsens, 0);
  // MODE 0 reaches a new linearisation only through the one-shot flag; the checks below apply to a
  // positive mode.
  bool reinit = FSGTNW() || mode == meanrate::kMeanRateTopLevel;
  if (!reinit && mode > 0) {
    if (!CXACTV(meanrate::kGlobal, 0)) {
      reinit = true;
    } else {
      const int link = GTPGD2();
      const int nin = link > 0 ? GTVNIN(link) : 0;
      bool changed = false;
      // In a nested analysis the input values of the linked variable decide: the results of the
      // last call are reused as long as FSPSUP reports no change in them.
      FSPSUP(ANCTX::SYSTEM, 0, meanrate::realsOrEmpty(GTVPUP(link), nin), changed, status);
      if (status > 0) return;
      reinit = changed;
    }
  }
  // The flag is cleared before the evaluation, so it is used up even when FSGO fails.
  if (FSGTNW()) FSSTNW(false);
  if (reinit) STCXSL(0);
  double first = UNDEFI, second = UNDEFI;
  double selected = lnp;
  // Called also when nothing is linearised anew, because the derivatives of the log-probability
  // may still be wanted. Without PROBS the parameter count is 0 and importance is off, so the
  // derivative spans may be empty.
  FSGO(zero, reinit, probs, mall, kall, idmkmd, pkmd, pkmdst, plensb, pkmdt, importance && probs,
       probs ? ns : 0, senslist, selected, dlnp, implnp, first, second, status);
  if (status > 0) {
    lnp = UNDEFI;
    rate = UNDEFI;
    // Exhausted work space and an interruption keep their own status; every other failure becomes
    // 1.
    if (status != RUN_NO_SPACE && status != RUN_INTERRUPTED) status = 1;
    return;
  }
  status = 0;
  std::vector<double> rates(pos(std::max(mall, 0)), 0.0);
  if (!reinit) {
    // Nothing linearised anew: the values of the last call stand, but the
    // sensitivities below are still asked for (a nested analysis asks for
    // them in a second call at the same point).
    if (probs) lnp = meanrate::g_psmgosv.lnp;
    if (rateWanted) rate = meanrate::g_psmgosv.rate;
  } else {
    if (probs) {
      lnp = selected;
      meanrate::g_psmgosv.lnp = selected;
    }
    rate = 0.0;
  }
  if (!rateWanted) return;
  // The rates of the cut sets are added without a term for joint crossings: 0.01 and 0.02 give
  // 0.03.
  for (int k = 1; k <= mall && reinit; ++k) {
    PSMRGO(k, rates[pos(k - 1)], status);
    if (status > 0) {
      lnp = UNDEFI;
      rate = UNDEFI;
      return;
    }
    rate += rates[pos(k - 1)];
  }
  // Saved only after all cut sets have succeeded, so a failed sum never replaces the last good
  // rate.
  if (reinit) meanrate::g_psmgosv.rate = rate;
  // The column stride is at least 1, and PSMCSN must use the same stride when it fills the block.
  const int nsb = std::max(ns, 1);
  // The zero fill matters: PSMCSN skips some cut sets and leaves their columns as they are, so
  // these add nothing to the sums below.
  std::vector<double> sensBlock(pos(nsb * std::max(mall, 1)), 0.0);
  std::vector<double> impBlock(pos(std::max(nv, 1) * std::max(mall, 1)), 0.0);
  if (ns != 0 || importance) {
    PSMCSN(mall, idmkmd, pkmd, pkmdst, plensb, pkmdt, importance, ns, senslist, impBlock, sensBlock, status);
    if (status > 0) return;
    if (importance) {
      std::fill_n(imprate.begin(), pos(nv), 0.0);
      for (int k = 0; k < mall; ++k)
        for (int i = 0; i < nv; ++i) imprate[pos(i)] += impBlock[pos(k * nv + i)];
    }
    if (ns > 0) {
      std::fill_n(drate.begin(), pos(ns), 0.0);
      for (int k = 0; k < mall; ++k)
        for (int i = 0; i < ns; ++i) drate[pos(i)] += sensBlock[pos(k * nsb + i)];
    }
  }
  // The per-cut-set rates exist only when the cut sets were linearised
  // anew; their results were stored then.
  if (mall <= 1 || !reinit) return;
  const bool store = GTCXFL("SYSTRS");
  const int nsOut = GTCXFL("SYSENS") ? ns : 0;
  const bool impOut = GTCXFL("SYIMPF") && importance;
  std::vector<double> factors(pos(nv + GTNIMP() + 1), 0.0);
  for (int k = 1; k <= mall; ++k) {
    int nimp = 0;
    // The cut set's column of coordinate derivatives is turned into importance factors; without
    // importance output the count stays 0.
    if (impOut) {
      DBTOIM(0, std::span<const double>(impBlock).subspan(pos((k - 1) * nv), pos(nv)), {}, nimp, factors, {},
             status);
      if (status > 0) return;
    }
    // A copy, because CRRSRT takes this argument by reference and may overwrite it.
    double rates2 = rates[pos(k - 1)];
    CRRSRT(false, store, k, rates[pos(k - 1)], rates2, nsOut,
           std::span<const double>(sensBlock).subspan(pos((k - 1) * nsb), pos(nsOut)), nimp, factors, status);
    if (status > 0) return;
  }
}

void PSMRGO(int k, double& rate, int& status) {
  rate = 0.0;
  status = 0;
  // The number of linearised constraints sizes all views and work arrays below. With none, the
  // rate stays 0 and nothing is allocated.
  const int m = GTKEAC(k);
  const int nv = GTCXNV(ANCTX::SYSTEM, 0);
  if (m < 1) return;
  // These views read the stored linearisation of the cut set: NV values per constraint for the
  // points and normals, one per constraint for the norms and indices.
  const std::span<const double> points = RWS(GPCNUL(k, 0), nv * m);
  const std::span<const double> norms = RWS(GPCNGN(k, 0), m);
  const std::span<const double> indices = RWS(GPCNBL(k, 0), m);
  const std::span<const double> normals = RWS(GPCNAL(k, 0), nv * m);
  ScopedAreaMarks marks("PSMRGO END");
  int pn = 0, pb = 0, pa = 0;
  if (!RVEC(m, pn, "PSMRGO 1") || !RVEC(m, pb, "PSMRGO 2") || !RVEC(std::max(nv * m, 1), pa, "PSMRGO 3")) {
    status = 2;
    return;
  }
  const std::span<double> dn = RWS(pn, m), db = RWS(pb, m), da = RWS(pa, std::max(nv * m, 1));
  // The crossing rate needs how the linearisation moves with time. CDTLNA fills the derivatives of
  // the norms, indices and normals, and PSMCRA combines them with the stored values.
  CDTLNA(k, m, nv, points, dn, db, da, status);
  if (status > 0) return;
  PSMCRA(m, nv, norms, indices, normals, dn, db, da, rate, status);
}

void CRRSRT(bool print, bool store, int cut, double ratef, double& rates, int nsens,
            std::span<const double> sens, int nimp, std::span<const double> imp, int& status) {
  status = 0;
  const int sorm = GTIOPT("SORMMT");
  if (print) {
    if (sorm <= 0) rates = UNDEFI;
    const double r = sorm > 0 ? rates : ratef;
    MSGPUT(std::string(sorm > 0 ? "SORM" : "FORM") + "  Crossing rate: " + crossingRateText(r));
    MSGUSE(0);
  }
  const int ns = std::max(nsens, 0);
  std::vector<int> active(pos(ns), 0);
  const int mall = Anptrb().CUT.MALL;
  if (ns > 0) {
    if (mall == 1 || cut == 0) {
      for (int i = 0; i < ns; ++i) active[pos(i)] = i + 1;
    } else if (cut > 0) {
      ACTSNS(cut, ns, active, status);
      if (status > 0) return;
    }
  }
  // The caller's array may be longer than the factors it holds, so only the first NIMP are passed
  // on.
  const std::span<const double> factors = imp.subspan(0, pos(std::max(nimp, 0)));
  if (mall <= 1) {
    RSCRCT(store, cut, ratef, rates, active, sens.subspan(0, pos(ns)), factors, status);
  } else {
    RSCRUN(2, store, ratef, rates, sens.subspan(0, pos(ns)), factors, status);
  }
}

void PSMCSN(int mall, int idmkmd, std::span<const int> pkmd, std::span<const int> pkmdst,
            std::span<const int> plensb, std::span<const int> pkmdt, bool importance, int nsens,
            std::span<const int> senslist, std::span<double> improws, std::span<double> sensrows,
            int& status) {
  (void)idmkmd;
  status = 0;
  const int nv = GTCXNV(ANCTX::SYSTEM, 0);
  const bool printing = GTCXFL("SYPRRS");
  if (importance && printing) {
    MSGPUT("Calculating crossing rate importance factors");
    MSGUSE(0);
  }
  if (!importance && nsens == 0) return;
  if (nsens > 0 && printing) {
    MSGPUT("Calculating");
    MSGADDINT(1, nsens);
    MSGADDTXT(1, "crossing rate parametric sensitivity values");
    MSGUSE(0);
  }
  if (ERRTRC("PSMCSN 1")) {
    status = 1;
    return;
  }
  ScopedAreaMarks marks("PSMCSN END");
  int pu = 0, ps = 0;
  if (!RVEC(std::max(nv, 1), pu, "PSMCSN 2") || !RVEC(std::max(nsens, 1), ps, "PSMCSN 3")) {
    status = 1;
    return;
  }
  // Buffers for one cut set, filled by PSMSNS and copied to the cut set's column in each pass.
  const std::span<double> u = RWS(pu, std::max(nv, 1));
  const std::span<double> s = RWS(ps, std::max(nsens, 1));
  const int method = GTIOPT("FSSESM") == 3 ? 1 : 2;
  const int nsb = std::max(nsens, 1);
  for (int k = 1; k <= mall; ++k) {
    // The columns of a skipped cut set are not written, so the caller must have set them
    // beforehand.
    if (GTCMPI(k)) continue;
    STCUTN(k);
    const int m = plensb[pos(k - 1)];
    // The table holds 1-based starts. Cut sets of 2 and 3 components start at 1 and 3, so the
    // second gives 2 here and covers the zero-based entries 2 to 4. The same offset serves the
    // three parallel lists passed below.
    const int first = pkmdst[pos(k - 1)] - 1;
    PSMSNS(k, method, importance, nsens, senslist, m, pkmd.subspan(pos(first), pos(m)),
           pkmdt.subspan(pos(first), pos(m)), IWS(Anptrb().CTLN.PLNIDX + first, m), u, s, status);
    if (status > 0) return;
    // Column k begins at (k-1) NV whatever was skipped before it, so the place of a cut set's
    // values depends only on its number.
    if (importance)
      std::copy_n(u.begin(), pos(nv), improws.begin() + static_cast<std::ptrdiff_t>((k - 1) * nv));
    if (nsens > 0)
      std::copy_n(s.begin(), pos(nsens), sensrows.begin() + static_cast<std::ptrdiff_t>((k - 1) * nsb));
  }
}

void ACTSNS(int k, int nsens, std::span<int> active, int& status) {
  status = 0;
  // Cleared before the first return, so a cut set without components reports no active parameter.
  std::fill_n(active.begin(), pos(std::max(nsens, 0)), 0);
  const CUTTAB& c = Anptrb().CUT;
  const int m = GTKCUT(k);
  if (m < 1) return;
  // Both the table position and the stored start are 1-based, hence the two subtractions of 1.
  const std::span<const int> events = IWS(c.PKMD + IW(c.PKMDST + k - 1) - 1, m);
  // The list of variables found below stays allocated for this routine, and the mark gives it back
  // on return.
  ScopedIntegerMark mark("ACTSNS END");
  int count = 0, p = 0;
  // The two routines hand back their result in the same form, COUNT variables from position P, so
  // the loop below serves both.
  if (GTPRCS("CPR")) {
    DRPAVT(events, count, p, status);
  } else {
    DRPAVA(events, count, p, status);
  }
  if (status > 0) {
    status = 2;
    return;
  }
  for (int j = 0; j < count; ++j) {
    const int v = IW(p + j);
    for (int q = 1; q <= GTVNIN(v); ++q) {
      // The place is the 1-based position in the parameter list. Inputs that carry no parameter,
      // or one beyond NSENS, are passed over, and a parameter met twice just sets its flag again.
      const int place = GTVPAS(v, q);
      if (place > 0 && place <= nsens) active[pos(place - 1)] = 1;
    }
  }
}

void DRPAVT(std::span<const int> events, int& count, int& p, int& status) {
  status = 0;
  count = 0;
  p = 0;
  const int nctx = GTCXNR(ANCTX::SYSTEM, 0);
  const int nvar = Anptrb().NVAR;
  ScopedIntegerMark mark("DRPAVT END");
  int pf = 0;
  // The list must be allocated before the flags. Only then do the flags lie above it, where they
  // can be released at the end while the list remains.
  if (!IVEC(std::max(nctx, 1), p, "DRPAVT 1") || !IVEC(std::max(nvar, 1), pf, "DRPAVT 2")) {
    p = 0;
    status = 2;
    return;
  }
  const std::span<int> flags = IWS(pf, std::max(nvar, 1));
  std::fill(flags.begin(), flags.end(), 0);
  // Marks a variable and the predecessors GTVPRE lists for it, without going on to the
  // predecessors of those. Numbers outside 1 to NVAR are ignored, so a missing variable needs no
  // test by the caller.
  const auto flagWithPredecessors = [&](int v) {
    if (v < 1 || v > nvar) return;
    flags[pos(v - 1)] = 1;
    for (int q = 1; q <= GTVNPD(v); ++q) {
      int u = 0;
      GTVPRE(v, q, u);
      if (u >= 1 && u <= nvar) flags[pos(u - 1)] = 1;
    }
  };
  // Events that share variables only set the same flags again.
  for (const int e : events) {
    int v = 0, coordinate = 0;
    GTSEVC(e, v, coordinate);
    flagWithPredecessors(v);
    if (v > 0) flagWithPredecessors(GTVW33("TIMDER", v));
  }
  if (nctx > 0) {
    // Walking the calculation sequence rather than the flags gives the list its order: with 2 and
    // 5 flagged, the sequence 5, 9, 2 gives 5, 2. Flagged variables outside the sequence drop out,
    // and the list cannot outgrow its NCTX places.
    const std::span<const int> sequence = IWS(GTCXSQ(ANCTX::SYSTEM, 0), nctx);
    for (const int v : sequence)
      if (v >= 1 && v <= nvar && flags[pos(v - 1)] != 0) IW(p + count++) = v;
  }
  // The list is handed to the caller; the flags above it are given back.
  mark.keep();
  // Releases from the first place after the list: with P = 100 and three variables, 100 to 102
  // stay and everything from 103 on is given back, the unused end of the list included.
  STFRIV(p + count, "DRPAVT 3");
}

bool PSMNTM() { return GTNOTV(); }

}  // namespace kestra
