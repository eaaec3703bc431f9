// The first- and second-order analysis of a system event over its cut sets (FSGO).
#include "analysis/system/system_run.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "work_areas/error_tracer.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/setup/events/cut_set_setup.hpp"
#include "analysis/setup/events/event_setup.hpp"
#include "analysis/setup/events/event_variables.hpp"
#include "analysis/form/results/design_point_results.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/reliability_results.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/run/start_points.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/run/run_drivers.hpp"
#include "base/messages/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/standard_normal.hpp"
#include "analysis/system/first_order/cut_set_linearisation_run.hpp"
#include "analysis/system/sensitivity/cut_set_sensitivity.hpp"
#include "analysis/system/first_order/cut_set_store.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"
#include "analysis/system/first_order/union_bounds.hpp"

namespace kestra {

namespace {

// The result kept between calls (FSGOSV), with the union matrix of the last
// re-initialising call for the union output of later calls.
struct FSGOSV {
  // primary is the log-probability before a complement is taken and selected the one reported;
  // they differ only for a complemented single cut set. Both are needed later to rescale
  // derivatives.
  double primary = UNDEFI;
  double selected = UNDEFI;
  int retained = 0;
  std::vector<double> matrix;
};
// The single instance outlives each call, so a call without reinit works on whatever the last
// re-initialising call left here.
FSGOSV g_fsgosv;
FSGOSV& Fsgosv() { return g_fsgosv; }

// "GDITPT" given back to its value on entry when a stage ends.
class GeneratedFlag {
 public:
  // The constructor only records the flag; the stage sets its own value afterwards. Copying is
  // disabled so that the value is put back once, on every way out of the scope.
  GeneratedFlag() : saved_(GTCXFL("GDITPT")) {}
  ~GeneratedFlag() { STCXFL("GDITPT", saved_ ? 1 : 0); }
  GeneratedFlag(const GeneratedFlag&) = delete;
  GeneratedFlag& operator=(const GeneratedFlag&) = delete;

 private:
  bool saved_;
};

// log(1 - p) of a log-probability, through the reliability index.
double complementOf(double lp) { return ISUNDF(lp) ? lp : DISVLP(-DISLPV(lp)); }

// Twelve characters wide, like scientific5 and the text for an undefined value, so the printed
// results line up: 1.5 becomes six blanks and 1.5000.
std::string fixed4(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%12.4f", v);
  return buf;
}
std::string scientific5(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%12.5E", v);
  return buf;
}
std::string valueOrUndefined(double v, bool index) {
  // A value no formula defines is said to be undefined, never printed as NaN.
  if (ISUNDF(v) || !std::isfinite(v)) return "   Undefined";
  return index ? fixed4(v) : scientific5(v);
}

// The per-cut-set derivative rows: importance (NV per cut set) and
// sensitivities (NSENS per cut set), with the flags of what was computed.
struct Rows {
  // Cut set k owns the values from (k-1)·NV or (k-1)·NSENS; rows of cut sets that were passed over
  // stay zero.
  std::vector<double> importance, sensitivity;
  bool importanceComputed = false, sensitivitiesComputed = false;
};

}  // namespace

// The table has 15 integers per cut set, and the one at offset 10 points into the real work area,
// where the final log-probability is followed by its second-order correction. A stored -7.0 with
// correction 0.5 gives form = -7.5.
void FSCTPR(int k, double& form, double& correction) {
  const int entry = IW(Anptrb().CTLN.PCTLIN + 15 * (k - 1) + 10);
  correction = RW(entry + 1);
  form = RW(entry) - correction;
}

// Merges the rows of the cut sets into one row for the union. They are derivatives of
// log-probabilities, so each is weighted by its cut set's share of the summed probability. With
// nothing to merge the result stays zero.
void FSSNCB(int mall, int retained, int n, std::span<const double> rows, std::span<double> result) {
  std::fill_n(result.begin(), n, 0.0);
  // With one retained cut set its row is the answer as it stands, so the first one not excluded by
  // GTCMPI is copied without weighting.
  if (retained == 1 && mall > 0) {
    for (int k = 1; k <= mall; ++k) {
      if (GTCMPI(k)) continue;
      std::copy_n(rows.begin() + (k - 1) * n, n, result.begin());
      return;
    }
    return;
  }
  double total = 0.0;
  bool started = false;
  for (int k = 1; k <= mall; ++k) {
    if (GTCMPI(k)) continue;
    // The first usable log-probability seeds the sum; starting from 0.0 would count an extra
    // probability of 1, since exp(0) = 1.
    if (!started) {
      total = GTCTLP(k);
      started = true;
    } else {
      double sign = 1.0;
      total = YLNSUM(total, GTCTLP(k), 1.0, 1.0, sign);
    }
  }
  for (int k = 1; k <= mall; ++k) {
    if (GTCMPI(k)) continue;
    // Subtracting logarithms before the exponential keeps the weight accurate even when the
    // probabilities themselves would underflow. Probabilities 0.003 and 0.001 give weights 0.75
    // and 0.25.
    const double w = std::exp(GTCTLP(k) - total);
    for (int i = 0; i < n; ++i) result[pos(i)] += w * rows[pos((k - 1) * n + i)];
  }
}

// Fills one row per cut set through XFSENS, using scratch vectors u and s that are reused from one
// cut set to the next. improws and sensrows must have room for mall rows, and excluded cut sets
// leave theirs untouched.
void FSCTSN(int mall, int, std::span<const int> pkmd, std::span<const int> pkmdst,
            std::span<const int> plensb, std::span<const int> pkmdt, bool importance, int nsens,
            std::span<const int> senslist, std::span<double> improws, std::span<double> sensrows,
            bool& importanceComputed, bool& sensitivitiesComputed, int& status) {
  status = 0;
  importanceComputed = false;
  sensitivitiesComputed = false;
  const bool printing = GTCXFL("SYPRRS");
  const int nv = GTCXNV(2, 0);
  if (importance && printing) {
    MSGPUT("Calculating importance factors");
    MSGUSE(0);
  }
  // With nothing requested this leaves status 0 and both flags false, before any work space is
  // taken.
  if (!importance && nsens <= 0) return;
  if (nsens > 0 && printing) {
    MSGPUT("Calculating");
    MSGADDINT(1, nsens);
    MSGADDTXT(1, "parametric sensitivity values");
    MSGUSE(0);
  }
  ScopedAreaMarks marks("FSCTSN END");
  int pu = 0, ps = 0;
  // max(..., 1) keeps the requests positive when there are no variables or no sensitivities.
  if (ERRTRC("FSCTSN") || !RVEC(std::max(nv, 1), pu, "FSCTSN 1") ||
      !RVEC(std::max(nsens, 1), ps, "FSCTSN 2")) {
    status = 1;
    return;
  }
  const std::span<double> u = RWS(pu, std::max(nv, 1));
  const std::span<double> s = RWS(ps, std::max(nsens, 1));
  // 1 and 2 are the two values of SensitivityMethod, with and without Hessians; every setting of
  // the option other than 3 selects the work without them.
  const int mode = GTIOPT("FSSESM") == 3 ? 1 : 2;
  const CTLNWD& w = Anptrb().CTLN;
  for (int k = 1; k <= mall; ++k) {
    if (GTCMPI(k)) continue;
    STCUTN(k);
    const int m = plensb[pos(k - 1)];
    // pkmdst counts from 1, hence the -1. The same offset addresses the components in pkmd, pkmdt
    // and the linearisation index table, so these three must stay laid out alike.
    const int at = pkmdst[pos(k - 1)] - 1;
    XFSENS(k, mode, importance, nsens, senslist, m, pkmd.subspan(pos(at), pos(m)),
           pkmdt.subspan(pos(at), pos(m)), IWS(w.PLNIDX + at, m), u, s, status);
    if (status == 11) {
      // An interruption leaves the space taken.
      marks.keep();
      return;
    }
    // A failure other than an interruption skips only the copies: the row keeps the zeros FSGO put
    // there and the next cut set is still tried.
    if (status != 0) continue;
    if (importance) std::copy_n(u.begin(), nv, improws.begin() + (k - 1) * nv);
    if (nsens > 0) std::copy_n(s.begin(), nsens, sensrows.begin() + (k - 1) * nsens);
  }
  importanceComputed = importance && status == 0;
  sensitivitiesComputed = nsens > 0 && status == 0;
}

// Runs in three stages: linearisation and union bounds (only with reinit), derivatives, then
// output per cut set and for the union. first and second are written only by a re-initialising
// call with probs; otherwise the caller's values are passed on to the union output, so they must
// come from an earlier run.
void FSGO(bool zero, bool reinit, bool probs, int mall, int kall, int idmkmd, std::span<const int> pkmd,
          std::span<const int> pkmdst, std::span<const int> plensb, std::span<const int> pkmdt,
          bool importance, int nsens, std::span<const int> senslist, double& selected, std::span<double> sens,
          std::span<double> imp, double& first, double& second, int& status) {
  status = 0;
  // Given back on a failure; on success the tables built here stay for the
  // caller, and on an interruption (11) the space stays taken.
  ScopedAreaMarks marks("FSGO END");
  FSGOSV& saved = Fsgosv();
  const bool sensitivities = nsens > 0;
  const int method = GTIOPT("CALMTD");
  const int nv = GTCXNV(2, 0);
  const bool complement = Anptrb().CUT.CONVPA;
  if (reinit) {
    {
      // The inner scope ends right after the linearisation, so GDITPT has its entry value again
      // before the bounds are computed.
      GeneratedFlag generated;
      STCXFL("GDITPT", GTCXFL("SYITPT") ? 1 : 0);
      // A re-initialised run lays its tables from the start of the block.
      STCXSL(0);
      FSCTLI(probs, mall, kall, idmkmd, pkmd, pkmdst, plensb, pkmdt, nv, saved.retained, status);
      if (status == 11) marks.keep();
      if (status > 0) return;
      int st = 0;
      FUCADP(2, st);
    }
    int length = 0;
    if (FSKEYGT("STAC", 0, length) == 1)
      for (int k = 1; k <= mall; ++k) FSKEYST("STRD", k, {}, 0);
    if (CRKEYGT("STAC", 0, length) == 1)
      for (int k = 1; k <= mall; ++k) STCTST("STRD", k, {}, 0);
    // Without a retained cut set there is nothing to bound or differentiate, so the run fails
    // here.
    if (saved.retained <= 0) {
      status = 1;
      return;
    }
    // The caller wanted the linearisation only: its tables are kept, and neither the result
    // arguments nor the saved log-probabilities are written.
    if (!probs) {
      marks.keep();
      return;
    }
    const int count = saved.retained;
    // The symmetric matrix is stored as a packed triangle, 6 elements for 3 retained cut sets. It
    // lives in the saved result because a later call without reinit hands it to the union output
    // again.
    saved.matrix.assign(pos(std::max(1, count * (count + 1) / 2)), 0.0);
    double r1 = UNDEFI, r2 = UNDEFI;
    FSUNBD(mall, count, r1, r2, saved.matrix, status);
    if (status == 11) marks.keep();
    if (status > 0) return;
    first = r1;
    second = r2;
    // Methods 4 and 5 run the first-order method before their simulation:
    // they select the first result as method 1 does.
    const bool firstOrder =
        method == kMethodForm || method == kMethodAxisOrthogonal || method == kMethodDesignPointSimulation;
    // For several cut sets the first value from FSUNBD is selected whatever the method; only a
    // single cut set distinguishes first-order and second-order results.
    if (mall > 1) {
      saved.primary = saved.selected = r1;
    } else if (!complement) {
      if (firstOrder) saved.primary = saved.selected = r1;
      if (method == kMethodSorm) saved.primary = saved.selected = r2;
    } else {
      // The caller receives log(1 - p), while primary keeps log p, because the cut-set derivatives
      // computed below refer to p and not to its complement.
      first = complementOf(r1);
      second = complementOf(r2);
      if (firstOrder) {
        saved.primary = r1;
        saved.selected = first;
      } else if (method == kMethodSorm) {
        saved.primary = r2;
        saved.selected = second;
      }
    }
  }
  selected = saved.selected;
  Rows rows;
  if (saved.retained > 0 && (sensitivities || importance)) {
    GeneratedFlag generated;
    // Off for the whole derivative stage; the guard above restores it, also on the early return.
    STCXFL("GDITPT", 0);
    rows.importance.assign(pos(std::max(1, nv * mall)), 0.0);
    rows.sensitivity.assign(pos(std::max(1, nsens * mall)), 0.0);
    int st = 0;
    FSCTSN(mall, idmkmd, pkmd, pkmdst, plensb, pkmdt, importance, nsens, senslist, rows.importance,
           rows.sensitivity, rows.importanceComputed, rows.sensitivitiesComputed, st);
    // A failed cut set ends a nested analysis; a top-level run goes on with
    // whatever was computed.
    if (st >= 2 || (st == 1 && CXACTV(1, 0))) {
      status = st;
      if (status == 11) marks.keep();
      return;
    }
    // The chain rule for a complement: d log(1-p) = -p/(1-p) · d log p, and p/(1-p) is the
    // exponential of the difference of the two logarithms. For p = 0.2 the factor is -0.2/0.8 =
    // -0.25.
    const double w = -std::exp(saved.primary - saved.selected);
    if (rows.importanceComputed) {
      FSSNCB(mall, saved.retained, nv, rows.importance, imp);
      if (complement)
        for (int i = 0; i < nv; ++i) imp[pos(i)] *= w;
    }
    if (rows.sensitivitiesComputed) {
      FSSNCB(mall, saved.retained, nsens, rows.sensitivity, sens);
      if (complement)
        for (int i = 0; i < nsens; ++i) sens[pos(i)] *= w;
    }
  }
  const bool intermediate = GTCXFL("SYITPT");
  const bool importanceOut = GTCXFL("SYIMPF") && rows.importanceComputed;
  // Zero switches sensitivity output off everywhere below: the rows become empty spans, and the
  // union gets an empty sens.
  const int nsensOut = GTCXFL("SYSENS") && rows.sensitivitiesComputed ? nsens : 0;
  const bool print = GTCXFL("SYPRRS");
  const bool sorm = GTIOPT("SORMMT") > 0;
  std::vector<int> list;
  int kind = 1;
  int outputStatus = 0;
  for (int k = 1; k <= mall; ++k) {
    const int m = plensb[pos(k - 1)];
    // Once a cut set has more than one component, kind stays 2 for the union output.
    if (m > 1) kind = 2;
    if (!GTCMPI(k)) list.push_back(k);
    double form = 0.0, correction = 0.0;
    FSCTPR(k, form, correction);
    const std::span<const double> improw =
        importanceOut ? std::span<const double>(rows.importance).subspan(pos((k - 1) * nv), pos(nv))
                      : std::span<const double>{};
    const std::span<const double> sensrow =
        nsensOut > 0 ? std::span<const double>(rows.sensitivity).subspan(pos((k - 1) * nsens), pos(nsens))
                     : std::span<const double>{};
    int st = 0;
    // FSCUT expects the final log-probability and the correction contained in it, so the form part
    // split off by FSCTPR is put together again here.
    FSCUT(print, intermediate, importanceOut, zero, k, m, GTCTTP(k), sorm, form + correction, correction,
          pkmd.subspan(pos(pkmdst[pos(k - 1)] - 1), pos(m)), nv, improw, nsensOut, sensrow, st);
    // The first failing output is the one reported; the loop stores the rest.
    if (outputStatus == 0) outputStatus = st;
  }
  status = outputStatus;
  // A single cut set has been reported in full by FSCUT. For several, the union output follows
  // even if one of them failed, and the earlier failure keeps its place in status.
  if (mall > 1) {
    int st = 0;
    FSBOUN(print, importanceOut, zero, mall, kind, first, second, saved.matrix, saved.retained, list, nv, imp,
           sens.first(static_cast<std::size_t>(nsensOut)), st);
    if (status == 0) status = st;
  }
  // Any other status lets the marks give back the space taken in this call.
  if (status == 0) marks.keep();
}

// Turns the log-probability of one cut set into indices, probabilities or densities, prints them,
// converts the derivative rows to derivatives of the index and passes everything to RSFSCT. final
// includes correction, so final - correction is the first-order value.
void FSCUT(bool print, bool intermediate, bool importance, bool zero, int k, int m, int type, bool sorm,
           double final, double correction, std::span<const int> events, int nv,
           std::span<const double> improw, int nsens, std::span<const double> sensrow, int& status) {
  status = 0;
  // Given back on a failure; otherwise what was taken here stays for the caller.
  ScopedAreaMarks marks("FSCUT END");
  const bool equality = HASEQC(k);
  const int points = GTCTNL(k);
  const bool complement = Anptrb().CUT.CONVPA;
  double betaF = UNDEFI, betaS = UNDEFI, probF = UNDEFI, probS = UNDEFI, densF = UNDEFI, densS = UNDEFI;
  const int kind = m == 1 ? 1 : (type == 0 ? 2 : 3);
  // "Prob" turns an index into a probability and "Beta" does the reverse; a failed conversion
  // yields UNDEFI, which later steps test for instead of computing with it.
  auto convert = [](double x, const char* option) {
    double r1 = UNDEFI, r2 = UNDEFI;
    return DISTRA(x, 0.0, 0.0, option, r1, r2) ? r1 : UNDEFI;
  };
  bool formComputed = true;
  // For a single component both indices are already stored, so the probabilities are derived from
  // them. The sign must change first: the conversion then gives the complement's probability
  // directly, with no 1 - p.
  if (type == 1 && sorm && m == 1) {
    betaF = GTCNBF(k, 1);
    betaS = GTCNBS(k, 1);
    if (complement) {
      betaF = -betaF;
      betaS = -betaS;
    }
    probF = convert(betaF, "Prob");
    probS = convert(betaS, "Prob");
  } else if (equality) {
    // With an equality constraint the exponential is a derivative of a probability, not a
    // probability, so no index is formed.
    densF = std::exp(final - correction);
    if (sorm) densS = std::exp(final);
  } else if (type == 1 && sorm) {
    // In this branch only the second-order value is reported, and the first-order lines are left
    // out of the print.
    formComputed = false;
    probS = std::exp(final);
    betaS = convert(probS, "Beta");
    // The complement of a union is a large intersection too: its index and
    // probability are reported for the union, as in the other branches.
    if (complement && !ISUNDF(betaS)) {
      betaS = -betaS;
      probS = 1.0 - probS;
    }
  } else {
    probF = std::exp(final - correction);
    betaF = convert(probF, "Beta");
    if (sorm) {
      probS = std::exp(final);
      betaS = convert(probS, "Beta");
    }
    // The indices come from the probability before it is complemented, then change sign. With p =
    // 0.01 the index 2.3263 becomes -2.3263 and the probability 0.99. Undefined values are left
    // alone, since arithmetic would hide their marker.
    if (complement) {
      for (double* b : {&betaF, &betaS})
        if (!ISUNDF(*b)) *b = -*b;
      for (double* p : {&probF, &probS})
        if (!ISUNDF(*p)) *p = 1.0 - *p;
    }
  }
  // The second-order index takes precedence. For an equality constraint it stays undefined, which
  // also switches off the conversion of derivatives below.
  const double beta = equality ? UNDEFI : (!ISUNDF(betaS) ? betaS : betaF);
  if (print) {
    std::vector<std::string> lines;
    if (equality) {
      if (formComputed) lines.push_back("FORM  Derivative of Probability: " + valueOrUndefined(densF, false));
      if (sorm) lines.push_back("SORM  Derivative of Probability: " + valueOrUndefined(densS, false));
    } else {
      if (formComputed) lines.push_back("FORM  Reliability index: " + valueOrUndefined(betaF, true));
      if (sorm) lines.push_back("SORM  Reliability index: " + valueOrUndefined(betaS, true));
      if (formComputed) lines.push_back("FORM  Probability:       " + valueOrUndefined(probF, false));
      if (sorm) lines.push_back("SORM  Probability:       " + valueOrUndefined(probS, false));
    }
    for (const std::string& line : lines) MSGPUT(line);
    if (!lines.empty()) MSGUSE(0);
  }
  // Derivatives of the log-probability into derivatives of the index.
  double g = 0.0;
  const bool defined = !ISUNDF(beta);
  // g is d beta / d log p for the cut set's own p. Normally p falls as beta grows, so g is
  // negative; for a complement beta has changed sign above, so p grows with it and g is positive.
  if (defined && (importance || nsens > 0)) g = complement ? 1.0 / DISMLR(beta) : -1.0 / DISMLR(-beta);
  std::vector<double> factors;
  if (importance && defined && !improw.empty()) {
    std::vector<double> alpha(pos(nv));
    for (int i = 0; i < nv; ++i) alpha[pos(i)] = g * improw[pos(i)];
    // Sized for the largest result, NV plus GTNIMP values; DBTOIM reports in nimp how many it
    // filled, and the vector is cut to that.
    factors.assign(pos(nv + GTNIMP()), 0.0);
    int nimp = 0, st = 0;
    DBTOIM(0, alpha, {}, nimp, factors, {}, st);
    if (st != 0) {
      status = st;
      return;
    }
    factors.resize(pos(nimp));
  }
  if (intermediate) {
    for (int j = 1; j <= points; ++j) {
      const int flags = GPCTAL(k, j);
      std::vector<int> comps;
      std::vector<int> evs;
      for (int c = 1; c <= m; ++c) {
        if (IW(flags + c - 1) == 0) continue;
        // Finds the earliest point at which this component was active. One active at points 1 and
        // 3 is listed under point 3 with 1, while one that first appears at point 3 is listed with
        // 3.
        int firstAt = j;
        for (int q = 1; q < j; ++q)
          if (IW(GPCTAL(k, q) + c - 1) != 0) {
            firstAt = q;
            break;
          }
        comps.push_back(firstAt);
        evs.push_back(events[pos(c - 1)]);
      }
      int st = 0;
      FSLIN(2, 0, k, j, static_cast<int>(evs.size()), evs, comps, st);
    }
  }
  std::vector<double> sensBeta;
  std::vector<int> active;
  if (nsens > 0) {
    // Stays zero when the index is undefined, so the result still has one entry per parameter.
    sensBeta.assign(pos(nsens), 0.0);
    if (defined)
      for (int i = 0; i < nsens; ++i) sensBeta[pos(i)] = g * sensrow[pos(i)];
    // A parameter counts as active when a variable behind the cut set's events refers to it,
    // regardless of the size of its sensitivity.
    active.assign(pos(nsens), 0);
    int count = 0, p = 0, st = 0;
    DRPAVA(events, count, p, st);
    if (st > 0) {
      status = 2;
      return;
    }
    for (int v = 0; v < count; ++v) {
      const int var = IW(p + v);
      for (int q = 1; q <= GTVNIN(var); ++q) {
        const int a = GTVPAS(var, q);
        // References count from 1; values outside 1 .. nsens do not belong to a requested
        // parameter and must not index the array.
        if (a >= 1 && a <= nsens) active[pos(a - 1)] = 1;
      }
    }
  }
  // The linearisation points go out under one of two flags, depending on whether the cut set has
  // an equality constraint; both are off without intermediate output.
  RSFSCT(intermediate && !equality, intermediate && equality, zero, k, kind, betaF, betaS, probF, probS,
         densF, densS, active, sensBeta, factors, events, points, status);
  marks.keep();
}

}  // namespace kestra
