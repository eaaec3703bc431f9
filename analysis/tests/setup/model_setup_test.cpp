// Set-up of fixture models built through the model store: the tables of the
// working model against tables worked out by hand from the set-up rules, with
// the invariants checked after every stage.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/setup/events/cut_set_setup.hpp"
#include "work_areas/error_tracer.hpp"
#include "analysis/setup/events/event_tables.hpp"
#include "analysis/run/initialisation.hpp"
#include "work_areas/numeric_limits.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/methods/sensitivity_study_tables.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/evaluation/spaces.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "analysis/setup/working_model_build.hpp"
#include "testsupport/analysis/event_model.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "testsupport/analysis/working_model_checks.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_records.hpp"
#include "model/events.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"
#include "model/variables/variable_change.hpp"
#include "database/settings/settings_arrays.hpp"
#include "analysis/setup/methods/simulation_setup.hpp"
#include "analysis/setup/methods/time_derivatives.hpp"
#include "model_store/field_handles.hpp"

namespace kestra {
namespace {

using modelchecks::checkInvariants;
using modelchecks::csWord;
using modelchecks::namesOf;
using modelchecks::sevWord;
using modelchecks::Stage;
using modelchecks::variableName;
using modelchecks::variableNamed;

class ModelSetupTest : public eventmodel::EventModelTest {
 protected:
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
    struct Step {
      void (*run)(int&);
      const char* name;
      bool Stage::*sets;
    };
    const Step steps[] = {
        {DRCRVA, "DRCRVA", &Stage::variables},
        {DRCRVC, "DRCRVC", &Stage::levels},
        {DRCRGE, "DRCRGE", nullptr},
        {DRSEVA, "DRSEVA", &Stage::eventVariables},
        {DRGBVA, "DRGBVA", &Stage::globalEvent},
        {DRVASQ, "DRVASQ", &Stage::sequences},
        {DRPRED, "DRPRED", nullptr},
        {DRPOSD, "DRPOSD", &Stage::lists},
        {DRVACO, "DRVACO", nullptr},
        {DRSENS, "DRSENS", nullptr},
        {DRPAST, "DRPAST", nullptr},
        {DRREFO, "DRREFO", nullptr},
        {DRSYSN, "DRSYSN", nullptr},
        {DRCRPI, "DRCRPI", nullptr},
        {DRZSPA, "DRZSPA", nullptr},
        {ZINIT, "ZINIT", nullptr},
        {DRVSPA, "DRVSPA", &Stage::spaces},
        {VINIT, "VINIT", nullptr},
    };
    for (const Step& step : steps) {
      step.run(status);
      if (status > 0) return status;
      if (step.sets != nullptr) s.*(step.sets) = true;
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
    for (int v = first; v <= last && count > 0; ++v) out[VDW(v, VARDSC::RANK)].insert(variableName(v));
    return out;
  }
  static std::vector<std::string> predecessors(const std::string& name) {
    const int v = variableNamed(name);
    return namesOf(VDW(v, VARDSC::PPRED), VDW(v, VARDSC::NPRED) + 1);
  }
  static std::vector<std::string> dependants(const std::string& name) {
    const int v = variableNamed(name);
    return namesOf(VDW(v, VARDSC::PDEP), VDW(v, VARDSC::NDEP) + 1);
  }
  // NAMES in the order of their working numbers.
  static std::vector<std::string> byNumber(std::vector<std::string> names) {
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
  EXPECT_EQ(modelchecks::listOf(csWord(1, 5), 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(modelchecks::listOf(csWord(1, 6), 3), (std::vector<int>{1, 1, 1}));
  // Single events: record, variable, coordinate, relation, threshold, membership.
  struct Sev {
    int record;
    std::string variable;
    int relation;
    double threshold;
  };
  const Sev sev[] = {{e1, "C", 1, 5.0}, {e2, "FX", 1, 1.0}, {e3, "FS", 3, 2.0}};
  ASSERT_EQ(pb.NSEVEN, 3);
  for (int n = 1; n <= 3; ++n) {
    const Sev& x = sev[n - 1];
    EXPECT_EQ(sevWord(n, 1), x.record);
    EXPECT_EQ(variableName(sevWord(n, 2)), x.variable);
    EXPECT_EQ(sevWord(n, 3), 1);
    EXPECT_EQ(sevWord(n, 4), x.relation);
    EXPECT_EQ(RW(sevWord(n, 5)), x.threshold);
    EXPECT_EQ(sevWord(n, 12), 0);
    EXPECT_EQ(sevWord(n, 13), 0);
  }
  // Levels: the variables that refer to nothing first.
  using Levels = std::map<int, std::set<std::string>>;
  EXPECT_EQ(levelsOf(2), (Levels{{1, {"C", "X", "Y"}}, {2, {"FS", "FX"}}}));
  EXPECT_EQ(IW(pb.PMAXLE + 1), 2);
  EXPECT_EQ(predecessors("FX"),
            (std::vector<std::string>{byNumber({"X", "Y"})[0], byNumber({"X", "Y"})[1], "FX"}));
  EXPECT_EQ(predecessors("FS"),
            (std::vector<std::string>{byNumber({"X", "C"})[0], byNumber({"X", "C"})[1], "FS"}));
  EXPECT_EQ(predecessors("C"), (std::vector<std::string>{"C"}));
  const std::vector<std::string> fxfs = byNumber({"FX", "FS"});
  EXPECT_EQ(dependants("X"), (std::vector<std::string>{"X", fxfs[0], fxfs[1]}));
  EXPECT_EQ(dependants("Y"), (std::vector<std::string>{"Y", "FX"}));
  EXPECT_EQ(dependants("C"), (std::vector<std::string>{"C", "FS"}));
  // Z: five coordinates, the level-1 variables first; V: X and Y.
  EXPECT_EQ(pb.NZ, 5);
  EXPECT_EQ(pb.NV, 2);
  const std::vector<std::string> level1 = byNumber({"C", "X", "Y"});
  for (int k = 0; k < 3; ++k) EXPECT_EQ(GTVZIX(variableNamed(level1[k]), 1), k + 1) << level1[k];
  for (int k = 0; k < 2; ++k) EXPECT_EQ(GTVZIX(variableNamed(fxfs[k]), 1), k + 4) << fxfs[k];
  const std::vector<std::string> xy = byNumber({"X", "Y"});
  EXPECT_EQ(GTVVIX(variableNamed(xy[0]), 1), 1);
  EXPECT_EQ(GTVVIX(variableNamed(xy[1]), 1), 2);
  // The constant's value is in the Z vector.
  EXPECT_EQ(RW(GTCXZO(2, 0) + GTVZIX(variableNamed("C"), 1) - 1), 3.0);
}

// A given B: the conditioned entry and one single-event entry for each part;
// the condition's variables with their predecessors form the conditioning
// sequence.
TEST_F(ModelSetupTest, ModelSetupConditionedEventMembershipAndConditioningVariables) {
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  makeDistribution("Y", "Normal", "Mean-StD", {2.0, 0.5});
  makeFunctionVariable("FB", "Fsum", {"X", "Y"});
  const int a = single("A", "X", "<", 0.0);
  const int b = single("B", "FB", ">", 1.0);
  const int c = compound("CONDITIONED", "AGB", {"A", "B"});
  ASSERT_EQ(stagedRun("PROB", c, 4), 0) << flatMessages();
  const ANPTRB& pb = Anptrb();
  struct Entry {
    int record, level, type, nsub;
    std::vector<int> refs;
    int position, membership;
  };
  const Entry entries[] = {
      {c, 1, 4, 2, {1, 2}, 1, 0},
      {a, 1, 1, 1, {1}, 2, 1},
      {b, 1, 1, 1, {2}, 3, 2},
  };
  ASSERT_EQ(pb.NCSEVT, 3);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const Entry& e = entries[i - 1];
    EXPECT_EQ(csWord(i, 1), e.record);
    EXPECT_EQ(csWord(i, 2), e.level);
    EXPECT_EQ(csWord(i, 3), e.type);
    EXPECT_EQ(csWord(i, 4), e.nsub);
    EXPECT_EQ(modelchecks::listOf(csWord(i, 5), e.nsub), e.refs);
    EXPECT_EQ(csWord(i, 7), e.position);
    EXPECT_EQ(csWord(i, 14), e.membership);
  }
  EXPECT_EQ(modelchecks::listOf(pb.PCSSEQ, 3), (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(pb.NSEVEN, 2);
  EXPECT_EQ(sevWord(1, 1), a);
  EXPECT_EQ(sevWord(1, 12), 1);
  EXPECT_EQ(sevWord(2, 1), b);
  EXPECT_EQ(sevWord(2, 12), 3);
  // B compares FB, which depends on X and Y.
  const std::vector<std::string> xy = byNumber({"X", "Y"});
  ASSERT_EQ(pb.NVASQC, 3);
  EXPECT_EQ(namesOf(pb.PVASQC, 3), (std::vector<std::string>{xy[0], xy[1], "FB"}));
}

// A union of two intersections of single events: the intersections on
// level 1 in index order, the union on level 2 after both; a single event
// met twice keeps one entry.
TEST_F(ModelSetupTest, ModelSetupUnionOfIntersectionsOrderAndSharedSingleEvent) {
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  makeDistribution("Y", "Normal", "Mean-StD", {2.0, 0.5});
  const int a = single("A", "X", "<", 0.0);
  const int b = single("B", "Y", ">", 1.0);
  const int c = single("C", "X", ">", 3.0);
  const int i1 = compound("INTERSECTION", "I1", {"A", "B"});
  const int i2 = compound("INTERSECTION", "I2", {"B", "C"});
  const int u = compound("UNION", "U", {"I1", "I2"});
  ASSERT_EQ(stagedRun("PROB", u, 2), 0) << flatMessages();
  const ANPTRB& pb = Anptrb();
  ASSERT_EQ(pb.NCSEVT, 3);
  const int records[] = {u, i1, i2};
  const int levels[] = {2, 1, 1};
  const int types[] = {2, 3, 3};
  const int positions[] = {3, 1, 2};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(csWord(i, 1), records[i - 1]);
    EXPECT_EQ(csWord(i, 2), levels[i - 1]);
    EXPECT_EQ(csWord(i, 3), types[i - 1]);
    EXPECT_EQ(csWord(i, 7), positions[i - 1]);
  }
  EXPECT_EQ(modelchecks::listOf(pb.PCSSEQ, 3), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(modelchecks::listOf(csWord(1, 5), 2), (std::vector<int>{2, 3}));
  EXPECT_EQ(modelchecks::listOf(csWord(1, 6), 2), (std::vector<int>{3, 3}));
  EXPECT_EQ(modelchecks::listOf(csWord(2, 5), 2), (std::vector<int>{1, 2}));
  EXPECT_EQ(modelchecks::listOf(csWord(3, 5), 2), (std::vector<int>{2, 3}));
  ASSERT_EQ(pb.NSEVEN, 3);
  EXPECT_EQ(sevWord(1, 1), a);
  EXPECT_EQ(sevWord(2, 1), b);
  EXPECT_EQ(sevWord(3, 1), c);
  EXPECT_EQ(pb.NVASQC, 0);
}

// Four correlated normal variables: one joint variable of four coordinates in
// the system context, the members before every context sharing its
// coordinates, and the function of the members depending on the joint
// variable alone.
TEST_F(ModelSetupTest, ModelSetupCorrelatedGroupOfFour) {
  modeltest::makeFunction("Fsum4", 1, 4);
  std::vector<int> x;
  for (int k = 1; k <= 4; ++k)
    x.push_back(makeDistribution("X" + std::to_string(k), "Normal", "Mean-StD", {1.0 * k, 0.5}));
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      correlate(x[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(j)], 0.1);
  makeFunctionVariable("F", "Fsum4", {"X1", "X2", "X3", "X4"});
  const int e = single("E", "F", "<", 0.0);
  ASSERT_EQ(stagedRun("PROB", e, 1), 0) << flatMessages();
  const ANPTRB& pb = Anptrb();
  int first = 0, last = 0, count = 0;
  GTCXVR(2, 0, first, last, count);
  ASSERT_EQ(count, 2);
  const int f = variableNamed("F");
  const int joint = f == first ? last : first;
  EXPECT_EQ(GTVTYP(joint), 2);
  EXPECT_EQ(GTVREF(joint), kJointDistribution);
  EXPECT_EQ(GTVDIM(joint), 4);
  EXPECT_EQ(VDW(joint, VARDSC::RANK), 1);
  EXPECT_EQ(VDW(f, VARDSC::RANK), 2);
  EXPECT_EQ(modelchecks::listOf(VDW(f, VARDSC::PPRED), VDW(f, VARDSC::NPRED) + 1),
            (std::vector<int>{joint, f}));
  // Z: the joint variable's four coordinates, then F; V: the four.
  EXPECT_EQ(pb.NZ, 5);
  EXPECT_EQ(pb.NV, 4);
  EXPECT_EQ(GTVZIX(joint, 1), 1);
  EXPECT_EQ(GTVZIX(f, 1), 5);
  int mfirst = 0, mlast = 0, size = 0;
  GTVMRG(joint, mfirst, mlast, size);
  ASSERT_EQ(size, 4);
  EXPECT_LT(mlast, first);
  for (int m = mfirst; m <= mlast; ++m) {
    EXPECT_EQ(GTVZIX(m, 1), m - mfirst + 1);
    EXPECT_EQ(GTVVIX(m, 1), m - mfirst + 1);
  }
}

// A correlation coefficient given by a variable: the joint variable depends
// on it and comes one level later.
TEST_F(ModelSetupTest, ModelSetupCoefficientGivenByAVariable) {
  modeltest::makeConstant("R", 0.3);
  const int x1 = makeDistribution("X1", "Normal", "Mean-StD", {1.0, 0.5});
  const int x2 = makeDistribution("X2", "Normal", "Mean-StD", {2.0, 0.5});
  correlate(x1, x2, 0.0, "R");
  makeFunctionVariable("F", "Fsum", {"X1", "X2"});
  const int e = single("E", "F", "<", 0.0);
  ASSERT_EQ(stagedRun("PROB", e, 1), 0) << flatMessages();
  const int r = variableNamed("R");
  const int f = variableNamed("F");
  int g = 0, pos = 0;
  GTVCRG(variableNamed("X1"), g, pos);
  ASSERT_GT(g, 0);
  EXPECT_EQ(VDW(r, VARDSC::RANK), 1);
  EXPECT_EQ(VDW(g, VARDSC::RANK), 2);
  EXPECT_EQ(VDW(f, VARDSC::RANK), 3);
  EXPECT_EQ(modelchecks::listOf(VDW(f, VARDSC::PPRED), VDW(f, VARDSC::NPRED) + 1),
            (std::vector<int>{r, g, f}));
  EXPECT_EQ(modelchecks::listOf(VDW(r, VARDSC::PDEP), VDW(r, VARDSC::NDEP) + 1), (std::vector<int>{r, g, f}));
  EXPECT_EQ(IW(Anptrb().PMAXLE + 1), 3);
  // Z: R, the group's two coordinates, F.
  EXPECT_EQ(GTVZIX(r, 1), 1);
  EXPECT_EQ(GTVZIX(g, 1), 2);
  EXPECT_EQ(GTVZIX(f, 1), 4);
}

// Two variables that refer to each other: the set-up stops with the message
// of the calculation levels.
TEST_F(ModelSetupTest, ModelSetupACircleOfReferencesStopsTheSetUp) {
  modeltest::makeConstant("C", 1.0);
  makeFunctionVariable("P", "Fsum", {"C", "C"});
  makeFunctionVariable("Q", "Fsum", {"P", "C"});
  // P's first argument becomes Q: P and Q now refer to each other.
  const int ierr = modelchecks::changeFunctionVariable("P", "Fsum", {"Q", "C"});
  if (ierr != 0) GTEST_SKIP() << "the model store refuses the circle: " << flatMessages();
  const int e = single("E", "Q", "<", 0.0);
  clearMessages();
  EXPECT_EQ(stagedRun("PROB", e, 1), 1);
  EXPECT_NE(
      flatMessages().find("It is not possible to set up a calculation sequence for the random variables. "
                          "Two or more variables depend on each other."),
      std::string::npos)
      << flatMessages();
}

// A generated distribution: its definition variables form context 4 with
// levels of their own, the generated variable is a random variable of the
// system, and the distribution's event entry compares the context's first
// variable with 0.
TEST_F(ModelSetupTest, ModelSetupGeneratedDistribution) {
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  modeltest::makeConstant("C", 2.0);
  makeFunctionVariable("D", "Fsum", {"X", "C"});
  int ierr = 0;
  PICRGV("G", "generated", "D", ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  const int e = single("E", "G", "<", 1.0);
  ASSERT_EQ(stagedRun("PROB", e, 1), 0) << flatMessages();
  const ANPTRB& pb = Anptrb();
  ASSERT_EQ(GTNGDS(), 1);
  int first = 0, last = 0, count = 0;
  GTCXVR(4, 1, first, last, count);
  ASSERT_GT(count, 0);
  const int d = variableNamed("D");
  const int x = variableNamed("X");
  ASSERT_TRUE(d >= first && d <= last);
  ASSERT_TRUE(x >= first && x <= last);
  EXPECT_EQ(VDW(x, VARDSC::RANK), 1);
  EXPECT_GT(VDW(d, VARDSC::RANK), VDW(x, VARDSC::RANK));
  // The event entry of the generated distribution.
  ASSERT_GT(pb.PGDEVE, 0);
  EXPECT_EQ(IW(pb.PGDEVE), 0);
  EXPECT_EQ(IW(pb.PGDEVE + 1), first);
  EXPECT_EQ(IW(pb.PGDEVE + 2), 1);
  EXPECT_EQ(IW(pb.PGDEVE + 3), 1);
  EXPECT_EQ(RW(IW(pb.PGDEVE + 4)), 0.0);
  // V: X in the generated distribution's context, G in the system's.
  EXPECT_EQ(GTCXNV(4, 1), 1);
  EXPECT_EQ(GTVVIX(x, 1), 1);
  const int g = variableNamed("G");
  EXPECT_EQ(GTVTYP(g), 3);
  EXPECT_EQ(GTCXNV(2, 0), 1);
  EXPECT_EQ(GTVVIX(g, 1), 1);
  EXPECT_EQ(variableName(sevWord(1, 2)), "G");
  // The generated distribution's work vectors follow its V and Z counts.
  int status = -1;
  GDSINI(status);
  ASSERT_EQ(status, 0);
  const GDSTAB& t = Gdstab();
  EXPECT_GT(IW(t.words[0]), 0);
  EXPECT_GT(IW(t.words[2]), 0);
}

// A nested analysis: the outer event compares a function of a probability
// variable, whose event is the one the system context analyses.
class ModelSetupNestedTest : public ModelSetupTest {
 protected:
  void SetUp() override {
    ModelSetupTest::SetUp();
    makeDistribution("W", "Normal", "Mean-StD", {1.0, 0.5});
    makeDistribution("X", "Normal", "Mean-StD", {2.0, 0.5});
    inner_ = single("EI", "X", "<", 0.0);
    int ierr = 0;
    PICRPV("P", "probability of EI", "EI", "PROBABILITY", ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    makeFunctionVariable("FO", "Fsum", {"P", "W"});
    outer_ = single("EO", "FO", "<", 0.1);
  }
  int inner_ = 0;
  int outer_ = 0;
};

TEST_F(ModelSetupNestedTest, ModelSetupNestedAnalysisTables) {
  DACHIC("CAL MET PROB", 1);
  ASSERT_EQ(stagedRun("PROB", outer_, 1), 0) << flatMessages();
  const ANPTRB& pb = Anptrb();
  EXPECT_EQ(pb.NCTXGB, 1);
  EXPECT_EQ(pb.NCTXSY, 1);
  // The global event: the outer single event on FO, a variable of context 1.
  ASSERT_GT(pb.PGLOBE, 0);
  EXPECT_EQ(IW(pb.PGLOBE), outer_);
  const int fo = IW(pb.PGLOBE + 1);
  EXPECT_EQ(variableName(fo), "FO");
  EXPECT_EQ(VDW(fo, VARDSC::LEVEL), 1);
  EXPECT_EQ(VDW(fo, VARDSC::COMPARED), 1);
  EXPECT_EQ(IW(pb.PGLOBE + 2), 1);
  EXPECT_EQ(IW(pb.PGLOBE + 3), 1);
  EXPECT_EQ(RW(IW(pb.PGLOBE + 4)), 0.1);
  // The event tables describe the inner event.
  ASSERT_EQ(pb.NCSEVT, 1);
  EXPECT_EQ(csWord(1, 1), inner_);
  EXPECT_EQ(csWord(1, 3), 1);
  EXPECT_EQ(modelchecks::listOf(csWord(1, 5), 1), (std::vector<int>{1}));
  ASSERT_EQ(pb.NSEVEN, 1);
  EXPECT_EQ(sevWord(1, 1), inner_);
  EXPECT_EQ(variableName(sevWord(1, 2)), "X");
  EXPECT_EQ(VDW(sevWord(1, 2), VARDSC::LEVEL), 2);
  // V: W outside, X inside.
  EXPECT_EQ(GTCXNV(1, 0), 1);
  EXPECT_EQ(GTCXNV(2, 0), 1);
  EXPECT_EQ(GTVVIX(variableNamed("W"), 1), 1);
  EXPECT_EQ(GTVVIX(variableNamed("X"), 1), 1);
  // FO depends on W and the probability variable inside context 1.
  EXPECT_EQ(IW(pb.PMAXLE), 2);
  EXPECT_EQ(VDW(fo, VARDSC::RANK), 2);
}

TEST_F(ModelSetupNestedTest, ModelSetupNestedAnalysisRefusesMethodsOtherThanFirstOrder) {
  struct Case {
    int method;
    const char* message;
  };
  const Case cases[] = {
      {3, "Sorry: Only the FORM method is available for the outer loop in a nested reliability analysis"},
      {2,
       "SORM is currently not permitted for nested reliability analysis. Select FORM and restart your "
       "analysis."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    DACHIC("CAL MET PROB", c.method);
    clearMessages();
    int status = -1;
    DRINIT("PROB", outer_, 1, status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(flatMessages().find(c.message), std::string::npos) << flatMessages();
  }
  DACHIC("CAL MET PROB", 1);
  int status = -1;
  DRINIT("PROB", outer_, 1, status);
  EXPECT_EQ(status, 0) << flatMessages();
}

// The whole initialisation builds what the stages build one by one.
TEST_F(ModelSetupTest, ModelSetupInitialisationAsAWholeKeepsTheInvariants) {
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  modeltest::makeConstant("C", 3.0);
  makeFunctionVariable("F", "Fsum", {"X", "C"});
  const int e = single("E", "F", "<", 1.0);
  DACHIC("CAL MET PROB", 1);
  int status = -1;
  DRINIT("PROB", e, 1, status);
  ASSERT_EQ(status, 0) << flatMessages();
  Stage all{true, true, true, true, true, true, true, true};
  checkInvariants(all, "DRINIT");
  using Levels = std::map<int, std::set<std::string>>;
  EXPECT_EQ(levelsOf(2), (Levels{{1, {"C", "X"}}, {2, {"F"}}}));
  EXPECT_EQ(Anptrb().NZ, 3);
  EXPECT_EQ(Anptrb().NV, 1);
  // Evaluation counters: three per variable, zero.
  ASSERT_GT(Anptrb().PVAFCN, 0);
  for (int c : IWS(Anptrb().PVAFCN, 3 * Anptrb().NVAR)) EXPECT_EQ(c, 0);
  // Every number is chosen for sensitivity: X's mean and deviation, C's value.
  EXPECT_EQ(GTNSEN(), 3);
}

// The global time settings of a process: slots 1, 2 (continuous: start,
// duration) and 3, 4, 5 (discrete: start, duration, step), each a VALUE
// holding a number.
void processTimes(int owner, const std::vector<std::pair<int, double>>& slots) {
  std::vector<int> time(5, -1);
  for (const auto& [slot, number] : slots) {
    int v = -1;
    PDCRVL(owner, "VARIABLE.VAL", -1, 0, number, v);
    ASSERT_GT(v, 0);
    time[static_cast<std::size_t>(slot - 1)] = v;
  }
  int st = 0;
  DAPUIA("GLOBAL TIME", time, 1, st);
  ASSERT_EQ(st, 0);
}

// A discrete process on a variable: no events, the analysed variable
// selected, the process constants, and the number of time points from the
// constant duration and step.
TEST_F(ModelSetupTest, ModelSetupDiscreteProcess) {
  const int x = makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  processTimes(x, {{3, 0.0}, {4, 10.0}, {5, 0.1}});
  ASSERT_EQ(stagedRun("DPDIST", x, 0), 0) << flatMessages();
  const ANPTRB& pb = Anptrb();
  EXPECT_TRUE(GTPRCS("PRC"));
  EXPECT_TRUE(GTPRCS("DPR"));
  EXPECT_FALSE(GTPRCS("CPR"));
  EXPECT_EQ(pb.NSEVEN, 0);
  EXPECT_EQ(pb.NCSEVT, 0);
  EXPECT_EQ(GTKNDN("DS"), x);
  EXPECT_EQ(GTKNDN("VA"), variableNamed("X"));
  EXPECT_EQ(pb.NCTXGB, 0);
  EXPECT_EQ(pb.NCTXSY, 1);
  for (const char* key : {"STA", "DUR", "STP"}) {
    const int v = GTPROC(key);
    ASSERT_GT(v, 0) << key;
    EXPECT_EQ(GTVTYP(v), 1) << key;
    EXPECT_EQ(VDW(v, VARDSC::RANK), 1) << key;
  }
  int status = -1;
  DRDPNS(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(GTDPIF("NTIME"), 100);
  // The whole initialisation gives the same count.
  status = -1;
  DRINIT("DPDIST", x, 0, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(GTDPIF("NTIME"), 100);
}

// A continuous process with a time variable: the time variable is placed
// once its start constant is, and the run flags say which process runs.
TEST_F(ModelSetupTest, ModelSetupContinuousProcess) {
  const int x = makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  // X is a process with the time derivative XD.
  const int xd = makeDistribution("XD", "Normal", "Mean-StD", {0.0, 0.2});
  ModelField timder{"VARIABLE.TIMDER"};
  pdPutInt(timder, x, xd);
  int ierr = 0;
  PICRTV("T", "time", ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  processTimes(x, {{1, 0.0}, {2, 5.0}});
  makeFunctionVariable("F", "Fsum", {"X", "T"});
  const int e = single("E", "F", "<", 0.0);
  DACHIC("CAL MET CPRB", 1);
  const int status = stagedRun("CPPROB", e, 1);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_TRUE(GTPRCS("PRC"));
  EXPECT_TRUE(GTPRCS("CPR"));
  EXPECT_TRUE(GTPRCS("TIM"));
  const int t = GTPROC("TIM");
  ASSERT_GT(t, 0);
  EXPECT_EQ(variableName(t), "T");
  const int sta = GTPROC("STA");
  ASSERT_GT(sta, 0);
  EXPECT_GE(VDW(t, VARDSC::RANK), VDW(sta, VARDSC::RANK));
  const int f = variableNamed("F");
  EXPECT_GT(VDW(f, VARDSC::RANK), VDW(t, VARDSC::RANK));
  // Every time-derivative variable of the system comes after the variables of
  // its derivative list.
  int first = 0, last = 0, count = 0;
  GTCXVR(2, 0, first, last, count);
  int derivatives = 0;
  for (int v = first; v <= last; ++v) {
    const int kind = GTVTYP(v);
    const char* nkey = kind == 9 ? "NSQZDT" : kind == 10 ? "NSQGDT" : kind == 14 ? "NSQZTT" : nullptr;
    const char* pkey = kind == 9 ? "PSQZDT" : kind == 10 ? "PSQGDT" : "PSQZTT";
    if (nkey == nullptr) continue;
    ++derivatives;
    const int n = GTVZDT(nkey, v);
    const int p = GTVZDT(pkey, v);
    for (int k = 0; k < n; ++k) {
      if (IW(p + k) > 0) {
        EXPECT_LT(VDW(IW(p + k), VARDSC::RANK), VDW(v, VARDSC::RANK)) << v;
      }
    }
  }
  EXPECT_GT(derivatives, 0);
}

// Function options of a function variable: a menu keeps its item, a text, a
// real and an integer are stored in the work areas and coded with their type.
TEST_F(ModelSetupTest, ModelSetupFunctionOptionsCodedByType) {
  modeltest::makeFunction("Fopt", 1, 2, {-1, -2, -3, 3});
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  makeFunctionVariable("F", "Fopt", {"X", "X"});
  const int e = single("E", "F", "<", 0.0);
  ASSERT_EQ(stagedRun("PROB", e, 1), 0) << flatMessages();
  const int f = variableNamed("F");
  ASSERT_EQ(VDW(f, VARDSC::NATTR), 4) << flatMessages();
  const int p = VDW(f, VARDSC::PIATTR);
  int type = 0, pos = 0;
  DecodeFunctionOption(IW(p), type, pos);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(std::string(CWS(pos, 80).data(), 4), "OPT0");
  DecodeFunctionOption(IW(p + 1), type, pos);
  EXPECT_EQ(type, -2);
  EXPECT_EQ(RW(pos), 0.5);
  DecodeFunctionOption(IW(p + 2), type, pos);
  EXPECT_EQ(type, -3);
  EXPECT_EQ(IW(pos), 12);
  // The menu's chosen item.
  EXPECT_EQ(IW(p + 3), 13);
}

}  // namespace
}  // namespace kestra
