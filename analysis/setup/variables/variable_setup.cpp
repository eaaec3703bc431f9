// Variable set-up: the descriptor table of a run.
#include "analysis/setup/variables/variable_setup.hpp"
#include "analysis/run/dispatcher.hpp"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/setup/variables/generated_setup.hpp"
#include "analysis/setup/variables/parameter_setup.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/methods/process_levels.hpp"
#include "analysis/setup/methods/time_assignments.hpp"
#include "analysis/setup/methods/time_settings.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/run_drivers.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "base/messages/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "functions/function_information.hpp"
#include "model/analysis_access.hpp"
#include "model/variables/correlations.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {

namespace {

// The module's state.
struct VariableSetupState {
  // The process kind letter of the last process analysis since the program
  // started: a TIME variable in a run without a process reads its start time
  // with it; before any process analysis the continuous slot is read.
  char lastProcessLetter = 'C';
};
// Outlives each DRREVA call and is not reset by it: a run with a process overwrites the letter, a
// run without one only reads it, in processDescriptor and again in inputValues.
VariableSetupState g_variableSetup;

// What one call of DRREVA works with.
struct Setup {
  bool nested = false;
  // The outermost level of this run: OUTER when nested, otherwise MAIN. Constants without
  // references and the variables marked near the end of DRREVA are placed here.
  int l0 = VARLEVEL::MAIN;
  bool prc = false;
  bool cpr = false;
  bool determ = false;
  bool diffCheck = false;
  bool secondOrder = false;
  std::string keyword;
  char letter = 'C';
  int timeVar = 0;         // the remembered TIME variable's record
  // Counts so that the first warning gets a blank line before it and DRREVA adds its closing text
  // only when at least one was given.
  int warnings = 0;        // differentiability warnings issued
  int eventsNoTimder = 0;  // single events whose variable has no time derivative
  // Number of generated distributions met so far. Each takes the next number as its RANK and,
  // negated, as its REF.
  int ngd = 0;
  // Level given to descriptors created for the current slot. DRREVA sets it before each visit;
  // only slot 1 of a nested run is OUTER.
  int slotLevel = VARLEVEL::MAIN;
  bool marked = false;  // a reported failure of an item: the run must not go on
};

// Outcomes of the collecting steps: go on, or end with status 1 or 2.
enum class SetupOutcome { Ok, Fail1, Fail2 };

// Reads the count afresh at each call, because the collecting loops append descriptors while they
// run.
int nvar() { return Anptrb().NVAR; }

// The descriptors by model record while DRREVA builds the table, so that the
// search for a record's descriptor (one for every variable and every
// reference) does not sweep the whole table, which made the set-up quadratic
// in the variables. Meanwhile descriptors are only appended, each with its
// record; a candidate is checked against its words when it is found.
struct RecordIndex {
  bool active = false;
  int indexed = 0;  // descriptors 1 .. indexed are in byRecord
  std::unordered_map<int, std::vector<int>> byRecord;
};
RecordIndex g_recordIndex;

// Ties the global index to one DRREVA call: whichever return is taken, the index is emptied and
// switched off, so that no descriptor numbers of a finished table are left in it.
class RecordIndexScope {
 public:
  RecordIndexScope() { reset(true); }
  ~RecordIndexScope() { reset(false); }
  RecordIndexScope(const RecordIndexScope&) = delete;
  RecordIndexScope& operator=(const RecordIndexScope&) = delete;

 private:
  static void reset(bool active) {
    g_recordIndex.byRecord.clear();
    g_recordIndex.indexed = 0;
    g_recordIndex.active = active;
  }
};

// FNDVRL(record, OUTER, MAIN, NVAR): the first descriptor of RECORD at the
// outer or the main level, 0 when none.
int findDescriptor(int record) {
  RecordIndex& x = g_recordIndex;
  const int n = nvar();
  if (!x.active) return FNDVRL(record, VARLEVEL::OUTER, VARLEVEL::MAIN, n);
  // A table shorter than the indexed part means that descriptors were dropped, so the index is
  // rebuilt from the start.
  if (n < x.indexed) {
    x.byRecord.clear();
    x.indexed = 0;
  }
  // Catches up only with descriptors added since the last search. With 5 indexed and NVAR 7 it
  // adds 6 and 7. Numbers therefore stand in ascending order under each record, and the first
  // match below is the lowest one, as in a sweep of the table.
  for (; x.indexed < n; ++x.indexed) x.byRecord[VDW(x.indexed + 1, VARDSC::REC)].push_back(x.indexed + 1);
  const auto it = x.byRecord.find(record);
  if (it == x.byRecord.end()) return 0;
  for (const int v : it->second) {
    if (v > n || VDW(v, VARDSC::REC) != record) continue;
    // The level is read now and not kept in the index, because it can change after the descriptor
    // was indexed. Descriptors inside generated distributions have other levels and are passed
    // over.
    const int level = VDW(v, VARDSC::LEVEL);
    if (level == VARLEVEL::OUTER || level == VARLEVEL::MAIN) return v;
  }
  return 0;
}

// A new zeroed descriptor NVAR + 1 directly behind the table.
bool newDescriptor(int record, int level, std::string_view label) {
  // Descriptors are addressed by number, so the table must stay in one piece: nothing else may
  // hold integer space behind it when this is called. If no space is left, NVAR is unchanged.
  int p = 0;
  if (!IVEC(VARDSC::WORDS, p, label)) return false;
  // Zero has a meaning for later steps: no input values, no pointer, no correlation. A word that
  // is never filled must therefore read as 0.
  for (int k = 0; k < VARDSC::WORDS; ++k) IW(p + k) = 0;
  ANPTRB& pb = Anptrb();
  ++pb.NVAR;
  VDW(pb.NVAR, VARDSC::REC) = record;
  VDW(pb.NVAR, VARDSC::LEVEL) = level;
  return true;
}

// A descriptor for RECORD unless one exists at level 1 or 2.
bool ensureDescriptor(const Setup& s, int record, std::string_view label) {
  // An existing descriptor is left as it is, even when its level differs from the current slot's.
  // This also ends cycles, since a record already in the table is not appended again.
  if (findDescriptor(record) != 0) return true;
  return newDescriptor(record, s.slotLevel, label);
}

// Each list becomes one message line, its first piece opening the line and the others appended to
// it. An empty second list adds no line.
void stopMessage(std::initializer_list<std::string_view> first,
                 std::initializer_list<std::string_view> second) {
  bool start = true;
  for (std::string_view t : first) {
    if (start)
      MSGPUT(t);
    else
      MSGADDTXT(1, t);
    start = false;
  }
  start = true;
  for (std::string_view t : second) {
    if (start)
      MSGPUT(t);
    else
      MSGADDTXT(1, t);
    start = false;
  }
  MSGUSE(102);
}

// Builds "The NAME MIDDLE VARIABLE END", for example "The Triangle density for variable X is not
// differentiable everywhere." It only warns and counts; the set-up goes on.
void differentiabilityWarning(Setup& s, std::string_view name, std::string_view middle, int variable,
                              std::initializer_list<std::string_view> end) {
  if (s.warnings == 0) {
    MSGPUT(" ");
    MSGUSE(0);
  }
  ++s.warnings;
  MSGPUT("The");
  MSGADDTXT(1, name);
  MSGADDTXT(1, middle);
  MSGADDTXT(1, storedRecordName(VDW(variable, VARDSC::REC)));
  for (std::string_view t : end) MSGADDTXT(1, t);
  MSGUSE(1);
}

// The TIME rule: one TIME variable at most.
SetupOutcome timeVariable(Setup& s, int record) {
  // Record 0 stands for "none yet". The same record may come in repeatedly, from its own
  // descriptor and from generated distributions that use it; only a second, different record is an
  // error.
  if (s.timeVar == 0) {
    s.timeVar = record;
    return SetupOutcome::Ok;
  }
  if (record == s.timeVar) return SetupOutcome::Ok;
  MSGPUT(storedRecordName(record));
  MSGADDTXT(1, "and");
  MSGADDTXT(1, storedRecordName(s.timeVar));
  for (std::string_view t :
       {"are both TIME variables.", "At most one variable of type", "TIME can be active", "in a model."})
    MSGADDTXT(1, t);
  MSGUSE(102);
  return SetupOutcome::Fail1;
}

// Differentiability checks of a distribution (registry number DIST) and of a
// function, for descriptor N.
void checkDistribution(Setup& s, int n, int dist) {
  std::string name(12, ' ');
  int st = 0;
  if (s.diffCheck && DISCLS(dist, "DISCRETE")) {
    DISNAM(dist, name, st);
    differentiabilityWarning(s, trimBlanks(name), "distribution function for variable", n,
                             {"is not differentiable."});
  }
  // Second-order analysis also needs the slope of the density, and a triangular density has
  // corners. The name is put in upper case for the comparison and adjusted again for the message.
  if (s.secondOrder) {
    DISNAM(dist, name, st);
    std::string upper(trimBlanks(name));
    STRADJUST(upper, "Upper");
    if (upper == "TRIANGLE") {
      std::string initial = upper;
      STRADJUST(initial, "Initial");
      differentiabilityWarning(s, initial, "density for variable", n, {"is not differentiable everywhere."});
    }
  }
}

// Turns the function's class into a warning, or into none. "DIFF-1" matters only to a second-order
// analysis; a class not listed here passes silently.
void checkFunction(Setup& s, int n, int sublib, int func) {
  if (!s.diffCheck) return;
  std::string type(80, ' ');
  int st = 0;
  PIGECH("FUNCTYPE", sublib, func, 0, 0, type, st);
  const std::string t(trimBlanks(type));
  // Stays empty for INDEX and INDICATOR, which selects the "is of ... type" wording below.
  std::string_view end;
  if (t == "CONT")
    end = "is not differentiable.";
  else if (t == "NON-CONT")
    end = "is not continuous.";
  else if (t == "DIFF-1" && s.secondOrder)
    end = "is not twice differentiable.";
  else if (t != "INDEX" && t != "INDICATOR")
    return;
  std::string fname(80, ' ');
  PIGECH("FUNCNAME", sublib, func, 0, 0, fname, st);
  if (end.empty())
    differentiabilityWarning(s, trimBlanks(fname), "function for variable", n,
                             {"is of", t == "INDEX" ? "Index" : "Indicator", "type."});
  else
    differentiabilityWarning(s, trimBlanks(fname), "function for variable", n, {end});
}

// Steps 7 to 14 for descriptor N.
SetupOutcome processDescriptor(Setup& s, int n) {
  const int r = VDW(n, VARDSC::REC);
  const int kind = DBVARI("TYPE", r, 0);
  VDW(n, VARDSC::DIM) = DBVARI("DIMENSION", r, 0);
  VDW(n, VARDSC::KIND) = kind;
  VDW(n, VARDSC::LEVEL) = s.slotLevel;

  if (kind == VARKIND::PROBABILITY) {
    if (s.determ) {
      stopMessage(
          {"Variable", storedRecordName(r), "is of type PROBABILITY."},
          {"PROBABILITY variables are", "currently not permitted within a", "deterministic analysis:"});
      return SetupOutcome::Fail1;
    }
    // 1 for "PROBAB", 2 for "LOGPRB", 3 for "RELIND", otherwise 0. The early return leaves NIN at
    // 0, so no input values are taken for this kind.
    VDW(n, VARDSC::SUB) = DBVARI("PRBFUN", r, 0);
    return SetupOutcome::Ok;
  }

  if (kind == VARKIND::GENERATED) {
    // Counted before the call because DRREGD is given the number of the distribution it sets up.
    ++s.ngd;
    GeneratedSetup g;
    int st = 0;
    DRREGD("STORE", r, s.ngd, s.l0, g, st);
    if (st > 0) return st == RUN_NO_SPACE ? SetupOutcome::Fail2 : SetupOutcome::Fail1;
    if (g.timeFlag == 1 && timeVariable(s, g.timeRecord) != SetupOutcome::Ok) return SetupOutcome::Fail1;
    // The kept descriptors stand directly behind the table; the list follows
    // them. Copy the list aside and give its room back before descriptors are
    // made for it.
    std::vector<int> list(asSize(g.listCount));
    for (int k = 0; k < g.listCount; ++k) list[asSize(k)] = IW(g.list + k);
    STFRIV(g.list, "DRREVA 3");
    // Must follow the release of the list and precede the new descriptors. With NVAR 5 and 3 kept,
    // the table grows to 8 and the first variable of the list becomes descriptor 9.
    Anptrb().NVAR += g.kept;
    for (int rec : list)
      if (!ensureDescriptor(s, rec, "DRREVA 2")) return SetupOutcome::Fail2;
    VDW(n, VARDSC::RANK) = s.ngd;
    VDW(n, VARDSC::NIN) = 0;
  } else {
    // A TIME variable has one input value, its start time, which comes from the process settings
    // and not from its definition.
    VDW(n, VARDSC::NIN) = kind == VARKIND::TIME ? 1 : DBVARI("NINPAR", r, 0);
  }

  int refs = 0;
  for (int q = 1; q <= VDW(n, VARDSC::NIN); ++q) {
    int ref = 0;
    if (kind == VARKIND::TIME) {
      // In a process run the start time is taken up by the slots of DRREVA instead.
      if (s.prc) continue;
      bool defined = false, asNumber = false;
      int coord = 0, st = 0;
      double number = 0.0;
      GTTMAS(std::string_view(&g_variableSetup.lastProcessLetter, 1), false, "S", r, defined, asNumber, ref,
             coord, number, st);
      if (st > 0) return SetupOutcome::Fail1;
      if (!defined || asNumber) ref = 0;
    } else {
      // PARVAR answers 0 for a parameter given as a number and, for a spline, for everything after
      // its two bounds, so those create no descriptor.
      ref = DBVARI("PARVAR", r, q);
    }
    if (ref <= 0) continue;
    ++refs;
    if (!ensureDescriptor(s, ref, "DRREVA 4")) return SetupOutcome::Fail2;
  }

  switch (kind) {
    case VARKIND::CONSTANT:
      // A constant given purely by numbers depends on nothing in the inner analysis and moves to
      // the outermost level at once.
      if (refs == 0) VDW(n, VARDSC::LEVEL) = s.l0;
      break;
    case VARKIND::DISTRIBUTION:
      VDW(n, VARDSC::NCP) = DBVARI("NDSPAR", r, 0);
      VDW(n, VARDSC::INSEQ) = DBVARI("INSEQU", r, 0);
      // Positive for a library distribution; a generated one stores its own number negated in the
      // same word, so the sign tells them apart.
      VDW(n, VARDSC::REF) = DBVARI("DISLIB", r, 0);
      checkDistribution(s, n, VDW(n, VARDSC::REF));
      VDW(n, VARDSC::NATTR) = DBVARI("MAXATR", r, 0);
      break;
    case VARKIND::GENERATED:
      VDW(n, VARDSC::REF) = -s.ngd;
      VDW(n, VARDSC::NATTR) = DBVARI("MAXATR", r, 0);
      break;
    case VARKIND::FUNCTION:
      VDW(n, VARDSC::REF) = DBVARI("SUBLIB", r, 0);
      VDW(n, VARDSC::SUB) = DBVARI("FUNCTI", r, 0);
      checkFunction(s, n, VDW(n, VARDSC::REF), VDW(n, VARDSC::SUB));
      break;
    case VARKIND::TIME:
      if (timeVariable(s, r) != SetupOutcome::Ok) return SetupOutcome::Fail1;
      break;
    default:
      break;
  }

  if ((kind == VARKIND::DISTRIBUTION && VDW(n, VARDSC::DIM) == 1) || kind == VARKIND::GENERATED) {
    int ncorr = 0, partner = 0, valvar = 0, coord = 0, ckind = 0, ierr = 0;
    double value = 0.0;
    // Index 0 asks for the number of correlations; the loop then asks for them one by one.
    DBCORR(r, 0, ncorr, partner, valvar, coord, value, ckind, ierr);
    if (ierr > 0) return SetupOutcome::Fail1;
    // DBCORR answers 0 in its count for an index above 0.
    for (int k = 1, count = ncorr; k <= count; ++k) {
      DBCORR(r, k, ncorr, partner, valvar, coord, value, ckind, ierr);
      if (ierr != 0) {
        // The loop goes on so that further correlations are still examined; DRREVA ends the run at
        // its end because of the mark.
        s.marked = true;
        continue;
      }
      const int np = findDescriptor(partner);
      if (np == 0) continue;  // taken up when the partner is processed
      // Both partners are flagged, and only once both have a descriptor, so a correlation with a
      // variable outside the analysis does not count. The flag serves DRREVA's count of pairs and
      // is cleared afterwards.
      VDW(n, VARDSC::CORR) = 1;
      VDW(np, VARDSC::CORR) = 1;
      // The correlation's value may itself come from a variable, which then has to be part of the
      // table too.
      if (valvar > 0 && !ensureDescriptor(s, valvar, "DRREVA 5")) return SetupOutcome::Fail2;
    }
  }

  if (s.cpr) {
    // The model reader's -1 is taken as "no time derivative". The word holds a model record for
    // now; DRREVA replaces it by a descriptor number once the table is complete.
    const int timder = std::max(DBVARI("TIMDER", r, 0), 0);
    VDW(n, VARDSC::TIMDER) = timder;
    if (timder > 0) {
      if (kind == VARKIND::TIME) {
        stopMessage(
            {storedRecordName(r), "is a TIME variable and", "cannot be assigned a", "time derivative."}, {});
        return SetupOutcome::Fail1;
      }
      if (!ensureDescriptor(s, timder, "DRREVA 6")) return SetupOutcome::Fail2;
    }
  }
  return SetupOutcome::Ok;
}

// Steps 2 to 6 for one slot variable.
SetupOutcome visitSlot(Setup& s, int slot, int nseven, int record, int& processed) {
  if (record > 0 && findDescriptor(record) == 0) {
    if (s.cpr && slot <= nseven + 1) {
      const int timder = DBVARI("TIMDER", record, 0);
      if (timder <= 0) {
        // Counted once per new variable, since a repeated one does not get here. DRREVA reserves
        // four descriptors for each.
        ++s.eventsNoTimder;
      } else if (s.nested) {
        // Looks for the first PROBABILITY variable only to name it in the message; without one the
        // name is left blank.
        int prob = 0;
        for (int v = 1; v <= nvar() && prob == 0; ++v)
          if (VDW(v, VARDSC::KIND) == VARKIND::PROBABILITY) prob = v;
        stopMessage(
            {"Variable", prob > 0 ? storedRecordName(VDW(prob, VARDSC::REC)) : std::string(),
             "is of type PROBABILITY and Variable", storedRecordName(timder), "has a time derivative."},
            {"Variables of type PROBABILITY are", "not permitted with models involving",
             "time dependent processes."});
        return SetupOutcome::Fail1;
      }
    }
    if (!newDescriptor(record, s.slotLevel, "DRREVA 1")) return SetupOutcome::Fail2;
  }
  // The work list: every descriptor not yet processed, in the order of
  // creation; those inside a generated distribution are the generated
  // distribution set-up's.
  while (processed < nvar()) {
    ++processed;
    if (VDW(processed, VARDSC::LEVEL) > VARLEVEL::GENERATED_BASE) continue;
    const SetupOutcome st = processDescriptor(s, processed);
    if (st != SetupOutcome::Ok) return st;
  }
  return SetupOutcome::Ok;
}

// Steps 18 to 22 for descriptor N.
SetupOutcome inputValues(Setup& s, int n) {
  const int kind = VDW(n, VARDSC::KIND);
  const int m = VDW(n, VARDSC::NIN);
  // The three pointers stay 0 on this path, which is what the later loops test before they read
  // references.
  if (kind == VARKIND::PROBABILITY || m <= 0) return SetupOutcome::Ok;
  int prefs = 0, pinv = 0, psens = 0;
  // With m = 3 this takes 6 integers (record and coordinate for each value), 3 reals and 3
  // integers. Being zeroed, each value starts as the number 0.0 without reference or sensitivity.
  if (!takeZeroedInts(2 * m, prefs, "DRREVA 11") || !takeZeroedReals(m, pinv, "DRREVA 12") ||
      !takeZeroedInts(m, psens, "DRREVA 13"))
    return SetupOutcome::Fail2;
  VDW(n, VARDSC::PREFS) = prefs;
  VDW(n, VARDSC::PINV) = pinv;
  VDW(n, VARDSC::PSENS) = psens;
  const int r = VDW(n, VARDSC::REC);
  if (kind == VARKIND::TIME) {
    // The blocks exist but stay zero: a process run takes its start time from the slots.
    if (s.prc) return SetupOutcome::Ok;
    bool defined = false, asNumber = false;
    int var = 0, coord = 0, st = 0;
    double number = 0.0;
    GTTMAS(std::string_view(&g_variableSetup.lastProcessLetter, 1), false, "S", r, defined, asNumber, var,
           coord, number, st);
    if (st > 0) {
      s.marked = true;
    } else if (defined && asNumber) {
      RW(pinv) = number;
    } else if (defined) {
      IW(prefs) = var;
      // A missing or too small coordinate means the first one: 0 becomes 1, 3 stays 3.
      IW(prefs + 1) = coord < 2 ? 1 : coord;
    }
    return SetupOutcome::Ok;
  }
  if (kind == VARKIND::GD_PROBABILITY) {
    // The single input is the variable of the descriptor directly behind this one, so the two must
    // stay neighbours in the table.
    IW(prefs) = VDW(n + 1, VARDSC::REC);
    IW(prefs + 1) = 1;
    return SetupOutcome::Ok;
  }
  int st = 0;
  GTVPIN(r, IWS(prefs, 2 * m), RWS(pinv, m), IWS(psens, m), st);
  if (st == RUN_NO_SPACE) return SetupOutcome::Fail2;
  // Only noted, so that the remaining variables are still read and their errors reported in the
  // same run.
  if (st != 0) s.marked = true;
  return SetupOutcome::Ok;
}

// Replaces the records in N's references by descriptor numbers and takes the parameter and
// attribute space. It must run once per descriptor and after inputValues, because a number already
// replaced would be looked up as a record.
SetupOutcome referencesAndAttributes(Setup& s, int n) {
  const int level = VDW(n, VARDSC::LEVEL);
  const int m = VDW(n, VARDSC::NIN);
  const int prefs = VDW(n, VARDSC::PREFS);
  int maxKind = 0;
  for (int q = 1; q <= m && prefs > 0; ++q) {
    // References stand in pairs: value 1 at PREFS, value 2 at PREFS + 2, each followed by its
    // coordinate. The reference is bound to the word itself so that it is changed in place.
    int& ref = IW(prefs + 2 * q - 2);
    if (ref == 0) continue;
    const int record = ref;
    int v = 0;
    if (level == VARLEVEL::OUTER || level == VARLEVEL::MAIN) {
      v = findDescriptor(record);
    } else {
      // A variable inside a generated distribution prefers the copy at its own level and falls
      // back on the outer or main one.
      v = FNDVRX(record, level, nvar());
      if (v == 0) v = findDescriptor(record);
    }
    if (v == 0) {
      // Every referenced record was given a descriptor while collecting; a
      // reference that none answers would be read as a number.
      MSGPUT("Variable");
      MSGADDTXT(1, storedRecordName(VDW(n, VARDSC::REC)));
      MSGADDTXT(1, "refers to");
      MSGADDTXT(1, storedRecordName(record));
      MSGADDTXT(1, "which is not part of the analysis.");
      MSGUSE(2);
      s.marked = true;
      ref = 0;
      continue;
    }
    ref = v;
    // Highest kind code among the referenced variables, 0 when all inputs are numbers.
    maxKind = std::max(maxKind, VDW(v, VARDSC::KIND));
  }
  VDW(n, VARDSC::MAXDEP) = maxKind;

  const int kind = VDW(n, VARDSC::KIND);
  const int r = VDW(n, VARDSC::REC);
  if (kind == VARKIND::DISTRIBUTION) {
    const int ncp = VDW(n, VARDSC::NCP);
    if (ncp > 0) {
      int pcp = 0;
      if (!takeZeroedReals(ncp, pcp, "DRREVA 14")) return SetupOutcome::Fail2;
      VDW(n, VARDSC::PCPAR) = pcp;
      // With inputs that are only numbers or constants the computation parameters do not change
      // during the run and are computed now. Otherwise the block is left zeroed.
      if (maxKind <= VARKIND::CONSTANT) {
        int st = 0;
        DBDSPA(r, RWS(pcp, ncp), st);
        if (st != 0) s.marked = true;
      }
    }
    const int nattr = VDW(n, VARDSC::NATTR);
    // At least one word is taken, so that both pointers are valid even for a NATTR of 0.
    const int slots = std::max(nattr, 1);
    int pia = 0, pra = 0;
    if (!takeZeroedInts(slots, pia, "DRREVA 15") || !takeZeroedReals(slots, pra, "DRREVA 16"))
      return SetupOutcome::Fail2;
    VDW(n, VARDSC::PIATTR) = pia;
    VDW(n, VARDSC::PRATTR) = pra;
    if (nattr > 0) {
      // The attribute reader fills a whole attribute record of the
      // distribution library; the descriptor keeps its first SLOTS words.
      std::vector<int> iatr(asSize(std::max(slots, DIS_ATR_LENGTH)), 0);
      std::vector<double> ratr(iatr.size(), 0.0);
      int st = 0;
      DBATTR(r, iatr, ratr, st);
      if (st != 0) s.marked = true;
      std::copy_n(iatr.begin(), slots, IWS(pia, slots).begin());
      std::copy_n(ratr.begin(), slots, RWS(pra, slots).begin());
    }
  } else if (kind == VARKIND::GENERATED) {
    const int next = DBVARI("NEXTRE", r, 0);
    if (next != 0) {
      int p = 0;
      if (!IVEC(1, p, "DRREVA 17")) return SetupOutcome::Fail2;
      // One word holding the extreme-value item is all a generated variable needs; without one
      // PIATTR stays 0.
      IW(p) = next;
      VDW(n, VARDSC::PIATTR) = p;
    }
  }
  return SetupOutcome::Ok;
}

}  // namespace

void GTTMAS(std::string_view process, bool useGlobal, std::string_view quantity, int timeVar, bool& defined,
            bool& asNumber, int& variable, int& coord, double& number, int& status) {
  std::string text(40, ' ');
  int referenced = -1;
  PIGETM(process, useGlobal, quantity, " ", timeVar, defined, asNumber, text, referenced, coord, number,
         status);
  // The callers may rely on VARIABLE being above 0 only for a quantity that is defined by a
  // variable; a number or an undefined quantity gives 0.
  variable = defined && !asNumber ? referenced : 0;
}

// Works in passes whose order matters: collect all descriptors slot by slot, reserve room behind
// them, read input values, resolve references, then settle levels, time derivatives and context
// tables. Once the reservations are made the table no longer grows here, and other blocks may
// follow it.
void DRREVA(int& ngd, int& status) {
  status = 0;
  ngd = 0;
  // The working model's tables are kept for the run; only a failure gives
  // their space back.
  ScopedAreaMarks areaMarks("DRREVA END1");
  ANPTRB& pb = Anptrb();
  // The table begins at the current end of the integer area, so no integer space may be taken
  // between this mark and the first descriptor.
  pb.PVARDE = areaMarks.integerMark();
  pb.NVAR = 0;
  GlobalTimeReset();

  const RecordIndexScope index;
  Setup s;
  s.keyword = GTRUNK();
  const int calmtd = GTIOPT("CALMTD");
  // These methods search with derivatives, so non-smooth distributions and functions deserve a
  // warning; SORM also asks for second derivatives.
  s.diffCheck = calmtd == kMethodForm || calmtd == kMethodSorm || calmtd == kMethodDirectional ||
                calmtd == kMethodAxisOrthogonal || calmtd == kMethodDesignPointSimulation ||
                calmtd == kMethodMeanValueForm;
  s.secondOrder = calmtd == kMethodSorm;
  s.determ = s.keyword == "DETERM";
  s.prc = GTPRCS("PRC");
  s.cpr = GTPRCS("CPR");
  const bool dpr = GTPRCS("DPR");
  s.nested = CXACTV(ANCTX::GLOBAL, 0);
  s.l0 = s.nested ? VARLEVEL::OUTER : VARLEVEL::MAIN;
  if (s.prc) {
    s.letter = s.cpr ? 'C' : 'D';
    g_variableSetup.lastProcessLetter = s.letter;
  }

  // Every return after this leaves the area marks unkept, which gives back all the space taken by
  // the call.
  auto fail = [&](SetupOutcome st) { status = st == SetupOutcome::Fail2 ? 2 : 1; };

  const int nseven = pb.NSEVEN;
  int processed = 0;
  // With 2 single events the slots are: 1 the global or "DS" variable, 2 and 3 the events, 4 start
  // time, 5 duration, 6 time step. The times come last because their handling depends on whether
  // the earlier slots brought in a TIME variable.
  for (int slot = 1; slot <= nseven + 4; ++slot) {
    int record = 0;
    s.slotLevel = s.nested && slot == 1 ? VARLEVEL::OUTER : VARLEVEL::MAIN;
    if (slot == 1) {
      if (s.nested) {
        int c = 0;
        GTGBLP(record, c);
      } else if (GTKNDN("DS") > 0) {
        record = GTKNDN("DS");
      }
    } else if (slot <= nseven + 1) {
      int c = 0;
      GTSEVC(slot - 1, record, c);
    } else {
      if (!s.prc) continue;
      static constexpr std::string_view kQuantity[] = {"S", "D", "T"};
      const int k = slot - nseven - 2;  // 0 start time, 1 duration, 2 time step
      bool visit = true;
      // A continuous process takes the start time only with a TIME variable, the duration except
      // for CPCRORAT without one, and never the time step. A discrete process takes all three.
      if (s.cpr)
        visit = k == 0 ? s.timeVar != 0 : k == 1 ? !(s.keyword == "CPCRORAT" && s.timeVar == 0) : false;
      if (!visit) continue;
      bool defined = false, asNumber = false;
      int coord = 0, st = 0;
      double number = 0.0;
      GTTMAS(std::string_view(&s.letter, 1), s.timeVar == 0, kQuantity[k], s.timeVar, defined, asNumber,
             record, coord, number, st);
      if (st > 0) {
        fail(SetupOutcome::Fail1);
        return;
      }
      if (defined) STGTDF(kQuantity[k], defined, asNumber, record, number);
      // Only a quantity given by a variable needs a descriptor; a number has already been passed
      // to STGTDF.
      if (!defined || asNumber) record = 0;
    }
    const SetupOutcome st = visitSlot(s, slot, nseven, record, processed);
    if (st != SetupOutcome::Ok) {
      fail(st);
      return;
    }
  }

  // Reservations behind the table for the auxiliary descriptors of later
  // stages.
  STPROC("TIM", s.timeVar);
  // Each correlated pair flags two variables, so half the flags are reserved: 4 flagged variables
  // give room for 2 descriptors.
  int correlated = 0;
  for (int v = 1; v <= nvar(); ++v)
    if (VDW(v, VARDSC::CORR) == 1) ++correlated;
  int p = 0;
  if (correlated / 2 >= 1 && !takeZeroedInts(VARDSC::WORDS * (correlated / 2), p, "DRREVA 7")) {
    fail(SetupOutcome::Fail2);
    return;
  }
  // The flags served only the count above; the word is handed on as zero.
  for (int v = 1; v <= nvar(); ++v) VDW(v, VARDSC::CORR) = 0;
  if (s.cpr) {
    // With 2 events lacking a time derivative this reserves 2 + 8 + 3 = 13 descriptors. The
    // positions are not kept, because the room is found by its place behind the table; it must
    // therefore be taken before any input-value block.
    if (!takeZeroedInts(2 * VARDSC::WORDS, p, "DRREVA 8") ||
        (s.eventsNoTimder > 0 && !takeZeroedInts(4 * VARDSC::WORDS * s.eventsNoTimder, p, "DRREVA 9")) ||
        !takeZeroedInts(3 * VARDSC::WORDS, p, "DRREVA 10")) {
      fail(SetupOutcome::Fail2);
      return;
    }
  } else if (dpr) {
    if (!takeZeroedInts(3 * VARDSC::WORDS, p, "DRREVA 9")) {
      fail(SetupOutcome::Fail2);
      return;
    }
  }

  for (int v = 1; v <= nvar(); ++v) {
    const SetupOutcome st = inputValues(s, v);
    if (st != SetupOutcome::Ok) {
      fail(st);
      return;
    }
  }
  // A separate pass, run when every record that can be referenced has its descriptor.
  for (int v = 1; v <= nvar(); ++v) {
    const SetupOutcome st = referencesAndAttributes(s, v);
    if (st != SetupOutcome::Ok) {
      fail(st);
      return;
    }
  }

  // Outer level of constants: in a nested analysis constants and functions
  // of constants only belong to the outer analysis.
  {
    // OuterLevelMarks counts variables from 0 and descriptors count from 1, so a reference to
    // descriptor 4 is handed over as 3. Numbers, whose reference is 0, are left out.
    std::vector<int> kinds(asSize(nvar()));
    std::vector<std::vector<int>> refs(asSize(nvar()));
    for (int v = 1; v <= nvar(); ++v) {
      kinds[asSize(v - 1)] = VDW(v, VARDSC::KIND);
      const int prefs = VDW(v, VARDSC::PREFS);
      for (int q = 1; q <= VDW(v, VARDSC::NIN) && prefs > 0; ++q)
        if (const int ref = IW(prefs + 2 * q - 2); ref > 0) refs[asSize(v - 1)].push_back(ref - 1);
    }
    const std::vector<int> marks = OuterLevelMarks(kinds, refs);
    for (int v = 1; v <= nvar(); ++v)
      if (marks[asSize(v - 1)] == 1) VDW(v, VARDSC::LEVEL) = s.l0;
  }

  if (s.cpr) {
    bool any = false;
    for (int v = 1; v <= nvar(); ++v) {
      const int rec = VDW(v, VARDSC::TIMDER);
      if (rec == 0) continue;
      any = true;
      const int d = findDescriptor(rec);
      // Turns the record into a descriptor number and sets the way back: the derivative's TIMPRO
      // names the variable it belongs to.
      VDW(v, VARDSC::TIMDER) = d;
      if (d > 0) VDW(d, VARDSC::TIMPRO) = v;
    }
    // A continuous process needs at least one variable with a time derivative, so the run stops
    // here without one.
    if (!any) {
      MSGPUT("No time derivative variables assigned to");
      MSGADDTXT(1, "this process");
      MSGUSE(102);
      fail(SetupOutcome::Fail1);
      return;
    }
  }
  if (s.prc) {
    int st = 0;
    DRCRSD(st);
    if (st > 0) {
      fail(SetupOutcome::Fail2);
      return;
    }
  }
  if (GTPRCS("TIM")) {
    int st = 0;
    DRCRTM(st);
    // Lack of space ends the set-up at once; any other failure is only marked and ends it after
    // the remaining steps.
    if (st == RUN_NO_SPACE) {
      fail(SetupOutcome::Fail2);
      return;
    }
    if (st > 0) s.marked = true;
  }

  // Context tables.
  const int n = s.ngd;
  int povard = 0, pgdsv2 = 0, pgdsva = 0, pgrnin = 0, parass = 0;
  // POVARD holds a pair of words for each of N + 3 entries: with 2 generated distributions, 10
  // words. PGDSVA has at least one word, so its pointer is valid without generated distributions.
  if (!takeZeroedInts(2 * n + 6, povard, "DRREVA 18") || !takeZeroedInts(1, pgdsv2, "DRREVA 19 ") ||
      !takeZeroedInts(std::max(n, 1), pgdsva, "DRREVA 20") || !takeZeroedInts(n + 3, pgrnin, "DRREVA 21") ||
      !takeZeroedInts(n + 3, parass, "DRREVA 22")) {
    fail(SetupOutcome::Fail2);
    return;
  }
  pb.POVARD = povard;
  IW(povard + 2) = 1;  // context 2: (first variable 1, NVAR variables)
  IW(povard + 3) = nvar();
  pb.PGDSV2 = pgdsv2;
  pb.PGDSVA = pgdsva;
  pb.PGRNIN = pgrnin;
  pb.PARASS = parass;
  STCXCN(ANCTX::GENERATED, n);
  ngd = n;

  // Warnings alone do not stop the run; this text tells the user how far to trust the results.
  if (s.warnings > 0) {
    MSGPUT(" ");
    MSGUSE(0);
    MSGPUT("WARNING");
    MSGPUT("The model does not fulfil the differentiability");
    for (std::string_view t :
         {"requirements of the selected analysis. As a", "consequence the analysis may not work, or the",
          "results (particularly sensitivities) may be", "wrong"})
      MSGADDTXT(1, t);
    MSGUSE(1);
  }
  // A reported failure of an input value, a distribution parameter, an
  // attribute or a correlation leaves missing data: the run does not go on.
  if (s.marked) {
    fail(SetupOutcome::Fail1);
    return;
  }
  // Reached only on success. From here on the tables stay in the work areas after the return.
  areaMarks.keep();
  status = 0;
}

}  // namespace kestra
