// Simulation set-ups and the run checks.
#include "analysis/setup/methods/simulation_setup.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/setup/events/event_setup.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/setup/variables/parameter_setup.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/run/start_point_entries.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/run/run_drivers.hpp"
#include "base/messages/messages.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model/analysis_access.hpp"
#include "model_store/field_handles.hpp"

namespace kestra {

namespace {

// Turns the settings of the chosen method into tables in the integer and real work areas, and
// checks that method against the model. DRMCSI and DRDPSI test their method and pass their own
// count and pointer words to the shared buildAdjustment, while DRSTSI builds the strata tables.
// These builders take space under scoped marks that are kept only at the very end, so an early
// return gives the space back. They loop over the random variables of the working model, which
// must therefore exist first. Failures come back through the status argument, with texts going to
// the message buffer.
constexpr int kDescriptorWords = VARDSC::WORDS;

// The adjustment descriptors of one method; ROUTINE names the trace labels.
void buildAdjustment(std::string_view routine, int& count, int& pointer, int& status) {
  status = 0;
  const std::string r(routine);
  // The descriptors are the working model's; only a failure gives both areas
  // back, each with its own label.
  const std::string integerEnd = r + " END1";
  const std::string realEnd = r + " END2";
  ScopedIntegerMark imark(integerEnd);
  ScopedRealMark rmark(realEnd);
  // Count and pointer are the caller's pointer-block words. They are cleared on failure because
  // the marks give back the space they would otherwise still point at.
  auto fail = [&](int s) {
    count = 0;
    pointer = 0;
    status = s;
  };
  int normal = 0;
  int st = 0;
  DISNUM("DISTRB", pdUpperKey("Normal", 12), normal, st);
  count = 0;
  pointer = 0;

  int first = 0;
  int last = 0;
  int n = 0;
  GTCXVR(2, 0, first, last, n);
  for (int v = first; v <= last; ++v) {
    if (!isRandomVariable(v) || GTVREC(v) <= 0) continue;
    const int simulation = DBVARI("SIMVAR", GTVREC(v), 0);
    // A random variable without a sampling variable gets no entry, and that is not an error.
    if (simulation <= 0) continue;
    if (DBVARI("TYPE", simulation, 0) != VARKIND::DISTRIBUTION || DBVARI("DIMENS", simulation, 0) != 1 ||
        DBVARI("DISLIB", simulation, 0) != normal) {
      MSGPUT(variableNameCopied(v));
      MSGADDTXT(1, ": The adjustment variable");
      MSGADDTXT(1, displayRecordName(simulation));
      MSGADDTXT(1, "must be a one dimensional");
      MSGADDTXT(1, "normal distribution from library.");
      MSGUSE(102);
      fail(1);
      return;
    }
    int p = 0;
    // This first pass asks the integer area for descriptor blocks and nothing else, so the entries
    // lie one after another. The second pass relies on that when it computes their addresses;
    // another IVEC request inside this loop would break the spacing.
    if (!IVEC(kDescriptorWords, p, r + " 1")) {
      fail(2);
      return;
    }
    ++count;
    if (count == 1) pointer = p;
    std::ranges::fill(IWS(p, kDescriptorWords), 0);
    // Descriptor words are numbered from 1, so word w of an entry at p is IW(p + w - 1).
    IW(p + VARDSC::REC - 1) = simulation;
    IW(p + VARDSC::ADJUST - 1) = v;
    VDW(v, VARDSC::ADJUST) = count;
  }

  // A failed attribute read does not stop the loop. The remaining entries are still processed, and
  // the whole set-up is then refused with status 1.
  bool attributesFailed = false;
  for (int k = 1; k <= count; ++k) {
    // Only the first entry's pointer is stored, so the others are found by their distance from it.
    // With 39 words per entry and a pointer of 1000, entry 3 starts at 1000 + 39 * 2 = 1078.
    const int e = pointer + kDescriptorWords * (k - 1);
    auto word = [e](int w) -> int& { return IW(e + w - 1); };
    const int rec = word(VARDSC::REC);
    const int nin = DBVARI("NINPAR", rec, 0);
    word(VARDSC::REF) = DBVARI("DISLIB", rec, 0);
    word(VARDSC::INSEQ) = DBVARI("INSEQU", rec, 0);
    word(VARDSC::NIN) = nin;
    word(VARDSC::NCP) = nin;
    // A distribution without input values has nothing to read; no block of
    // length 0 is asked for.
    if (nin <= 0) continue;
    int prefs = 0;
    int pinv = 0;
    int pflags = 0;
    if (!IVEC(2 * nin, prefs, r + " 1") || !RVEC(nin, pinv, r + " 2") || !IVEC(nin, pflags, r + " 3")) {
      fail(2);
      return;
    }
    std::ranges::fill(IWS(prefs, 2 * nin), 0);
    std::ranges::fill(RWS(pinv, nin), 0.0);
    std::ranges::fill(IWS(pflags, nin), 0);
    GTVPIN(rec, IWS(prefs, 2 * nin), RWS(pinv, nin), IWS(pflags, nin), st);
    if (st != 0) {
      fail(1);
      return;
    }
    for (int q = 0; q < nin; ++q) {
      // Reference pairs take two words each, so input value q = 2 has its pair at prefs + 4. A
      // first word other than 0 means the value is not a plain number.
      if (IW(prefs + 2 * q) != 0) {
        // Left in the buffer: the run's abort report issues it.
        MSGPUT("Distributions used for adjustment of");
        MSGADDTXT(1, "design simulation must have number valued");
        MSGADDTXT(1, "parameters only");
        fail(1);
        return;
      }
    }
    // The sampling distribution has no sensitivities of its own.
    std::ranges::fill(IWS(pflags, nin), 0);
    int pcpar = 0;
    if (!RVEC(nin, pcpar, r + " 6")) {
      fail(2);
      return;
    }
    DBDSPA(rec, RWS(pcpar, nin), st);
    if (st != 0) {
      fail(1);
      return;
    }
    word(VARDSC::PREFS) = prefs;
    word(VARDSC::PINV) = pinv;
    word(VARDSC::PCPAR) = pcpar;
    word(VARDSC::PSENS) = pflags;
    const int m = DBVARI("MAXATR", rec, 0);
    word(VARDSC::NATTR) = m;
    // With m = 0 one zeroed slot is still taken in each area, so both attribute pointers are set
    // to real blocks; the read below is then skipped.
    const int room = std::max(m, 1);
    int pi = 0;
    int pr = 0;
    if (!IVEC(room, pi, r + " 7") || !RVEC(room, pr, r + " 8")) {
      fail(2);
      return;
    }
    std::ranges::fill(IWS(pi, room), 0);
    std::ranges::fill(RWS(pr, room), 0.0);
    word(VARDSC::PIATTR) = pi;
    word(VARDSC::PRATTR) = pr;
    if (m > 0) {
      DBATTR(rec, IWS(pi, room), RWS(pr, room), st);
      if (st != 0) attributesFailed = true;
    }
  }
  if (attributesFailed) {
    fail(1);
    return;
  }
  imark.keep();
  rmark.keep();
}

// One strata check's message lines, left in the buffer for the abort report.
void strataError(std::string_view what, const std::string& name) {
  MSGPUT(what);
  MSGADDTXT(1, "variable:");
  MSGADDTXT(1, name);
}

}  // namespace

// For any other method or sampling choice this returns before NADJMC and PADJMC are touched, so
// they keep their earlier values.
void DRMCSI(int& status) {
  status = 0;
  if (GTIOPT("CALMTD") != kMethodMonteCarlo || GTIOPT("MCMETH") != kUserDefinedSampling) return;
  ANPTRB& pb = Anptrb();
  buildAdjustment("DRMCSI", pb.NADJMC, pb.PADJMC, status);
}

void DRDPSI(int& status) {
  status = 0;
  if (GTIOPT("CALMTD") != kMethodDesignPointSimulation || GTIOPT("DPMETH") != kUserDefinedSampling) return;
  ANPTRB& pb = Anptrb();
  buildAdjustment("DRDPSI", pb.NADJDP, pb.PADJDP, status);
}

// Each one-dimensional random variable with a record is read, checked and stored in one pass; the
// first bad one ends the run of the loop.
void DRSTSI(int& status) {
  status = 0;
  if (GTIOPT("CALMTD") != kMethodMonteCarlo) return;
  // The strata tables are the working model's; only a failure gives both areas
  // back, each with its own label.
  ScopedIntegerMark imark("DRSTSI END1");
  ScopedRealMark rmark("DRSTSI END2");
  auto fail = [&](int s) { status = s; };
  int first = 0;
  int last = 0;
  int count = 0;
  GTCXVR(2, 0, first, last, count);
  for (int v = first; v <= last; ++v) {
    if (!isRandomVariable(v) || GTVDIM(v) != 1 || GTVREC(v) <= 0) continue;
    const int rec = GTVREC(v);
    int kind = 0;
    int n = 0;
    int st = 0;
    // The first call, with empty spans, yields only the kind and the number of values. The second
    // fills vectors of exactly that length.
    GTSTRA("NSTRATA", rec, kind, n, {}, {}, st);
    if (st != 0) {
      fail(1);
      return;
    }
    if (n <= 0) continue;
    std::vector<double> s(static_cast<std::size_t>(n), 0.0);
    std::vector<double> w(static_cast<std::size_t>(n), 0.0);
    GTSTRA("STRATA", rec, kind, n, s, w, st);
    if (st != 0) {
      fail(1);
      return;
    }
    if (kind != 1 && kind != 2) continue;
    const std::string name = variableNameCopied(v);
    for (int i = 1; i < n; ++i) {
      const double a = s[static_cast<std::size_t>(i)];
      const double b = s[static_cast<std::size_t>(i - 1)];
      // Written as a negated comparison so that a NaN is refused too. Bounds 0.2, 0.5, 0.5 fail at
      // i = 2, because equal neighbours are not allowed.
      if (!(a > b)) {
        strataError("Error in definition of strata for", name);
        MSGPUT("Not monotoneous:");
        MSGADDDBL(1, a, "Pretty", 4);
        MSGADDTXT(1, "<=");
        MSGADDDBL(1, b, "Pretty", 4);
        fail(2);
        return;
      }
    }
    if (kind == 1) {
      for (double x : s) {
        if (!(x >= 0.0 && x <= 1.0)) {
          strataError("Error in definition of strata for", name);
          MSGPUT("Erroneous probability, Legal >0, <1:");
          MSGADDDBL(1, x, "Pretty", 4);
          fail(2);
          return;
        }
      }
    }
    for (double x : w) {
      // This runs before the first weight is cleared, so a negative first weight is refused even
      // though its value would be dropped.
      if (!(x >= 0.0)) {
        strataError("Error in definition of weights for", name);
        MSGPUT("Weight must be non-negative:");
        MSGADDDBL(1, x, "Pretty", 4);
        fail(2);
        return;
      }
    }
    // The first weight is ignored whatever was entered, and the others are scaled to shares.
    // Weights 5, 1, 3 become 0, 1, 3 with sum 4, and are stored as 0, 0.25, 0.75.
    w[0] = 0.0;
    double sum = 0.0;
    for (double x : w) sum += x;
    // Weights that sum to 0 cannot be made into shares: refused, never
    // divided by.
    if (n > 1 && !(sum > 0.0)) {
      // A single value is let through: its only weight has just been cleared, so its sum is 0 and
      // the division below is skipped.
      strataError("Error in definition of weights for", name);
      MSGPUT("The weights of strata 2 to");
      MSGADDINT(1, n);
      MSGADDTXT(1, "sum to zero.");
      fail(2);
      return;
    }
    if (sum > 0.0)
      for (double& x : w) x /= sum;
    int pt = 0;
    int pe = 0;
    if (!RVEC(3 * n, pt, "DRSTSI 1") || !IVEC(4, pe, "DRSTSI 2")) {
      fail(2);
      return;
    }
    const std::span<double> table = RWS(pt, 3 * n);
    std::ranges::fill(table, 0.0);
    // The kind decides which third of the table receives the bounds. For n = 3, probability bounds
    // fill offsets 0 to 2, fractile bounds 3 to 5, and the weights 6 to 8.
    std::ranges::copy(s, table.begin() + (kind == 1 ? 0 : n));
    std::ranges::copy(w, table.begin() + 2 * n);
    IW(pe) = pt;
    IW(pe + 1) = n;
    IW(pe + 2) = kind;
    IW(pe + 3) = 0;
    VDW(v, VARDSC::PSTRATA) = pe;
  }
  imark.keep();
  rmark.keep();
}

void INFSCA(int& status) {
  status = 0;
  int p = 0;
  // An exhausted area gives status 1 here, not the 2 used by the builders above.
  if (!IVEC(kContextFlagCount, p, "INFSCA 1")) {
    status = 1;
    return;
  }
  const std::span<int, kContextFlagCount> pointers = CtxflgPointers();
  for (int k = 0; k < kContextFlagCount; ++k) {
    IW(p + k) = 0;
    pointers[static_cast<std::size_t>(k)] = p + k;
  }
}

void DRDPNS(int& status) {
  status = 0;
  const int sta = GTPROC("STA");
  const int stp = GTPROC("STP");
  const int dur = GTPROC("DUR");
  int ntime = 1;
  // All three variables must be present and constant, the start included, although only step and
  // duration enter the quotient.
  if (sta > 0 && stp > 0 && dur > 0 && GTVTYP(sta) == VARKIND::CONSTANT && GTVTYP(stp) == VARKIND::CONSTANT &&
      GTVTYP(dur) == VARKIND::CONSTANT) {
    // The small addition before rounding down absorbs floating-point error. A duration of 0.3 with
    // step 0.1 divides to slightly under 3 and would otherwise count as 2.
    const double step = GTVINV(stp, 1);
    // A step of 0 has no number of time points: one point, never a
    // division by zero.
    if (step != 0.0) ntime = static_cast<int>(std::floor(GTVINV(dur, 1) / step + 1.0e-6));
  }
  STDPIF("NTIME", ntime);
}

void DRSPSQ(int& status) {
  // Only a positive status stops the sequence. Status is not preset here, so the caller sees what
  // the last step run left in it.
  for (auto step : {DRCSSP, DRSESP, DRGBSP, DRVASP}) {
    step(status);
    if (status > 0) return;
  }
}

void DRMDCK(int& status) {
  status = 0;
  const int m = GTIOPT("CALMTD");
  const int anatyp = GTIOPT("ANATYP");
  const int mall = Anptrb().CUT.MALL;
  // Issues the message and sets status 1 but does not leave DRMDCK, so one call can report several
  // refusals. With oneLine the pieces are joined; otherwise each starts its own line.
  auto refuse = [&](std::initializer_list<std::string_view> lines, bool oneLine) {
    bool first = true;
    for (std::string_view line : lines) {
      if (first || !oneLine) {
        MSGPUT(line);
      } else {
        MSGADDTXT(1, line);
      }
      first = false;
    }
    MSGUSE(2);
    status = 1;
  };
  if (anatyp != kAnalysisDeterministicPoint && anatyp != kAnalysisDeterministic && GTCXNV(2, 0) <= 0) {
    refuse({"Model is deterministic. Cannot analyse using", "probabilistic methods."}, true);
  }
  // FORM and SORM are refused here only when MALL exceeds 1. The range 3 to 7 is tested by number
  // and takes in design-point (5) and Monte Carlo (6) simulation.
  if (HASEQC(0)) {
    if ((m == kMethodForm || m == kMethodSorm) && mall > 1) {
      refuse({"Bound calculation cannot be used with a", "model containing equality constraint(s)"}, false);
    } else if (m >= 3 && m <= 7) {
      refuse({"Simulation has not been implemented with", "a model containing equality constraint(s)"},
             false);
    } else if (m == kMethodMeanValueForm) {
      refuse({"Mean Value FORM has not been implemented with", "a model containing equality constraint(s)"},
             false);
    }
  }
  if (ISTOPC()) {
    if (m == kMethodMeanValueForm) {
      refuse({"Conditional distribution calculation is not", "implemented with the Mean Value FORM method"},
             false);
    }
    if (m == kMethodDirectional) {
      if (GTIOPT("DSSTPM") == 1) {
        MSGPUT("WARNING: The Risky and Fast search method may give unaccurate");
        MSGPUT("results when using directional simulation in a conditional");
        MSGPUT(" calculation. A safer search method is recommended.");
        MSGUSE(1);
      }
      // Leaving early skips only the two checks below, which concern other methods. A status of 1
      // set earlier stays.
      return;
    }
  }
  if (m == kMethodAxisOrthogonal && mall > 1) {
    refuse({"Axis Orthogonal simulation can only be used with single events",
            "or with a union or intersection of single events that form a", "small intersection in U-space"},
           false);
  } else if (m == kMethodDesignPointSimulation && mall > 1) {
    refuse({"Design point simulation can only be used with single events",
            "or with a union or intersection of single events that form a", "small intersection in U-space"},
           false);
  }
}

int GTCXCT(int context) {
  const ANPTRB& pb = Anptrb();
  switch (context) {
    case ANCTX::GLOBAL:
      return pb.NCTXGB;
    case ANCTX::SYSTEM:
      return pb.NCTXSY;
    case ANCTX::GENERATED:
      return pb.NGENDS;
    default:
      return -1;
  }
}

}  // namespace kestra
