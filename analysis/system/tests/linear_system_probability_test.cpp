// Systems of linear events run through the dispatcher on models of the model
// store: for linear limit states the first-order system result is exact up to
// the multinormal integral, so intersections and unions of two events (the
// correlations of the table), three events and six events (the union of the
// series system) must match the quadrature references of
// gen_multinormal_integration.py.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "testsupport/analysis/system_run_support.hpp"

namespace kestra {
namespace {
namespace linearsystem {

#include "multinormal_integration_reference.inc"

class LinearSystemProbabilityTest : public systemruntest::SystemRunTest {
 protected:
  // A run leaves its options behind; the multinormal method goes back to
  // what the other tests of the program find.
  void SetUp() override {
    systemruntest::SystemRunTest::SetUp();
    savedMethod_ = GTIOPT("MULPRB");
  }
  void TearDown() override {
    STIOPT("MULPRB", savedMethod_);
    systemruntest::SystemRunTest::TearDown();
  }

  // Standard normal variables U1 .. UN (those not made yet).
  void coordinates(int n) {
    for (int i = made_ + 1; i <= n; ++i)
      makeDistribution("U" + std::to_string(i), "Normal", "Mean-StD", {0.0, 1.0});
    made_ = std::max(made_, n);
  }

  // The events of system S as single events "S<k>E<i>": beta_i - a_i . u < 0
  // (numbers of a formula have at most 16 characters).
  std::vector<std::string> events(int s, const LinearSystemCase& c) {
    coordinates(c.coordinates);
    std::vector<std::string> names;
    for (int i = 0; i < c.events; ++i) {
      char number[40];
      std::snprintf(number, sizeof number, "%.14g", c.beta[i]);
      std::string formula = number;
      std::vector<std::string> args;
      std::vector<std::string> vars;
      for (int j = 0; j < c.coordinates; ++j) {
        if (c.a[i][j] == 0.0) continue;
        const std::string arg = "a" + std::to_string(j + 1);
        const double a = c.a[i][j];
        std::snprintf(number, sizeof number, "%.14g", std::abs(a));
        formula += (a > 0.0 ? "-" : "+") + std::string(number) + "*" + arg;
        args.push_back(arg);
        vars.push_back("U" + std::to_string(j + 1));
      }
      names.push_back("S" + std::to_string(s) + "E" + std::to_string(i + 1));
      singleEvent(names.back(), formula, args, vars);
    }
    return names;
  }

  int made_ = 0;
  int savedMethod_ = 0;
};

TEST_F(LinearSystemProbabilityTest, IntersectionsAndUnionsOfLinearEventsAreExact) {
  // The probabilities alone: no importance factors, no parameter sensitivities.
  DACHIC("CAL IMP FACT", 0);
  DACHIC("CAL PAR SENS", 1);
  int s = 0;
  for (const LinearSystemCase& c : kLinearSystems) {
    SCOPED_TRACE(c.name);
    ++s;
    const std::vector<std::string> members = events(s, c);
    const std::string both = "S" + std::to_string(s) + "I";
    const int i = compoundEvent("INTERSECTION", both, members);
    ASSERT_EQ(run(both, i, 3), 0) << flatMessages();
    EXPECT_EQ(seen_.status, 0);
    // Two and three events to 1e-7, more to 1e-5 (the lattice rule).
    const double tolerance = c.events <= 3 ? 1e-7 : 1e-5;
    EXPECT_NEAR(std::exp(seen_.first) / c.intersection, 1.0, tolerance) << flatMessages();
    if (c.unionOf == 0.0) continue;
    const std::string either = "S" + std::to_string(s) + "U";
    const int u = compoundEvent("UNION", either, members);
    ASSERT_EQ(run(either, u, 2), 0) << flatMessages();
    // The union is the complement of a nearly certain intersection: it
    // keeps the accuracy of the intersection's integration.
    EXPECT_NEAR(std::exp(seen_.first) / c.unionOf, 1.0, tolerance) << flatMessages();
  }
}

// The multinormal method "Crude" keeps the successive conditioning: the
// same intersection comes out about 1 % high, as that approximation gives it.
TEST_F(LinearSystemProbabilityTest, CrudeMultinormalMethodConditionsSuccessively) {
  DACHIC("CAL IMP FACT", 0);
  DACHIC("CAL PAR SENS", 1);
  DACHIC("FOSO MULTI N", 1);
  const LinearSystemCase& c = kLinearSystems[0];
  const std::vector<std::string> members = events(1, c);
  const int i = compoundEvent("INTERSECTION", "S1I", members);
  ASSERT_EQ(run("S1I", i, 3), 0) << flatMessages();
  const double ratio = std::exp(seen_.first) / c.intersection;
  EXPECT_GT(ratio, 1.005);
  EXPECT_LT(ratio, 1.02);
}

}  // namespace linearsystem
}  // namespace
}  // namespace kestra
