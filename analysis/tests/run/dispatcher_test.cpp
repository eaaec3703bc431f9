// The dispatcher on a fixture model with fake method drivers: passes of a
// parameter study, the start option of each pass, "Terminated", "aborted",
// skipped points, a check-only run and the result a failed run leaves.
#include "analysis/run/dispatcher.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "testsupport/analysis/working_model_checks.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/events.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "analysis/storage/result_identification.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {
namespace {

// What a fake first-order driver saw in one pass.
struct DispatchedPass {
  // Number of the pass, counted from 1 through the whole grid and not per row.
  int pstcur;
  // Position in the second parameter's values, from 1.
  int ps2cur;
  double mean;    // input value 1 of X
  double stdDev;  // input value 2 of Y
  // The start option in force during the pass, which can differ from the one the settings give.
  int fsstrt;
  int realFree;  // first free position of the real area
};

// Sets up one event, F < 0 with F a function of X and Y, and replaces the method drivers with
// fakes. A test chooses the study and the status of each pass, calls run(), then compares the
// recorded passes, the messages and the stored result.
class DispatcherTest : public setuptest::SetupTest {
 protected:
  void SetUp() override {
    setuptest::SetupTest::SetUp();
    makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
    makeDistribution("Y", "Normal", "Mean-StD", {2.0, 1.0});
    makeFunctionVariable("F", "Fsum", {"X", "Y"});
    std::vector<std::string> none;
    int ierr = 0;
    PDCREV("SINGLE", "E", "single", "F", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
    ASSERT_EQ(ierr, 0);
    event_ = PDFIRE("EVENT", "E", ierr);
    DACHIC("CAL MET PROB", 1);
    // The run command names the analysed object for the result header.
    DACHTC("XCOMP NAME", "E");
    MethodDrivers d;
    // The lambda holds a pointer to the fixture, so the drivers must be reset before the fixture
    // is gone; TearDown does that.
    d.FSPRDR = [this](FormResult& r, int& status) {
      // Looked up and read within the pass, because the study changes the input values of X and Y
      // from one pass to the next.
      const int x = modelchecks::variableNamed("X");
      const int y = modelchecks::variableNamed("Y");
      int mark = 0;
      // The pass is recorded before its status is chosen, as the status is found from the number
      // of passes so far. With statuses_ = {0, 11} the first pass returns 0, the second 11 and a
      // third would return 0 again.
      passes_.push_back(
          {Anptrb().PSTCUR, Anptrb().PS2CUR, GTVINV(x, 1), GTVINV(y, 2), GTIOPT("FSSTRT"), GTFRRV(mark)});
      r.p = 0.1;
      r.beta = 1.28;
      status = statuses_.size() >= passes_.size() ? statuses_[passes_.size() - 1] : 0;
    };
    d.FSBETA = [](FormResult&, int& status) { status = 0; };
    setMethodDrivers(d);
  }
  void TearDown() override {
    MethodDriversReset();
    setInterruptPoll({});
    setuptest::SetupTest::TearDown();
  }

  // Writes the settings of a study: the values in first go to input value 1 of X, its mean, and
  // those in second to input value 2 of Y, its standard deviation. With second empty the settings
  // of the second parameter are left untouched. A failed ASSERT here leaves this helper but not
  // the calling test.
  static void study(int type, const std::vector<double>& first, const std::vector<double>& second) {
    int st = 0;
    DACHIC("CAL PAR STUD", 1);
    DACHIC("PST TYP ACT", type);
    DACHTC("PST VAR NAME", "X");
    DACHIC("PST PAR NUM", 1);
    DACHIC("PST NUM VAL", static_cast<int>(first.size()));
    DAPUDA("PARAMETER STUDY", first, 1, st);
    ASSERT_EQ(st, 0);
    if (second.empty()) return;
    DACHTC("PS2 VAR NAME", "Y");
    DACHIC("PS2 PAR NUM", 2);
    DACHIC("PS2 NUM VAL", static_cast<int>(second.size()));
    DAPUDA("PARAMETR2 STUDY", second, 1, st);
    ASSERT_EQ(st, 0);
  }

  // Clears the messages first, so said() sees the latest run alone. The recorded passes are not
  // cleared and add up over several runs of one test. The status starts at -1 so that a run that
  // never sets it shows.
  int run(bool checkOnly = false) {
    clearMessages();
    int status = -1;
    DRPRDI("PROB", "E", event_, 1, checkOnly, status);
    return status;
  }

  bool said(const std::string& text) const { return flatMessages().find(text) != std::string::npos; }

  int event_ = 0;
  std::vector<DispatchedPass> passes_;
  // Entry n is the status of pass n, counted over the runs of the test; passes beyond the end get
  // 0.
  std::vector<int> statuses_;
};

TEST_F(DispatcherTest, DispatcherGridStudyOfThreeByTwoValuesRunsSixPasses) {
  study(2, {0.5, 1.0, 1.5}, {0.8, 1.2});
  EXPECT_EQ(run(), 0) << flatMessages();
  ASSERT_EQ(passes_.size(), 6U) << flatMessages();
  const double means[] = {0.5, 1.0, 1.5};
  const double sds[] = {0.8, 1.2};
  // For k = 4 the pass number is 5, the second position 4 / 3 + 1 = 2, the mean means[1] = 1.0 and
  // the deviation sds[1] = 1.2.
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(passes_[static_cast<std::size_t>(k)].pstcur, k + 1);
    // The second parameter changes slowest.
    EXPECT_EQ(passes_[static_cast<std::size_t>(k)].ps2cur, k / 3 + 1);
    EXPECT_EQ(passes_[static_cast<std::size_t>(k)].mean, means[k % 3]);
    EXPECT_EQ(passes_[static_cast<std::size_t>(k)].stdDev, sds[k / 3]);
  }
  EXPECT_TRUE(said("Starting Probability Analysis of: E"));
  EXPECT_TRUE(said("Parameter study:")) << flatMessages();
  EXPECT_TRUE(said("Parameter study: Mean of X = 1.50000 : Stand-Dev of Y = 1.20000")) << flatMessages();
  EXPECT_FALSE(said("DISATR")) << flatMessages();
  EXPECT_FALSE(said("aborted"));
  EXPECT_EQ(RESTYP(), "PROB    ");
  EXPECT_FALSE(CMPMOD());
}

TEST_F(DispatcherTest, DispatcherStartOptionAndArraysOfAStudyStartingFromThePreviousPoint) {
  // FSSTRT 3: every pass but the first of a row starts from the previous
  // point, whose arrays stay allocated until the row ends.
  DACHIC("FOSO STAR PT", 2);
  DACHIC("FOSO PST STP", 1);
  study(1, {0.5, 1.0, 1.5}, {});
  EXPECT_EQ(run(), 0) << flatMessages();
  ASSERT_EQ(passes_.size(), 3U);
  EXPECT_EQ(passes_[0].fsstrt, 1);
  EXPECT_EQ(passes_[1].fsstrt, 3);
  EXPECT_EQ(passes_[2].fsstrt, 3);
  // If the first pass finds the free position at p, the second finds it at p + step and the third
  // at p + 2 step: each pass adds arrays of equal size and none are released in between.
  const int step = passes_[1].realFree - passes_[0].realFree;
  EXPECT_GT(step, 0);
  EXPECT_EQ(passes_[2].realFree - passes_[1].realFree, step);
  // The run leaves the option as the settings gave it.
  EXPECT_EQ(GTIOPT("FSSTRT"), 3);
}

TEST_F(DispatcherTest, DispatcherAnInterruptedPassEndsTheRunAsTerminated) {
  study(2, {0.5, 1.0, 1.5}, {0.8, 1.2});
  // The second of six passes reports the interruption; the remaining four must not start.
  statuses_ = {0, 11};
  EXPECT_EQ(run(), 11);
  EXPECT_EQ(passes_.size(), 2U);
  EXPECT_TRUE(said("Terminated"));
  EXPECT_FALSE(said("aborted"));
  EXPECT_FALSE(CMPMOD());
  // Nothing of the interrupted run stays in the model, not even the
  // nameless record it was building.
  int ierr = 0;
  EXPECT_EQ(PDFIRE("RESULT", pdFixed(RUNNING_RESULT, 12), ierr), -1);
  EXPECT_EQ(PDFIRE("RESULT", pdFixed("LastAnalysis", 12), ierr), -1);
}

TEST_F(DispatcherTest, DispatcherAFailedRunIsReportedAborted) {
  statuses_ = {1};
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(passes_.size(), 1U);
  EXPECT_TRUE(said("Analysis of E aborted")) << flatMessages();
}

TEST_F(DispatcherTest, DispatcherAFailedRunStoresNoResultAndKeepsTheEarlierOne) {
  ASSERT_EQ(run(), 0) << flatMessages();
  int ierr = 0;
  const int stored = PDFIRE("RESULT", pdFixed("LastAnalysis", 12), ierr);
  ASSERT_NE(stored, -1);
  // A failed and an interrupted run alike.
  statuses_ = {0};
  for (const int status : {RUN_FAILED, RUN_INTERRUPTED}) {
    statuses_.push_back(status);
    EXPECT_EQ(run(), status);
    // The same record number as before shows that the earlier result was neither replaced nor
    // removed.
    EXPECT_EQ(PDFIRE("RESULT", pdFixed("LastAnalysis", 12), ierr), stored) << status;
    EXPECT_EQ(PDFIRE("RESULT", pdFixed(RUNNING_RESULT, 12), ierr), -1) << status;
  }
}

TEST_F(DispatcherTest, DispatcherAFailedPointOfAStudyFailsTheRunAndKeepsAPartialResult) {
  study(1, {0.5, 1.0, 1.5}, {});
  // Unlike the interruption status 11, a 3 at one point lets the study go on to the next.
  statuses_ = {0, 3, 0};
  // The other points run; the command fails, naming the point.
  EXPECT_EQ(run(), RUN_FAILED);
  EXPECT_EQ(passes_.size(), 3U);
  EXPECT_FALSE(said("aborted"));
  EXPECT_TRUE(said("Parameter study: 1 of 3 points failed: point 2: Mean of X = 1.00000")) << flatMessages();
  EXPECT_TRUE(said("The result is stored marked as partial."));
  // The stored result lists the failed point.
  int ierr = 0;
  ASSERT_NE(PDFIRE("RESULT", pdFixed("LastAnalysis", 12), ierr), -1);
  // The list is reached in steps: PIFIRI gives the six-character key of the result's common part,
  // PIGEAL the length of the integer list under it, and DAGEIA its contents. The point is stored
  // counted from 1.
  std::string common(6, ' ');
  PIFIRI("LastAnalysis", "COMMON", 0, "", 0, 0, 0, common);
  EXPECT_EQ(PIGEAL("INT", common, kFailedStudyPoints), 1);
  std::array<int, 1> point = {0};
  int n = 1;
  int st = 0;
  DAGEIA(resultListKey(common, kFailedStudyPoints), 1, n, point, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(point[0], 2);
}

TEST_F(DispatcherTest, DispatcherAStudyWhoseEveryPointFailedStoresNothing) {
  study(1, {0.5, 1.0}, {});
  statuses_ = {3, 3};
  // With no good point there is no partial result, and the run returns the points' own status 3
  // instead of RUN_FAILED.
  EXPECT_EQ(run(), 3);
  EXPECT_TRUE(said("Analysis of E aborted"));
  int ierr = 0;
  EXPECT_EQ(PDFIRE("RESULT", pdFixed("LastAnalysis", 12), ierr), -1);
  EXPECT_EQ(PDFIRE("RESULT", pdFixed(RUNNING_RESULT, 12), ierr), -1);
}

TEST_F(DispatcherTest, DispatcherEveryPointSkippedGivesItsOwnStatus) {
  // Negative standard deviations: no point can be set.
  study(2, {0.5, 1.0}, {-1.0, -2.0});
  // The driver is never reached, so this status comes from the dispatcher and not from a pass.
  EXPECT_EQ(run(), RUN_ALL_POINTS_SKIPPED);
  EXPECT_TRUE(passes_.empty());
  EXPECT_TRUE(said("Analysis of E aborted"));
}

TEST_F(DispatcherTest, DispatcherCheckOnlyBuildsTheModelAndRunsNothing) {
  EXPECT_EQ(run(true), 0);
  EXPECT_TRUE(passes_.empty());
  EXPECT_TRUE(said("Input check completed. No errors found"));
  // The working model was built, as its one single event shows, although no driver was called.
  EXPECT_EQ(Anptrb().NSEVEN, 1);
  EXPECT_FALSE(CMPMOD());
}

TEST_F(DispatcherTest, DispatcherAMethodNotAvailableIsAFailedRun) {
  // Takes away the fakes that SetUp installed, so the run finds no routine for the method.
  MethodDriversReset();
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(said("The method routine FSPRGO is not available in this version."));
  EXPECT_TRUE(said("Analysis of E aborted"));
}

TEST_F(DispatcherTest, DispatcherContinuingWithoutASelectedResultStops) {
  clearMessages();
  int status = -1;
  // Called directly because run() always passes PROB. The missing result stops it before a first
  // pass.
  DRPRDI("CONTINUE", "E", event_, 1, false, status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("There is no selected result"));
  EXPECT_TRUE(passes_.empty());
}

}  // namespace
}  // namespace kestra
