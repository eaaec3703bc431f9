#include "analysis/generated_values.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/generated_search.hpp"
#include "analysis/initialisation.hpp"
#include "analysis/tests/variable_setup_support.hpp"
#include "analysis/tests/working_model_checks.hpp"
#include "analysis/variable_steps.hpp"
#include "analysis/work_areas.hpp"
#include "analysis/working_model.hpp"
#include "model/events.hpp"
#include "model/record_lookup.hpp"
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
    GdResultsReset();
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
    ASSERT_EQ(GTNGDS(), 1);
    g_ = GTPGD1(1);
    ASSERT_EQ(g_, modelchecks::variableNamed("G"));
    if (VDW(g_, VARDSC::PIATTR) <= 0) {
      int p = 0;
      ASSERT_TRUE(IVEC(1, p, "TEST"));
      VDW(g_, VARDSC::PIATTR) = p;
    }
  }
  void TearDown() override {
    GdResultsReset();
    setuptest::SetupTest::TearDown();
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
    double sv = 0.0, sz = 0.0;
    ASSERT_TRUE(GDRSGT(1, sv, sz));
    EXPECT_EQ(sv, p.v);
    EXPECT_EQ(sz, 7.0);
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
  double sv = 0.0, sz = 0.0;
  EXPECT_FALSE(GDRSGT(1, sv, sz));
  // The search in the nested model is not there yet: the value fails with a
  // message, in the walk's step as well.
  std::vector<double> vv = {0.3}, zz = {0.0};
  VZVAON(1, std::vector<int>{1}, g_, vv, zz, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(capture.text().find("Generated distribution"), std::string::npos);
  EXPECT_EQ(zz[0], 0.0);
}

}  // namespace gdtest
}  // namespace kestra
