// The probability method driver's services: the conversion of a
// log-probability and its derivatives, the one-shot re-initialisation flag,
// the system route that is not part of this build, and the linked values
// copied into a context's variables.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "work_areas/numeric_limits.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/system/probability_driver.hpp"
#include "analysis/form/results/single_event_sensitivity.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"

namespace kestra {
namespace {
namespace driverstest {

const double kPi = std::acos(-1.0);

// Standard normal density, written out here so that the expected factors do not depend on the
// routines under test.
double phi(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * kPi); }

// Form 3 turns ln P into beta = -PHI^-1(P), form 1 into P, and form 2 keeps it. Derivatives with
// respect to ln P are multiplied by the derivative of the new value: -P / phi(beta), P or 1. For P
// = 0.5 the factor is -0.5 / 0.39894 = -1.2533, so the sensitivity -2 becomes 2.5066.
TEST(ProbabilityDriverTest, ProbabilityDriverConversionOfALogProbabilityAndItsDerivatives) {
  // The limits the log-probability routines saturate at.
  MCHINI();
  struct Case {
    int form;
    double lnp;
    double value;
    double factor;
  };
  // erfc gives the tail 0.02275 directly, without the cancellation of 1 - PHI(2).
  const double p = 0.5 * std::erfc(2.0 / std::sqrt(2.0));  // PHI(-2)
  const Case cases[] = {
      {3, std::log(0.5), 0.0, -0.5 / phi(0.0)},  // beta 0
      {3, std::log(p), 2.0, -p / phi(2.0)},
      {1, std::log(0.125), 0.125, 0.125},
      {2, -3.0, -3.0, 1.0},  // a log-probability stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    double value = c.lnp;
    std::vector<double> sens = {1.0, -2.0};
    std::vector<double> imp = {0.5, 3.0, -1.0};
    // The value and both vectors are converted in place, so each case needs fresh copies.
    FSRSCV(c.form, value, 2, sens, true, 3, imp);
    EXPECT_NEAR(value, c.value, 1e-12);
    EXPECT_NEAR(sens[0], c.factor, 1e-12);
    EXPECT_NEAR(sens[1], -2.0 * c.factor, 1e-12);
    EXPECT_NEAR(imp[1], 3.0 * c.factor, 1e-12);
  }
}

// The flag decides, not the count: one importance factor is passed, and converting it would turn
// 0.5 into -0.627. The empty sensitivity vector goes with a count of 0.
TEST(ProbabilityDriverTest, ProbabilityDriverWithoutImportanceTheImportanceVectorStays) {
  MCHINI();
  double value = std::log(0.5);
  std::vector<double> imp = {0.5};
  FSRSCV(3, value, 0, {}, false, 1, imp);
  EXPECT_EQ(imp[0], 0.5);
}

// The flag is kept outside the fixtures and outlives a call, so the test ends by leaving it false.
TEST(ProbabilityDriverTest, ProbabilityDriverOneShotFlag) {
  FSSTNW(true);
  EXPECT_TRUE(FSGTNW());
  FSSTNW(false);
  EXPECT_FALSE(FSGTNW());
}

// A count of 0 is a success, not an error: the status becomes 0 and the caller's vector keeps its
// 4.0.
TEST(ProbabilityDriverTest, ProbabilityDriverNoParametersIsNoSensitivity) {
  std::vector<double> sens = {4.0};
  int status = -1;
  GBSPAR(1, 1, 0, {}, std::vector<double>{0.0}, std::vector<double>{0.0}, 1.0, sens, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(sens[0], 4.0);
}

// A system event (no nested analysis): the route of the system FORM/SORM run.
class ProbabilityDriverRouteTest : public derivtest::DerivativeModelTest {
 protected:
  // F = X - Y refers to both distributions and to the formula Diff, so these are made first and F
  // is selected last.
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
    makeDistribution("Y", "Normal", "Mean-StD", {2.0, 1.0});
    makeFormula("Diff", {"a", "b"}, "a-b");
    makeFunctionVariable("F", "Diff", {"X", "Y"});
    runOn("F");
  }
  // An installed route outlives its test, and the lambda in the last test captures that test's
  // locals by reference. Without the reset a later run could call it after those locals are gone.
  void TearDown() override {
    SystemRoutesReset();
    derivtest::DerivativeModelTest::TearDown();
  }
};

// No route is installed here. The outputs start at values the failure must overwrite: nsens goes
// from -1 to 0 and computed from true to false, so a caller does not take stale results for
// computed ones.
TEST_F(ProbabilityDriverRouteTest, ProbabilityDriverSystemRouteNotInstalledFails) {
  double first = 0.0;
  double second = 0.0;
  int nsens = -1;
  bool computed = true;
  bool importance = false;
  int status = -1;
  FSPRGO(first, second, 1, nsens, 1, computed, importance, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(nsens, 0);
  EXPECT_FALSE(computed);
  EXPECT_NE(flatMessages().find("FSGO is not available in this version"), std::string::npos)
      << flatMessages();
}

TEST_F(ProbabilityDriverRouteTest, ProbabilityDriverSystemRouteResultsAndReinitialisation) {
  std::vector<bool> reinits;
  SystemRoutes routes;
  routes.FSGO = [&](bool, bool reinit, bool, bool, int, std::span<const int>, double& selected,
                    std::span<double>, std::span<double>, double& first, double& second, int& status) {
    reinits.push_back(reinit);
    selected = std::log(0.25);
    first = selected;
    second = UNDEFI;
    status = 0;
  };
  setSystemRoutes(routes);
  double first = 0.0;
  double second = 0.0;
  int nsens = -1;
  bool computed = true;
  bool importance = false;
  int status = -1;
  FSPRGO(first, second, 1, nsens, 1, computed, importance, status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(first, std::log(0.25));
  EXPECT_TRUE(ISUNDF(second));
  EXPECT_FALSE(FSGTNW());  // used by the run
  // A derivative request afterwards does not re-initialise; the value as a
  // reliability index.
  double value = 0.0;
  // Form 3 asks for the reliability index: PHI(-0.67449) = 0.25, so ln 0.25 becomes 0.67449.
  FSSYPR(3, 0, false, 0, {}, value, first, second, {}, {}, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(value, 0.6744897501960817, 1e-10);
  // One entry per route call, in order: FSPRGO re-initialises, and the FSSYPR call after it does
  // not.
  EXPECT_EQ(reinits, (std::vector<bool>{true, false}));
}

}  // namespace driverstest
}  // namespace
}  // namespace kestra
