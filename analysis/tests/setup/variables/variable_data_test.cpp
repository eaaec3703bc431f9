// Tests of the variable data and run flags: process flags, run counters, time points, the
// distribution items and their cache, and the conditioning lists.
#include "analysis/setup/variables/variable_data.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/methods/simulation_setup.hpp"
#include "analysis/tests/synthetic_model.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "work_areas/work_areas.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "testsupport/analysis/working_model_checks.hpp"
#include "model/events.hpp"
#include "model/variables/variable_change.hpp"
#include "model/variables/variables.hpp"

namespace kestra {
namespace {

// The first two letters of the keyword decide: CP sets PRC and CPR, DP sets PRC and DPR. DETERM
// shows that a D alone is not enough.
TEST(VariableDataFlags, ProcessFlagsFollowTheKeywordAndTheTimeWord) {
  struct Case {
    const char* keyword;
    bool prc, cpr, dpr;
  };
  const Case cases[] = {{"PROB", false, false, false}, {"DIST", false, false, false},
                        {"CPPROB", true, true, false}, {"CPCRORAT", true, true, false},
                        {"DPDIST", true, false, true}, {"DETERM", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    // The flags are shared by the whole program, so each case starts from a reset and cannot pass
    // on what the previous keyword left.
    RunFlagsReset();
    STPRCS(c.keyword);
    EXPECT_EQ(GTPRCS("PRC"), c.prc);
    EXPECT_EQ(GTPRCS("CPR"), c.cpr);
    EXPECT_EQ(GTPRCS("DPR"), c.dpr);
    EXPECT_FALSE(GTPRCS("XYZ"));
  }
  // TIM has no flag of its own: GTPRCS answers true when the stored word is not 0, as the step
  // from 0 to 7 shows.
  STPROC("TIM", 0);
  EXPECT_FALSE(GTPRCS("TIM"));
  STPROC("TIM", 7);
  EXPECT_TRUE(GTPRCS("TIM"));
  EXPECT_EQ(GTPROC("TIM"), 7);
  STPROC("STA", 3);
  STPROC("DUR", 4);
  STPROC("STP", 5);
  STPROC("XYZ", 9);
  EXPECT_EQ(GTPROC("STA"), 3);
  EXPECT_EQ(GTPROC("DUR"), 4);
  EXPECT_EQ(GTPROC("STP"), 5);
  // An unknown word is not stored. It reads as -1, which differs from the 0 of a known word after
  // a reset.
  EXPECT_EQ(GTPROC("XYZ"), -1);
  RunFlagsReset();
  EXPECT_FALSE(GTPRCS("TIM"));
  EXPECT_EQ(GTPROC("STA"), 0);
}

// DRVAFC is called twice on the same block: with false it takes the counters and zeroes them, with
// true it keeps the block and turns positive counts negative.
TEST(VariableDataCounters, ANewRunZeroesTheCountersAndAContinuedRunNegatesThem) {
  STWKCP();
  WkResetUse();
  AnptrbReset();
  Anptrb().NVAR = 2;
  int status = -1;
  DRVAFC(false, status);
  EXPECT_EQ(status, 0);
  const int p = Anptrb().PVAFCN;
  ASSERT_GT(p, 0);
  for (int c : IWS(p, 6)) EXPECT_EQ(c, 0);
  // Mixed signs on purpose: 5 becomes -5, but -2 stays -2, so a count that is already negative
  // from an earlier continuation does not turn positive again.
  const int counts[6] = {5, 0, 3, -2, 1, 0};
  for (int k = 0; k < 6; ++k) IW(p + k) = counts[k];
  int before = 0;
  GTFRIV(before);
  DRVAFC(true, status);
  int after = 0;
  GTFRIV(after);
  // An unchanged first free position shows that the continued run took no new integer space.
  EXPECT_EQ(after, before);
  const std::vector<int> got(IWS(p, 6).begin(), IWS(p, 6).end());
  EXPECT_EQ(got, (std::vector<int>{-5, 0, -3, -2, -1, 0}));
}

// The number of points is duration over step as a whole number: 10 / 0.1 gives 100, and 1 / 0.3 =
// 3.33 gives 3.
TEST(VariableDataTimePoints, TimePointsFromConstantDurationAndStep) {
  struct Case {
    double duration, step;
    int stepKind;
    int ntime;
  };
  // A step of 0 gives one point instead of a division by zero; a step that
  // is no constant gives one point.
  const Case cases[] = {{10.0, 0.1, 1, 100}, {1.0, 0.3, 1, 3}, {10.0, 0.0, 1, 1}, {10.0, 0.1, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // Variables 1, 2 and 3 are start time, duration and step, all in the second context, whose
    // pair {1, 3} means first variable 1, count 3. Only kind 1 is a constant.
    synthetic::build({{.kind = 1, .values = {0.0}},
                      {.kind = 1, .values = {c.duration}},
                      {.kind = c.stepKind, .values = {c.step, 1.0}}},
                     {{0, 0}, {1, 3}});
    RunFlagsReset();
    // The words hold variable numbers, not times. They must follow RunFlagsReset, which would set
    // them back to 0.
    STPROC("STA", 1);
    STPROC("DUR", 2);
    STPROC("STP", 3);
    int status = -1;
    DRDPNS(status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(GTDPIF("NTIME"), c.ntime);
  }
}

class VariableDataTest : public setuptest::SetupTest {};

TEST_F(VariableDataTest, VariableDataItemsOfADistributionAndTheCache) {
  const int x = makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  modeltest::makeConstant("C", 2.0);
  const int f = makeFunctionVariable("F", "Fsum", {"X", "C"});
  // Drops whatever the cache still holds, so the answers below come from this test's model.
  DBVARI("INITIALIZE", 0, 0);
  EXPECT_EQ(DBVARI("TYPE", x, 0), 2);
  EXPECT_EQ(DBVARI("DIMENSION", x, 0), 1);
  EXPECT_EQ(DBVARI("NINPAR", x, 0), 2);
  EXPECT_EQ(DBVARI("NATPAR", x, 0), 0);
  EXPECT_EQ(DBVARI("MAXATR", x, 0), 1);
  EXPECT_EQ(DBVARI("NDSPAR", x, 0), 2);
  // PARVAR gives the record of the variable that a parameter refers to, counting parameters from
  // 1. It is 0 for a parameter given as a number, as here, and also past the last one, as for
  // parameter 3 of F.
  EXPECT_EQ(DBVARI("PARVAR", x, 1), 0);
  EXPECT_EQ(DBVARI("PSTVAR", x, 0), 0);
  EXPECT_EQ(DBVARI("TYPE", f, 0), 4);
  EXPECT_EQ(DBVARI("PARVAR", f, 1), x);
  EXPECT_EQ(DBVARI("PARVAR", f, 2), rec("C"));
  EXPECT_EQ(DBVARI("PARVAR", f, 3), 0);
  // Asked again for the same variable, the cache answers: a change of the
  // model is seen only after another variable or "INITIALIZE".
  const int ierr = modelchecks::changeFunctionVariable("F", "Fsum3", {"", "", ""});
  ASSERT_EQ(ierr, 0) << flatMessages();
  // The model already has three parameters at this point. The old answer 2 proves that it came
  // from the cache.
  EXPECT_EQ(DBVARI("NINPAR", f, 0), 2);
  DBVARI("INITIALIZE", 0, 0);
  EXPECT_EQ(DBVARI("NINPAR", f, 0), 3);
  // Parameter 1 was X and is now a plain number, so the references are refreshed together with the
  // count.
  EXPECT_EQ(DBVARI("PARVAR", f, 1), 0);
}

TEST_F(VariableDataTest, VariableDataProbabilityVariableAndIllegalOption) {
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "E", "single", "X", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  const int e = PDFIRE("EVENT", "E", ierr);
  PICRPV("P", "probability", "E", "log probability", ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  const int p = rec("P");
  DBVARI("INITIALIZE", 0, 0);
  EXPECT_EQ(DBVARI("TYPE", p, 0), 5);
  EXPECT_EQ(DBVARI("EVENUM", p, 0), e);
  EXPECT_EQ(DBVARI("EVETYP", p, 0), 1);
  // The probability variable was created with "log probability", which is stored as function 2.
  EXPECT_EQ(DBVARI("PRBFUN", p, 0), 2);
  clearMessages();
  // An illegal option gives -1 and a message. A record that does not exist, asked for below, gives
  // -1 as well.
  EXPECT_EQ(DBVARI("FOOBAR", p, 0), -1);
  EXPECT_NE(flatMessages().find("DBVARI called with illegal option: FOOBAR"), std::string::npos)
      << flatMessages();
  EXPECT_EQ(DBVARI("TYPE", 999999, 0), -1);
}

TEST_F(VariableDataTest, VariableDataConditioningListsAreNotCutToAFixedRoom) {
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "E", "single", "X", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  PICRPV("P", "probability", "E", "probability", ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  std::vector<int> records;
  // 70 conditioning variables with distinct records, so that a list cut short or put in another
  // order would show.
  for (int k = 1; k <= 70; ++k) records.push_back(modeltest::makeConstant("K" + std::to_string(k), 1.0 * k));
  conditioning(rec("P"), records);
  DBVARI("INITIALIZE", 0, 0);
  EXPECT_EQ(DBVARI("NCNDVA", rec("P"), 0), 70);
  for (int k = 1; k <= 70; ++k)
    EXPECT_EQ(DBVARI("CNDVAR", rec("P"), k), records[static_cast<std::size_t>(k - 1)]);
  // One past the end answers 0, not an error, so a caller has to take the length from NCNDVA.
  EXPECT_EQ(DBVARI("CNDVAR", rec("P"), 71), 0);
}

}  // namespace
}  // namespace kestra
