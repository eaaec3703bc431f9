// Successive conditioning with the system's own linearisation of each pass:
// YNORE / YNORH2 called in the middle of a dispatched run (the system context
// of the run set up), each pass linearised by YEQUCU with the second-order
// correction fixed for the run, or component by component (YCOVLC) under
// linearisation method word 0; and intersections and unions of planes run
// through the dispatcher. References: SciPy's multivariate normal
// distribution and the first-order conditioning of gen_multinormal.py
// (multinormal_fixtures.hpp), Plackett's integral (bivariate_normal_reference.hpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/system/first_order/cut_set_linearisation.hpp"
#include "analysis/system/first_order/system_linearisation_area.hpp"
#include "analysis/system/first_order/multinormal.hpp"
#include "analysis/system/tests/bivariate_normal_reference.hpp"
#include "analysis/system/tests/first_order/multinormal_fixtures.hpp"
#include "testsupport/analysis/system_run_support.hpp"

namespace kestra {
namespace {
namespace mvnpass {

using MultinormalSystemPass = systemruntest::ProbedRunTest;

// ln P of the intersection of N inequalities (values C, correlations R) by
// YNORE's successive conditioning (the setting "Crude" of the multinormal
// method) under linearisation method word METHOD; INFO its status.
double lnIntersection(int n, std::vector<double> r, std::vector<double> c, int method, int& info) {
  YOPTNS& w = Yoptns();
  const int saved = w.linearisationMethod;
  const int savedMethod = GTIOPT("MULPRB");
  w.linearisationMethod = method;
  STIOPT("MULPRB", 1);
  double lnp = 0.0;
  YNORE(n, 0, r, c, lnp, info);
  w.linearisationMethod = saved;
  STIOPT("MULPRB", savedMethod);
  return lnp;
}

// Each pass linearised by the system linearisation with the second-order
// correction the run fixes: far closer to the integral than the first-order
// conditioning (10 % off at beta 3), within 3.5 % at rho 0.9 (measured: 3.0 %,
// 1.4 %, -0.65 %, exact for independent events, 0.17 % for the trivariate).
TEST_F(MultinormalSystemPass, MultinormalSystemPassSecondOrderPassesAgainstTheIntegral) {
  runAround([this] {
    const double tolerance[] = {0.035, 0.02, 0.01, 1e-12};
    int k = 0;
    for (const auto& b : mvnfixtures::kBivariate) {
      SCOPED_TRACE(b.rho);
      int info = -1;
      const double p = std::exp(lnIntersection(2, {1.0, b.rho, b.rho, 1.0}, {b.h, b.k}, 1, info));
      EXPECT_EQ(info, 0) << flatMessages();
      EXPECT_NEAR(p / b.p, 1.0, tolerance[k++]);
      if (b.rho != 0.0) {
        EXPECT_LT(std::abs(p / b.p - 1.0), std::abs(b.firstOrder / b.p - 1.0) / 3.0);
      }
    }
    std::vector<double> r(std::begin(mvnfixtures::kTrivariateR), std::end(mvnfixtures::kTrivariateR));
    std::vector<double> c(std::begin(mvnfixtures::kTrivariateC), std::end(mvnfixtures::kTrivariateC));
    int info = -1;
    const double p = std::exp(lnIntersection(3, r, c, 1, info));
    EXPECT_EQ(info, 0);
    EXPECT_NEAR(p / mvnfixtures::kTrivariateP, 1.0, 0.005);
  });
}

// Linearisation method word 0: each conditioned event linearised at its own
// design point and no correction, which for two events is the first-order
// conditioning of the reference script; the component table of the
// enclosing run is as before.
TEST_F(MultinormalSystemPass, MultinormalSystemPassComponentWiseLinearisation) {
  runAround([this] {
    // An enclosing run's table (count, nv and five positions).
    Componenttable() = COMPONENTTABLE{7, 3, 101, 102, 103, 104, 105};
    for (const auto& b : mvnfixtures::kBivariate) {
      SCOPED_TRACE(b.rho);
      int info = -1;
      const double p = std::exp(lnIntersection(2, {1.0, b.rho, b.rho, 1.0}, {b.h, b.k}, 0, info));
      EXPECT_EQ(info, 0) << flatMessages();
      EXPECT_NEAR(p / b.firstOrder, 1.0, 1e-8);
      const COMPONENTTABLE& after = Componenttable();
      EXPECT_EQ(after.count, 7);
      EXPECT_EQ(after.beta, 101);
      EXPECT_EQ(after.u, 105);
    }
    Componenttable() = COMPONENTTABLE{};
    // The word is the caller's again.
    EXPECT_EQ(Yoptns().linearisationMethod, 1);
  });
}

// Through the dispatcher: E1: u1 < -3 and E2: (u1 + sqrt(3) u2)/2 < -3, two
// planes at beta 3 with correlation 0.5, as an intersection (one cut set of
// two components, DRPRDI kind 3) and as a union (two cut sets, kind 2).
TEST_F(MultinormalSystemPass, MultinormalSystemPassPlanesThroughTheDispatcher) {
  makeDistribution("U1", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U2", "Normal", "Mean-StD", {0.0, 1.0});
  singleEvent("E1", "a+3", {"a"}, {"U1"});
  singleEvent("E2", "(a+1.7320508075689*b)/2+3", {"a", "b"}, {"U1", "U2"});
  const double both = bvnref::Phi2(-3.0, -3.0, 0.5);
  ASSERT_NEAR(both / 8.1889661832192106e-05, 1.0, 1e-7);
  const int i = compoundEvent("INTERSECTION", "Both", {"E1", "E2"});
  ASSERT_EQ(run("Both", i, 3), 0) << flatMessages();
  EXPECT_EQ(seen_.status, 0);
  EXPECT_NEAR(std::exp(seen_.first) / both, 1.0, 0.02);
  DACHIC("FOSO BOUNDS", 1);
  const int u = compoundEvent("UNION", "Either", {"E1", "E2"});
  ASSERT_EQ(run("Either", u, 2), 0) << flatMessages();
  EXPECT_NEAR(std::exp(seen_.first) / mvnfixtures::kUnionTwoPlanes, 1.0, 1e-3);
}

}  // namespace mvnpass
}  // namespace
}  // namespace kestra
