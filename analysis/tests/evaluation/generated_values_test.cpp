// Tests of the values of a generated distribution set up end to end: the extreme count, the
// derivative through the extreme transform, refused requests and the results kept with a run.
#include "analysis/evaluation/generated_values.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/setup/events/context_flags.hpp"
#include "analysis/evaluation/generated_search.hpp"
#include "analysis/run/initialisation.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "analysis/evaluation/time_derivative_values.hpp"
#include "testsupport/analysis/result_tables_support.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "model/deletion.hpp"
#include "model_store/field_handles.hpp"
#include "results/results.hpp"
#include "results/result_lists.hpp"
#include "database/settings/settings_arrays.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/working_model_checks.hpp"
#include "model/events.hpp"
#include "model_store/record_lookup.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace gdtest {

#include "analysis/tests/data/extreme_points.inc"

// G generated from D = X + C (X normal, C = 2), the event G < 1, set up end to
// end; G's EXTREME count is set in its attribute word by each case.
class GeneratedValuesTest : public setuptest::SetupTest {
 protected:
  void SetUp() override {
    setuptest::SetupTest::SetUp();
    STIOPT("STORES", 1);
    int rerr = 0;
    PDCRRS(RUNNING_RESULT, rerr);
    ASSERT_EQ(rerr, 0);
    makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
    modeltest::makeConstant("C", 2.0);
    makeFunctionVariable("D", "Fsum", {"X", "C"});
    int ierr = 0;
    PICRGV("G", "generated", "D", ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    std::vector<std::string> none;
    PDCREV("SINGLE", "E", "single", "G", -1, 0.0, "<", " ", -1, 1.0, none, ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    const int e = PDFIRE("EVENT", "E", ierr);
    DACHIC("CAL MET PROB", 1);
    int status = -1;
    DRINIT("PROB", e, 1, status);
    ASSERT_EQ(status, 0) << flatMessages();
    // The values of each evaluation are kept with the result.
    STCXFL("GDITPT", 1);
    ASSERT_EQ(GTNGDS(), 1);
    g_ = GTPGD1(1);
    ASSERT_EQ(g_, modelchecks::variableNamed("G"));
    if (VDW(g_, VARDSC::PIATTR) <= 0) {
      int p = 0;
      ASSERT_TRUE(IVEC(1, p, "TEST"));
      VDW(g_, VARDSC::PIATTR) = p;
    }
  }
  void TearDown() override { setuptest::SetupTest::TearDown(); }
  // The part of generated distribution 1 in the running result, as the
  // result commands find it (blank when there is none).
  static std::string gdsPart() { return restabtest::partId("FORM/SORM GDS", 3, "", GTCUTN(), GTPBW1()); }
  static double stored(std::string_view name) {
    const auto values = restabtest::storedValues<double>(gdsPart(), name);
    return values && values->size() == 1 ? values->front() : -1.0;
  }
  void extremes(int c) { IW(VDW(g_, VARDSC::PIATTR)) = c; }

  int g_ = 0;
};

TEST_F(GeneratedValuesTest, GeneratedValuesExtremeCount) {
  for (int c : {0, 1, -1, 2, -2, 5}) {
    extremes(c);
    EXPECT_EQ(GDEXTR(1), c == 1 || c == -1 ? 0 : c) << c;
  }
  VDW(g_, VARDSC::PIATTR) = 0;
  EXPECT_EQ(GDEXTR(1), 0);
}

// Derivatives only (A and B false): no search, dZ/dV from the stored value
// with the chain rule of the EXTREME transform.
TEST_F(GeneratedValuesTest, GeneratedValuesDerivativeThroughTheExtremeTransform) {
  RW(GDIXSCL5(1)) = 2.5;  // the state of the last search
  for (const ExtremePoint& p : kExtremePoints) {
    extremes(p.copies);
    double v = p.v, z = 7.0, dzdv = 0.0;
    int status = -1;
    GDVALZ(1, false, false, true, false, {}, 0, {}, v, z, dzdv, {}, status);
    ASSERT_EQ(status, 0) << p.copies;
    EXPECT_NEAR(dzdv, 2.5 * p.dfdv, 1e-12) << p.copies << " " << p.v;
    EXPECT_EQ(v, p.v);
    // The result store holds the point.
    EXPECT_EQ(stored("GDS V-argument"), p.v);
    EXPECT_EQ(stored("GDS Fractile"), 7.0);
  }
  // A count of 1, -1 or 0 leaves dZ/dV as stored.
  for (int c : {1, -1, 0}) {
    extremes(c);
    double v = 0.4, z = 0.0, dzdv = 0.0;
    int status = -1;
    GDVALZ(1, false, false, true, false, {}, 0, {}, v, z, dzdv, {}, status);
    EXPECT_EQ(dzdv, 2.5);
  }
}

TEST_F(GeneratedValuesTest, GeneratedValuesRefusedAndUnavailableRequests) {
  double v = 0.0, z = 0.0, dzdv = 0.0;
  int status = -1;
  // V and Z both given: nothing computed, no message.
  testsupport::MessageCapture capture;
  GDVALZ(1, true, true, false, false, {}, 0, {}, v, z, dzdv, {}, status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(capture.text().empty());
  EXPECT_EQ(gdsPart(), "      ");
  // The search in the nested model is not there yet: the value fails with a
  // message, in the walk's step as well.
  std::vector<double> vv = {0.3}, zz = {0.0};
  VZVAON(1, std::vector<int>{1}, g_, vv, zz, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(capture.text().find("Generated distribution"), std::string::npos);
  EXPECT_EQ(zz[0], 0.0);
}

// The result table of generated distributions (GDRSLI): written only with the
// run flag, one entry per distribution that a later evaluation overwrites, the
// linearisation point only with STORES.
TEST_F(GeneratedValuesTest, GeneratedResultsKeptWithTheRunningResult) {
  int status = -1;
  STCXFL("GDITPT", 0);
  GDRSLI(1, 3.5, 0.25, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(gdsPart(), "      ");
  STCXFL("GDITPT", 1);
  GDRSLI(1, 3.5, 0.25, status);
  EXPECT_EQ(status, 0) << flatMessages();
  GDRSLI(1, 4.5, -0.75, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(stored("GDS Fractile"), 4.5);
  EXPECT_EQ(stored("GDS V-argument"), -0.75);
  const auto x = restabtest::storedValues<double>(gdsPart(), "X-space point");
  ASSERT_TRUE(x.has_value());
  EXPECT_EQ(static_cast<int>(x->size()), GTCXNZ(4, 1));
  const auto vars = restabtest::storedValues<int>(gdsPart(), "Variable numbers");
  ASSERT_TRUE(vars.has_value());
  EXPECT_FALSE(vars->empty());
}

TEST_F(GeneratedValuesTest, GeneratedResultsWithoutStoresKeepOnlyTheValues) {
  STIOPT("STORES", 0);
  STCXFL("GDITPT", 1);
  int status = -1;
  GDRSLI(1, 3.5, 0.25, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(stored("GDS Fractile"), 3.5);
  EXPECT_FALSE(restabtest::storedValues<double>(gdsPart(), "X-space point").has_value());
}

// Without a result entry nothing is stored and the failure is reported; no
// deletion by the pattern of a blank identifier reaches other settings.
TEST_F(GeneratedValuesTest, GeneratedResultsWithoutAnEntryFailAndDeleteNothing) {
  const double other[2] = {1.0, 2.0};
  int status = -1;
  DAPUDA("GDTEST OTHER", other, 1, status);
  ASSERT_EQ(status, 0);
  int ierr = 0;
  PDDERS(PDFIRE("RESULT", pdFixed(RUNNING_RESULT, 12), ierr));
  STCXFL("GDITPT", 1);
  GDRSLI(1, 3.5, 0.25, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(flatMessages().find("Cannot store results on the database"), std::string::npos);
  double back[2] = {0.0, 0.0};
  int n = 0;
  DAGEDA("GDTEST OTHER", 1, n, back, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(back[1], 2.0);
  DAGEDA(resultListKey("      ", "GDS Fractile"), 1, n, back, status);
  EXPECT_NE(status, 0);
}

}  // namespace gdtest
}  // namespace kestra
