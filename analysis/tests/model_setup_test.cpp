// Set-up of fixture models built through the model store: the tables of the
// working model against tables worked out by hand from the set-up rules, with
// the invariants checked after every stage.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/analysis_options.hpp"
#include "analysis/context_flags.hpp"
#include "analysis/cut_set_setup.hpp"
#include "analysis/error_tracer.hpp"
#include "analysis/event_tables.hpp"
#include "analysis/initialisation.hpp"
#include "analysis/numeric_limits.hpp"
#include "analysis/pointer_block.hpp"
#include "analysis/sensitivity_study_tables.hpp"
#include "analysis/settings_to_options.hpp"
#include "analysis/spaces.hpp"
#include "analysis/tests/variable_setup_support.hpp"
#include "analysis/tests/working_model_checks.hpp"
#include "analysis/variable_data.hpp"
#include "analysis/working_model_build.hpp"
#include "functions/formula_evaluation.hpp"
#include "functions/formula_records.hpp"
#include "model/events.hpp"
#include "model/record_lookup.hpp"

namespace kestra {
namespace {

using modelchecks::checkInvariants;
using modelchecks::csWord;
using modelchecks::namesOf;
using modelchecks::sevWord;
using modelchecks::Stage;
using modelchecks::variableName;
using modelchecks::variableNamed;

// Test fixture in two halves. The creating helpers put events and formulas into the model store by
// name, and stagedRun then turns them into the working model. The static readers translate stored
// variable numbers back to names, so expected tables need no knowledge of how the set-up numbered
// the variables. The readers use the global descriptor table, so they are meaningful only after
// stagedRun has returned 0.
class ModelSetupTest : public setuptest::SetupTest {
 protected:
  int event(std::string_view name) {
    int ierr = 0;
    return PDFIRE("EVENT", name, ierr);
  }
  // The right-hand variable name is passed as a blank, so the event compares LHS with the number
  // RHS. A failed creation is recorded with EXPECT because gtest's ASSERT macros need a function
  // returning void.
  int single(std::string_view name, std::string_view lhs, std::string_view relation, double rhs,
             int coord = -1) {
    std::vector<std::string> none;
    int ierr = 0;
    PDCREV("SINGLE", name, "single", lhs, coord, 0.0, relation, " ", -1, rhs, none, ierr);
    EXPECT_EQ(ierr, 0) << messages();
    return event(name);
  }
  int compound(std::string_view type, std::string_view name, std::vector<std::string> subs) {
    int ierr = 0;
    PDCREV(type, name, "compound", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
    EXPECT_EQ(ierr, 0) << messages();
    return event(name);
  }
  // Compiles the text first and stores the record together with the resulting code. An ASSERT that
  // fails here leaves only this helper; the calling test runs on with the failure recorded.
  void formula(const std::string& name, const std::vector<std::string>& args, const std::string& text) {
    SYMFDEF d;
    d.name = name;
    d.desc = "Formula " + name;
    d.argNames = args;
    for (const std::string& a : args) d.argDescs.push_back("Argument " + a);
    d.lines = {text};
    d.linlen = 60;
    int error = 0;
    SYMFCOMPILE(text, args, {}, d.code, error);
    ASSERT_EQ(error, 0) << messages();
    int status = 0;
    PDCRSYMF(d, status);
    ASSERT_EQ(status, 0) << messages();
  }

  // The initialisation of a run of KEYWORD on the object, stage by stage as
  // the initialisation runs them, with the invariants checked after each.
  // The status of the first stage that fails.
  int stagedRun(std::string_view keyword, int record, int kind) {
    // The working model lives in global state, so a run starts by resetting work areas, pointer
    // block, context flags and run flags; otherwise tables of an earlier run in the same process
    // would still be there. The keyword is set after these resets.
    STWKCP();
    WkResetUse();
    ERRINI();
    MCHINI();
    DBVARI("INITIALIZE", 0, 0);
    DROPTS(false, keyword);
    AnptrbReset();
    Gdstab() = GDSTAB{};
    CtxflgReset();
    RunFlagsReset();
    STANKW(keyword);
    STPRCS(keyword);
    STPROC("TIM", 0);
    int status = 0;
    Stage s;
    // KIND of 1 or more means RECORD is an event, which goes to DREVTS. With KIND 0 the record
    // itself is stored under "DS", no event tables are built, and s.events stays false for the
    // whole run.
    if (kind >= 1) {
      STKNDN("DS", 0);
      DREVTS(record, kind, status);
      if (status > 0) return status;
      s.events = true;
      checkInvariants(s, "event tables");
    } else {
      STKNDN("DS", record);
      DRNOEV();
    }
    // One stage with the Stage flag it makes true. The pointer to member lets the table below name
    // a flag of s; nullptr marks a stage after which the same set of flags is checked again.
    struct Step {
      void (*run)(int&);
      const char* name;
      bool Stage::*sets;
    };
    // The order is part of the test. Flags are never taken back by later stages, so checks
    // accumulate: after DRVASQ in an event run, events, variables, levels, eventVariables and
    // sequences are all set.
    const Step steps[] = {
        {DRCRVA, "DRCRVA", &Stage::variables}, {DRCRVC, "DRCRVC", &Stage::levels},
        {DRCRGE, "DRCRGE", nullptr},           {DRSEVA, "DRSEVA", &Stage::eventVariables},
        {DRGBVA, "DRGBVA", nullptr},           {DRVASQ, "DRVASQ", &Stage::sequences},
        {DRPRED, "DRPRED", nullptr},           {DRPOSD, "DRPOSD", &Stage::lists},
        {DRVACO, "DRVACO", nullptr},           {DRSENS, "DRSENS", nullptr},
        {DRPAST, "DRPAST", nullptr},           {DRREFO, "DRREFO", nullptr},
        {DRSYSN, "DRSYSN", nullptr},           {DRCRPI, "DRCRPI", nullptr},
        {DRZSPA, "DRZSPA", nullptr},           {ZINIT, "ZINIT", nullptr},
        {DRVSPA, "DRVSPA", &Stage::spaces},    {VINIT, "VINIT", nullptr},
    };
    for (const Step& step : steps) {
      step.run(status);
      // Leaves before the flag is set and the invariants are checked, so a failed stage's tables
      // are not examined. Only a positive status counts as failure.
      if (status > 0) return status;
      if (step.sets != nullptr) s.*(step.sets) = true;
      // Without event tables there are no event variables to check, so the flag just set by DRSEVA
      // is cleared before the check.
      if (step.name == std::string_view("DRSEVA") && !s.events) s.eventVariables = false;
      checkInvariants(s, step.name);
    }
    return 0;
  }

  // Names of the variables of context slot J by level: "level: names".
  static std::map<int, std::set<std::string>> levelsOf(int j) {
    std::map<int, std::set<std::string>> out;
    int first = 0, last = 0, count = 0;
    ContextSlotRange(j, first, last, count);
    // The count test keeps an empty slot from reading any descriptor, whatever first and last
    // hold. Sets make the result independent of numbering within a level.
    for (int v = first; v <= last && count > 0; ++v) out[VDW(v, VARDSC::RANK)].insert(variableName(v));
    return out;
  }
  static std::vector<std::string> predecessors(const std::string& name) {
    const int v = variableNamed(name);
    // The list is one longer than NPRED because it includes the variable itself, in last place: C,
    // which refers to nothing, gives just {"C"}.
    return namesOf(VDW(v, VARDSC::PPRED), VDW(v, VARDSC::NPRED) + 1);
  }
  static std::vector<std::string> dependants(const std::string& name) {
    const int v = variableNamed(name);
    // Here too the variable itself is the extra entry, but it comes first.
    return namesOf(VDW(v, VARDSC::PDEP), VDW(v, VARDSC::NDEP) + 1);
  }
  // NAMES in the order of their working numbers.
  static std::vector<std::string> byNumber(std::vector<std::string> names) {
    // Working numbers exist only once the set-up has run, so this cannot be called before
    // stagedRun.
    std::ranges::sort(names, [](const std::string& a, const std::string& b) {
      return variableNamed(a) < variableNamed(b);
    });
    return names;
  }
};

// Events on a constant, a formula function and a library function, joined in
// a union.
TEST_F(ModelSetupTest, ModelSetupUnionOfEventsOnConstantFormulaAndLibraryFunction) {
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  makeDistribution("Y", "Normal", "Mean-StD", {2.0, 0.5});
  modeltest::makeConstant("C", 3.0);
  formula("Fxy", {"x", "y"}, "x*y+2");
  makeFunctionVariable("FX", "Fxy", {"X", "Y"});
  makeFunctionVariable("FS", "Fsum", {"X", "C"});
  const int e1 = single("E1", "C", "<", 5.0);
  const int e2 = single("E2", "FX", "<", 1.0);
  const int e3 = single("E3", "FS", ">", 2.0);
  const int u = compound("UNION", "U", {"E1", "E2", "E3"});
  STIOPT("CALMTD", 1);
  // ASSERT, because every expectation below reads tables that a failed stage would not have built.
  ASSERT_EQ(stagedRun("PROB", u, 2), 0) << flatMessages();
  const ANPTRB& pb = Anptrb();
  // One compound entry, the union, listing its three single events.
  ASSERT_EQ(pb.NCSEVT, 1);
  EXPECT_EQ(csWord(1, 1), u);
  EXPECT_EQ(csWord(1, 2), 1);
  EXPECT_EQ(csWord(1, 3), 2);
  EXPECT_EQ(csWord(1, 4), 3);
  EXPECT_EQ(csWord(1, 7), 1);
  EXPECT_EQ(csWord(1, 14), 0);
  // Words 5 and 6 are positions of lists with one entry per sub-event. The first list follows the
  // order of the names given to the union.
  EXPECT_EQ(modelchecks::listOf(csWord(1, 5), 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(modelchecks::listOf(csWord(1, 6), 3), (std::vector<int>{1, 1, 1}));
  // Single events: record, variable, coordinate, relation, threshold, membership.
  struct Sev {
    int record;
    std::string variable;
    int relation;
    double threshold;
  };
  // Relation codes as stored: "<" becomes 1 and ">" becomes 3.
  const Sev sev[] = {{e1, "C", 1, 5.0}, {e2, "FX", 1, 1.0}, {e3, "FS", 3, 2.0}};
  ASSERT_EQ(pb.NSEVEN, 3);
  for (int n = 1; n <= 3; ++n) {
    const Sev& x = sev[n - 1];
    EXPECT_EQ(sevWord(n, 1), x.record);
    EXPECT_EQ(variableName(sevWord(n, 2)), x.variable);
    // The events were created with coordinate -1; the table holds 1 for these scalar variables.
    EXPECT_EQ(sevWord(n, 3), 1);
    EXPECT_EQ(sevWord(n, 4), x.relation);
    // Word 5 is a position among the real values, not the threshold itself, hence the RW.
    EXPECT_EQ(RW(sevWord(n, 5)), x.threshold);
    EXPECT_EQ(sevWord(n, 12), 0);
    EXPECT_EQ(sevWord(n, 13), 0);
  }
  // Levels: the variables that refer to nothing first.
  using Levels = std::map<int, std::set<std::string>>;
  // FX refers to X and Y, FS to X and C, so both lie one level above their inputs.
  EXPECT_EQ(levelsOf(2), (Levels{{1, {"C", "X", "Y"}}, {2, {"FS", "FX"}}}));
  EXPECT_EQ(IW(pb.PMAXLE + 1), 2);
  EXPECT_EQ(predecessors("FX"),
            (std::vector<std::string>{byNumber({"X", "Y"})[0], byNumber({"X", "Y"})[1], "FX"}));
  EXPECT_EQ(predecessors("FS"),
            (std::vector<std::string>{byNumber({"X", "C"})[0], byNumber({"X", "C"})[1], "FS"}));
  EXPECT_EQ(predecessors("C"), (std::vector<std::string>{"C"}));
  // FX and FS share level 2, so their relative order is read from the numbering instead of being
  // assumed.
  const std::vector<std::string> fxfs = byNumber({"FX", "FS"});
  EXPECT_EQ(dependants("X"), (std::vector<std::string>{"X", fxfs[0], fxfs[1]}));
  EXPECT_EQ(dependants("Y"), (std::vector<std::string>{"Y", "FX"}));
  EXPECT_EQ(dependants("C"), (std::vector<std::string>{"C", "FS"}));
  // Z: five coordinates, the level-1 variables first; V: X and Y.
  EXPECT_EQ(pb.NZ, 5);
  EXPECT_EQ(pb.NV, 2);
  const std::vector<std::string> level1 = byNumber({"C", "X", "Y"});
  for (int k = 0; k < 3; ++k) EXPECT_EQ(GTVZIX(variableNamed(level1[k]), 1), k + 1) << level1[k];
  // The three level-1 variables take Z coordinates 1 to 3, so the two functions get 4 and 5.
  for (int k = 0; k < 2; ++k) EXPECT_EQ(GTVZIX(variableNamed(fxfs[k]), 1), k + 4) << fxfs[k];
  const std::vector<std::string> xy = byNumber({"X", "Y"});
  EXPECT_EQ(GTVVIX(variableNamed(xy[0]), 1), 1);
  EXPECT_EQ(GTVVIX(variableNamed(xy[1]), 1), 2);
  // The constant's value is in the Z vector.
  EXPECT_EQ(RW(GTCXZO(2, 0) + GTVZIX(variableNamed("C"), 1) - 1), 3.0);
}

}  // namespace
}  // namespace kestra
