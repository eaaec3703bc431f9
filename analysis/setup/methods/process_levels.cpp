// Process and nested-level set-up.
#include "analysis/setup/methods/process_levels.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/methods/time_settings.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model/analysis_access.hpp"

namespace kestra {

namespace {

// Records of the auxiliaries.
constexpr int kStartRecord = -2001;
// DRCRSL leaves out records of 0 or below before it asks for an inner-loop setting, so these
// numbers must stay negative.
constexpr int kDurationRecord = -2002;
constexpr int kStepRecord = -2003;
constexpr int kWenChenRecord = -3000;
constexpr int kRelIndRecord = -3001;
constexpr int kStdNormalRecord = -3002;
constexpr int kGlobalEventRecord = -3004;

// A new zeroed descriptor at NVAR + 1; its number.
int appendDescriptor() {
  // The count goes up first, so VDPOS gives the new slot. Fields a caller does not set stay 0.
  ANPTRB& pb = Anptrb();
  ++pb.NVAR;
  std::ranges::fill(IWS(VDPOS(pb.NVAR), VARDSC::WORDS), 0);
  return pb.NVAR;
}

// The auxiliary constant of a time quantity: a number, or a reference to the
// variable of the slot's record. False when the work area is exhausted.
bool makeTimeConstant(int record, bool givenAsNumber, double number, int slotRecord, std::string_view label1,
                      std::string_view label2, int& v) {
  int pinv = 0;
  int prefs = 0;
  // Both blocks are taken before the descriptor is appended, so a false return leaves NVAR as it
  // was.
  if (!RVEC(1, pinv, label1) || !IVEC(2, prefs, label2)) return false;
  v = appendDescriptor();
  VDW(v, VARDSC::REC) = record;
  VDW(v, VARDSC::KIND) = VARKIND::CONSTANT;
  VDW(v, VARDSC::DIM) = 1;
  VDW(v, VARDSC::NIN) = 1;
  VDW(v, VARDSC::LEVEL) = VARLEVEL::MAIN;
  VDW(v, VARDSC::PINV) = pinv;
  VDW(v, VARDSC::PREFS) = prefs;
  // For a reference the number is stored as 0.0, and the pair at PREFS (variable, coordinate)
  // names the source. For a given number the pair stays 0, 0.
  RW(pinv) = givenAsNumber ? number : 0.0;
  IW(prefs) = 0;
  IW(prefs + 1) = 0;
  if (!givenAsNumber) {
    // When the lookup gives no positive variable, MAXDEP is left at 0 while the coordinate is
    // still 1.
    const int target = FNVREC(ANCTX::ALL, 0, slotRecord);
    IW(prefs) = target;
    IW(prefs + 1) = 1;
    VDW(v, VARDSC::MAXDEP) = target > 0 ? VDW(target, VARDSC::KIND) : 0;
  }
  return true;
}

// The message of a missing time quantity: "<what> is required for variable
// <name>." naming the time variable, or "<what> is required for <kind>"
// "processes.".
void reportMissing(std::string_view what, bool withTime, std::string_view kind) {
  if (withTime) {
    std::string name;
    // The TIM word is read as a record here, but DRCRTM replaces it with a variable number. DRCRSD
    // must therefore run before DRCRTM for the name to be right.
    GTRCNM(GTPROC("TIM"), name);
    MSGPUT(std::string(what) + " is required for variable");
    MSGADDTXT(1, name);
    MSGADDTXT(0, ".");
  } else {
    MSGPUT(std::string(what) + " is required for " + std::string(kind));
    MSGADDTXT(1, "processes.");
  }
  MSGUSE(2);
}

}  // namespace

// Makes up to three auxiliary constants and stores their variable numbers in the process words:
// STA when TIM or DPR is set, DUR as the keyword requires, STP for DPR alone. Outside a process
// analysis it returns with STATUS 0 and makes nothing. STATUS 1 means a required quantity is
// missing and has been reported, 2 that work space ran out.
void DRCRSD(int& status) {
  status = 0;
  if (!GTPRCS("PRC")) return;
  // The time constants made here are the working model's; only a failure gives
  // their space back.
  ScopedAreaMarks marks("DRCRSD END1");
  const bool tim = GTPRCS("TIM");
  const bool dpr = GTPRCS("DPR");
  const std::string keyword = GTRUNK();
  // Remembered so that a failure also drops descriptors appended earlier in this call. Their work
  // space is given back by the marks when the function returns.
  const int nvar = Anptrb().NVAR;
  auto fail = [&](int code) {
    status = code;
    Anptrb().NVAR = nvar;
  };
  bool givenAsNumber = false;
  double number = 0.0;
  int record = 0;
  int v = 0;
  if (tim || dpr) {
    if (!GTTIMS("STARTING TIME", givenAsNumber, number, record)) {
      reportMissing("Starting time", tim, "discrete");
      fail(1);
      return;
    }
    if (!makeTimeConstant(kStartRecord, givenAsNumber, number, record, "DRCRSD 1", "DRCRSD 2", v)) {
      fail(2);
      return;
    }
    STPROC("STA", v);
  }
  const bool crossingRate = keyword == "CPCRORAT";
  // With CPPROB and neither TIM nor DPR, the duration is the one constant made. With CPCRORAT and
  // TIM it is looked for but may be absent, even for a discrete process, so no message follows and
  // DUR is not stored.
  if (keyword == "CPPROB" || dpr || (crossingRate && tim)) {
    if (GTTIMS("DURATION", givenAsNumber, number, record)) {
      if (!makeTimeConstant(kDurationRecord, givenAsNumber, number, record, "DRCRSD 3", "DRCRSD 4", v)) {
        fail(2);
        return;
      }
      STPROC("DUR", v);
    } else if (!(crossingRate && tim)) {
      reportMissing("Duration", tim, dpr ? "discrete" : "stationary");
      fail(1);
      return;
    }
  }
  if (dpr) {
    if (!GTTIMS("TIME STEP", givenAsNumber, number, record)) {
      reportMissing("Time step", tim, "discrete");
      fail(1);
      return;
    }
    if (!makeTimeConstant(kStepRecord, givenAsNumber, number, record, "DRCRSD 5", "DRCRSD 6", v)) {
      fail(2);
      return;
    }
    STPROC("STP", v);
  }
  // Reached on success alone. Each failure returns earlier, and the marks then release the blocks.
  marks.keep();
}

// Turns the TIM word from a record into a variable number and gives that variable one real word at
// PCPAR, starting at 0.0. A second call would look the variable number up as if it were a record.
// When no variable is found, the word takes the lookup's result and STATUS stays 0.
void DRCRTM(int& status) {
  status = 0;
  const int v = FNVREC(ANCTX::ALL, 0, GTPROC("TIM"));
  STPROC("TIM", v);
  if (v <= 0) return;
  int p = 0;
  if (!RVEC(1, p, "DRCRTM 1")) {
    status = 2;
    return;
  }
  RW(p) = 0.0;
  VDW(v, VARDSC::NCP) = 1;
  VDW(v, VARDSC::PCPAR) = p;
}

// Splits the variables between the outer level (time-invariant) and the main level (time-variant),
// and returns whether a random variable remains at the outer level. The result is returned even
// when STATUS is 1, so callers have to test both. Step 1 moves variables out generously; steps 2
// and 4 bring back those the process needs.
bool DRCRVT(int& status) {
  status = 0;
  const int nvar = Anptrb().NVAR;
  auto timeLinked = [](int v) { return VDW(v, VARDSC::TIMDER) > 0 || VDW(v, VARDSC::TIMPRO) > 0; };
  // Step 1: the time-invariant variables go to the outer level.
  for (int v = 1; v <= nvar; ++v) {
    const int kind = VDW(v, VARDSC::KIND);
    // Levels above 2 are left alone here; step 2 relies on copies inside generated distributions
    // keeping theirs.
    if (timeLinked(v) || VDW(v, VARDSC::LEVEL) > 2) continue;
    if (kind == VARKIND::TIME || kind == VARKIND::ZDOT || kind == VARKIND::GDOT ||
        kind == VARKIND::COMBINED_DOT || kind == VARKIND::GZ_DOT) {
      continue;
    }
    int joint = 0;
    int position = 0;
    GTVCRG(v, joint, position);
    // A member of a correlation group is not moved by itself; the decision is made at the group's
    // joint variable below.
    if (joint > 0) continue;
    if (kind == VARKIND::DISTRIBUTION && VDW(v, VARDSC::REF) == kJointDistribution) {
      int first = 0;
      int last = 0;
      int size = 0;
      GTVMRG(v, first, last, size);
      bool linked = false;
      // One time-linked member is enough to keep the joint variable from moving outward.
      for (int m = first; m <= last; ++m) linked = linked || timeLinked(m);
      if (linked) continue;
    }
    VDW(v, VARDSC::LEVEL) = VARLEVEL::OUTER;
  }
  // Step 2: the compared variables are time-variant. The event names the
  // variable of the outer or main level; a copy of the same record inside a
  // generated distribution is another variable and keeps its level.
  for (int k = 1; k <= GTNSEV(); ++k) {
    int record = 0;
    int coord = 0;
    GTSEVC(k, record, coord);
    // Limiting the search to the outer and main levels passes over copies inside generated
    // distributions. A result of 0 is reported and the loop goes on, so the remaining events are
    // checked too.
    const int v = FNDVRL(record, VARLEVEL::OUTER, VARLEVEL::MAIN, nvar);
    if (v == 0) {
      std::string name;
      GTRCNM(record, name);
      MSGPUT("ERROR: DRCRVT: Variable");
      MSGADDTXT(1, name);
      MSGADDTXT(1, "compared by a single event lies inside a generated");
      MSGADDTXT(1, "distribution; it cannot be a process variable.");
      MSGUSE(-1);
      status = 1;
      continue;
    }
    // Step 1 may have moved this variable outward. It has to be back at the main level before step
    // 3, which starts its marks from that level.
    if (VDW(v, VARDSC::LEVEL) == VARLEVEL::OUTER) VDW(v, VARDSC::LEVEL) = VARLEVEL::MAIN;
  }
  // Step 3: variables on a reference path from a level-2 variable back to a
  // level-2 variable (mark 1).
  std::vector<int> mark(static_cast<std::size_t>(nvar) + 1, 0);
  // Marks: 0 not reached, -1 reached by references from a level-2 variable, 1 at level 2 or on a
  // path back to it. Example: A at level 2 refers to B at level 1, which refers to C at level 2. A
  // and C start at 1, B becomes -1 and then 1, so step 4 moves B to level 2.
  auto at = [&](int v) -> int& { return mark[static_cast<std::size_t>(v)]; };
  for (int v = 1; v <= nvar; ++v) {
    if (VDW(v, VARDSC::LEVEL) == VARLEVEL::MAIN) at(v) = 1;
  }
  auto forReferences = [&](int d, auto&& f) {
    for (int q = 1; q <= VDW(d, VARDSC::NIN); ++q) {
      int e = 0;
      int c = 0;
      if (GTVPRF(d, q, e, c) && e >= 1 && e <= nvar) f(e);
    }
  };
  for (int v = 1; v <= nvar; ++v) {
    if (VDW(v, VARDSC::LEVEL) != VARLEVEL::MAIN) continue;
    forReferences(v, [&](int e) {
      if (at(e) != 1) at(e) = -1;
    });
  }
  bool changed = true;
  // Marks change only from 0 to -1 or from -1 to 1, so the loop ends even when references form a
  // cycle.
  while (changed) {
    changed = false;
    for (int d = 1; d <= nvar; ++d) {
      if (at(d) != -1) continue;
      forReferences(d, [&](int e) {
        // The remaining references of D are still visited after D turns to 1, so unreached ones
        // get their -1 in the same visit. That matters because D is skipped from then on.
        if (at(e) == 1 && at(d) != 1) {
          at(d) = 1;
          changed = true;
        } else if (at(e) == 0) {
          at(e) = -1;
          changed = true;
        }
      });
    }
  }
  // Step 4.
  for (int v = 1; v <= nvar; ++v) {
    if (at(v) != 1 || VDW(v, VARDSC::LEVEL) == VARLEVEL::MAIN) continue;
    // A deterministic link can simply be recalculated at the main level. A random one is reported
    // instead, and the loop continues so that every such link is named.
    if (VARKIND::isRandom(VDW(v, VARDSC::KIND))) {
      MSGPUT("FATAL ERROR: Variable");
      MSGADDTXT(1, variableNameTrimmed(v, 40));
      MSGADDTXT(1, "is a link between two variables in a");
      MSGADDTXT(1, "stochastic process. This is not allowed");
      MSGADDTXT(1, "for variables assigned distributions");
      MSGADDTXT(1, "or for variables assigned generators.");
      MSGUSE(-1);
      status = 1;
    } else {
      VDW(v, VARDSC::LEVEL) = VARLEVEL::MAIN;
    }
  }
  // Step 5.
  bool invariant = false;
  // This has to follow step 4, which can take variables away from the outer level.
  for (int v = 1; v <= nvar; ++v) {
    invariant =
        invariant || (VDW(v, VARDSC::LEVEL) == VARLEVEL::OUTER && VARKIND::isRandom(VDW(v, VARDSC::KIND)));
  }
  // With nothing random at the outer level there is nothing to nest, so the deterministic
  // variables there return to the main level too.
  if (!invariant) {
    for (int v = 1; v <= nvar; ++v) {
      if (VDW(v, VARDSC::LEVEL) == VARLEVEL::OUTER) VDW(v, VARDSC::LEVEL) = VARLEVEL::MAIN;
    }
  }
  return invariant;
}

// Appends three outer-level variables: R, the reliability index of the inner analysis, U, a
// standard normal variable, and C, of kind WEN_CHEN, which takes R and U as its inputs. DRTMGL
// later finds C by its kind and builds the global event on it.
void DRCRWC(int& status) {
  status = 0;
  // The descriptors' blocks are the working model's; only a failure gives them back.
  ScopedAreaMarks marks("DRCRWC END1");
  const bool probability = GTRUNK() == "CPPROB";
  int normal = 0;
  int meanStd = 0;
  int st = 0;
  DISNUM("DISTRB", "Normal", normal, st);
  if (st != 0) status = 1;
  DISNUM("INPSEQ", "Mean-StD", meanStd, st);
  if (st != 0) status = 1;

  std::array<int, 13> p{};
  // The chain stops at the first block that cannot be had, and the marks give back those before
  // it. No descriptor has been appended by then, so STATUS 2 leaves NVAR unchanged.
  const bool taken = RVEC(2, p[0], "DRCRWC 1") && RVEC(2, p[1], "DRCRWC 2") && IVEC(4, p[2], "DRCRWC 3") &&
                     IVEC(1, p[3], "DRCRWC 4") && RVEC(1, p[4], "DRCRWC 5") && IVEC(2, p[5], "DRCRWC 6") &&
                     IVEC(2, p[6], "DRCRWC 7") && RVEC(2, p[7], "DRCRWC 8") && IVEC(4, p[8], "DRCRWC 9") &&
                     IVEC(2, p[9], "DRCRWC 10") && IVEC(2, p[10], "DRCRWC 11");
  if (!taken) {
    status = 2;
    return;
  }
  marks.keep();
  auto level1 = [](int v, int record, int kind) {
    VDW(v, VARDSC::REC) = record;
    VDW(v, VARDSC::KIND) = kind;
    VDW(v, VARDSC::DIM) = 1;
    VDW(v, VARDSC::LEVEL) = VARLEVEL::OUTER;
  };
  const int r = appendDescriptor();
  level1(r, kRelIndRecord, probability ? VARKIND::CROSSING_RELIND : VARKIND::RELIND);
  VDW(r, VARDSC::SUB) = 3;

  const int u = appendDescriptor();
  level1(u, kStdNormalRecord, VARKIND::STD_NORMAL);
  VDW(u, VARDSC::REF) = normal;
  VDW(u, VARDSC::INSEQ) = meanStd;
  VDW(u, VARDSC::NIN) = 2;
  VDW(u, VARDSC::NCP) = 2;
  // Mean 0 and standard deviation 1, in the order of the "Mean-StD" input sequence, are written
  // both as input values and at PCPAR. The zeroed reference pairs mark both inputs as plain
  // numbers.
  RW(p[0]) = 0.0;
  RW(p[0] + 1) = 1.0;
  RW(p[1]) = 0.0;
  RW(p[1] + 1) = 1.0;
  std::ranges::fill(IWS(p[2], 4), 0);
  IW(p[3]) = 0;
  RW(p[4]) = 0.0;
  std::ranges::fill(IWS(p[5], 2), 0);
  std::ranges::fill(IWS(p[6], 2), 0);
  VDW(u, VARDSC::PINV) = p[0];
  VDW(u, VARDSC::PCPAR) = p[1];
  VDW(u, VARDSC::PREFS) = p[2];
  VDW(u, VARDSC::NATTR) = 1;
  VDW(u, VARDSC::PIATTR) = p[3];
  VDW(u, VARDSC::PRATTR) = p[4];
  VDW(u, VARDSC::PSENS) = p[5];
  VDW(u, VARDSC::PASSIGN) = p[6];

  const int c = appendDescriptor();
  level1(c, kWenChenRecord, VARKIND::WEN_CHEN);
  VDW(c, VARDSC::NIN) = 2;
  RW(p[7]) = 0.0;
  RW(p[7] + 1) = 0.0;
  // Two (variable, coordinate) pairs: input 1 is coordinate 1 of R, input 2 coordinate 1 of U. R
  // and U must therefore have been appended before this point.
  IW(p[8]) = r;
  IW(p[8] + 1) = 1;
  IW(p[8] + 2) = u;
  IW(p[8] + 3) = 1;
  std::ranges::fill(IWS(p[9], 2), 0);
  std::ranges::fill(IWS(p[10], 2), 0);
  VDW(c, VARDSC::PINV) = p[7];
  VDW(c, VARDSC::PREFS) = p[8];
  VDW(c, VARDSC::MAXDEP) = probability ? VARKIND::STD_NORMAL : VARKIND::RELIND;
  VDW(c, VARDSC::PSENS) = p[9];
  VDW(c, VARDSC::PASSIGN) = p[10];
}

// Builds the global event's entry on the first WEN_CHEN variable, so it has to run after DRCRWC.
// Without such a variable it returns with STATUS 0 and leaves the contexts and PGLOBE untouched.
void DRTMGL(int& status) {
  status = 0;
  ANPTRB& pb = Anptrb();
  int c = 0;
  for (int v = 1; v <= pb.NVAR && c == 0; ++v) {
    if (VDW(v, VARDSC::KIND) == VARKIND::WEN_CHEN) c = v;
  }
  if (c == 0) return;
  ScopedAreaMarks marks("DRTMGL END1");
  STCXCN(ANCTX::GLOBAL, 1);
  STCXCN(ANCTX::SYSTEM, 1);
  int pe = 0;
  int pt = 0;
  if (!IVEC(EVENT_ENTRY_WORDS, pe, "DRTMGL 1") || !RVEC(1, pt, "DRTMGL 2")) {
    status = 2;
    return;
  }
  marks.keep();
  std::ranges::fill(IWS(pe, EVENT_ENTRY_WORDS), 0);
  RW(pt) = 0.0;
  IW(pe) = kGlobalEventRecord;
  IW(pe + 1) = c;
  IW(pe + 2) = 1;
  IW(pe + 3) = 1;
  // The fifth word is the position of a real work-area word, set to 0.0 above, not a value. Both
  // blocks are kept because PGLOBE leads to them after the return.
  IW(pe + 4) = pt;
  pb.PGLOBE = pe;
}

// Converts the record in the DS word to its variable number in the system context and stores it as
// VA, then switches the global context off and the system context on. The resampling and recursion
// tables start from VA and pass over a value outside 1 to NVAR.
void DRDPCX(int unused, int& status) {
  (void)unused;
  status = 0;
  STKNDN("VA", FNVREC(ANCTX::SYSTEM, 0, GTKNDN("DS")));
  STCXCN(ANCTX::GLOBAL, 0);
  STCXCN(ANCTX::SYSTEM, 1);
}

// Moves inner-loop variables, and the listed variables that depend on them, from the outer to the
// main level. It does nothing unless the global context is active. STATUS 1 means a setting could
// not be read or a variable that depends on an inner-loop one would have to stay outside.
void DRCRSL(int& status) {
  status = 0;
  if (!CXACTV(ANCTX::GLOBAL, 0)) return;
  const int nvar = Anptrb().NVAR;
  std::vector<bool> inner(static_cast<std::size_t>(nvar) + 1, false);
  for (int v = 1; v <= nvar; ++v) {
    const int record = VDW(v, VARDSC::REC);
    if (VDW(v, VARDSC::LEVEL) != VARLEVEL::OUTER || !VARKIND::isRandom(VDW(v, VARDSC::KIND)) || record <= 0)
      continue;
    int st = 0;
    const int set = DBINLV(record, st);
    if (st != 0) {
      status = 1;
      return;
    }
    inner[static_cast<std::size_t>(v)] = set == 1;
  }
  // The variables that matter: those of the single events, the combined time
  // derivatives, and everything they refer to.
  std::vector<int> list;
  std::vector<bool> listed(static_cast<std::size_t>(nvar) + 1, false);
  auto add = [&](int v) {
    // Accepting each variable once ends the search on cyclic references. The range test also drops
    // a 0 from a lookup that found nothing.
    if (v < 1 || v > nvar || listed[static_cast<std::size_t>(v)]) return;
    listed[static_cast<std::size_t>(v)] = true;
    list.push_back(v);
  };
  for (int k = 1; k <= GTNSEV(); ++k) {
    int record = 0;
    int coord = 0;
    GTSEVC(k, record, coord);
    add(FNDVRL(record, VARLEVEL::MAIN, VARLEVEL::OUTER, nvar));
  }
  for (int v = 1; v <= nvar; ++v) {
    if (VDW(v, VARDSC::KIND) == VARKIND::COMBINED_DOT) add(v);
  }
  // The list grows while it is walked, so it is indexed and its size read again each time;
  // iterators could be invalidated by the appends.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int v = list[i];
    for (int q = 1; q <= VDW(v, VARDSC::NIN); ++q) {
      int e = 0;
      int c = 0;
      if (GTVPRF(v, q, e, c)) add(e);
    }
  }
  // Dependence: -1 for every listed variable that refers to an inner-loop or
  // dependent variable.
  std::vector<int> mark(static_cast<std::size_t>(nvar) + 1, 0);
  for (int v = 1; v <= nvar; ++v)
    mark[static_cast<std::size_t>(v)] = inner[static_cast<std::size_t>(v)] ? 1 : 0;
  bool changed = true;
  // Example: Y has a parameter F, a function of the inner-loop variable X, and the list runs Y, F,
  // X. The first pass marks F, the second marks Y, and the third changes nothing and ends the
  // loop.
  while (changed) {
    changed = false;
    for (int v : list) {
      if (mark[static_cast<std::size_t>(v)] == -1) continue;
      for (int q = 1; q <= VDW(v, VARDSC::NIN); ++q) {
        int e = 0;
        int c = 0;
        if (GTVPRF(v, q, e, c) && e >= 1 && e <= nvar && mark[static_cast<std::size_t>(e)] != 0) {
          mark[static_cast<std::size_t>(v)] = -1;
          changed = true;
          break;
        }
      }
    }
  }
  for (int v = 1; v <= nvar; ++v) {
    const int m = mark[static_cast<std::size_t>(v)];
    const bool isInner = inner[static_cast<std::size_t>(v)];
    // Functions follow their inputs inward without complaint. Another kind of dependent variable
    // is accepted if it is itself an inner-loop variable or already at the main level; otherwise
    // it is reported and the run stops at that first one.
    if (m == -1 && VDW(v, VARDSC::KIND) != VARKIND::FUNCTION && !isInner) {
      if (VDW(v, VARDSC::LEVEL) == VARLEVEL::MAIN) continue;
      const std::string name = variableNameTrimmed(v, 40);
      MSGPUT("Error from DRCRSL - Sublevel");
      MSGADDTXT(1, "integration: A parameter of variable");
      MSGADDTXT(1, name);
      MSGADDTXT(1, "depends on the value of an inner loop");
      MSGADDTXT(1, "variable in a nested analysis. Another");
      MSGADDTXT(1, "inner loop variable also depends on");
      MSGADDTXT(1, "the value of");
      MSGADDTXT(1, name);
      MSGADDTXT(0, ". The variable must be defined as");
      MSGADDTXT(1, "an inner loop variable. Hint: Use");
      MSGADDTXT(1, "ASSIGN SUB-LEVEL-INTEGRATION for");
      MSGADDTXT(1, name);
      MSGADDTXT(0, ".");
      MSGUSE(2);
      status = 1;
      return;
    }
    // Covers both marks: 1 for inner-loop variables, including those outside the list, and -1 for
    // dependent ones.
    if (m != 0) VDW(v, VARDSC::LEVEL) = VARLEVEL::MAIN;
  }
}

}  // namespace kestra
