// The system run end to end: models built through the model store, the run
// dispatched by the engine's dispatcher ("PROB"), the probability method
// driver's system route, the cut sets linearised by the design-point search
// of system components, their multinormal probabilities and the output of
// each cut set, against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testsupport/analysis/system_run_support.hpp"

namespace kestra {
namespace {
namespace systemrun {

using systemruntest::normalTail;
using systemruntest::Seen;

class SystemRunEndToEndTest : public systemruntest::SystemRunTest {};

TEST_F(SystemRunEndToEndTest, SystemRunSingleEventRMinusS) {
  makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
  makeDistribution("S", "Normal", "Mean-StD", {100.0, 30.0});
  const int e = singleEvent("E", "a-b", {"a", "b"}, {"R", "S"});
  ASSERT_EQ(run("E", e), 0) << flatMessages();
  ASSERT_EQ(seen_.runs, 1);
  EXPECT_EQ(seen_.status, 0);
  // beta = 100 / sqrt(20^2 + 30^2); Pf = PHI(-beta).
  const double beta = 100.0 / std::sqrt(1300.0);
  EXPECT_NEAR(beta, 2.7735009811, 1e-10);
  EXPECT_NEAR(std::exp(seen_.first), 2.7728337e-3, 5e-11);
  EXPECT_NEAR(std::exp(seen_.first), normalTail(beta), 1e-12);
  EXPECT_TRUE(said("Single event:")) << flatMessages();
  EXPECT_TRUE(said("Reliability index: 2.7735")) << flatMessages();
  EXPECT_TRUE(said("Probability: 2.77283E-03")) << flatMessages();
}

TEST_F(SystemRunEndToEndTest, SystemRunSingleEventFailingAtTheOrigin) {
  // The origin lies in the failure domain: a large intersection of one
  // component, beta negative and Pf = PHI(-beta) above one half.
  makeDistribution("R", "Normal", "Mean-StD", {100.0, 20.0});
  makeDistribution("S", "Normal", "Mean-StD", {200.0, 30.0});
  const int e = singleEvent("E", "a-b", {"a", "b"}, {"R", "S"});
  ASSERT_EQ(run("E", e), 0) << flatMessages();
  ASSERT_EQ(seen_.runs, 1);
  const double beta = -100.0 / std::sqrt(1300.0);
  EXPECT_NEAR(std::exp(seen_.first), normalTail(beta), 1e-9);
  EXPECT_TRUE(said("Reliability index: -2.7735")) << flatMessages();
}

TEST_F(SystemRunEndToEndTest, SystemRunSecondOrderOfACurvedLimitState) {
  // g = 3 - u2 + 0.05 u1^2 in standard normal variables: beta = 3, the
  // curvature kappa = -0.1 at the design point; FORM PHI(-3), and the SORM
  // values of the asymptotic formulas and the exact parabolic probability.
  makeDistribution("R", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("S", "Normal", "Mean-StD", {0.0, 1.0});
  const int e = singleEvent("E", "3-b+0.05*a*a", {"a", "b"}, {"R", "S"});
  struct Case {
    int setting;
    double sorm;
  };
  for (const Case c : {Case{4, 1.1839389e-3}, Case{7, 1.1712545e-3}, Case{1, 1.1689623e-3}}) {
    SCOPED_TRACE(c.setting);
    seen_ = Seen{};
    DACHIC("CAL MET PRSO", c.setting);
    clearMessages();
    DACHTC("XCOMP NAME", "E");
    DACHDC("FOSO OSQP CC", 1e-6);
    DACHIC("CAL MET PROB", 2);
    int status = -1;
    DRPRDI("PROB", "E", e, 1, false, status);
    ASSERT_EQ(status, 0) << flatMessages();
    EXPECT_NEAR(std::exp(seen_.first), normalTail(3.0), 1e-9);
    EXPECT_NEAR(std::exp(seen_.second), c.sorm, 1e-6 * c.sorm) << flatMessages();
  }
}

TEST_F(SystemRunEndToEndTest, SystemRunSensitivitiesOfRMinusS) {
  // d ln Pf / dp = -phi(beta)/PHI(-beta) dbeta/dp with beta = (mR - mS) /
  // sqrt(sR^2 + sS^2): for the mean and the standard deviation of R.
  const int r = makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
  makeDistribution("S", "Normal", "Mean-StD", {100.0, 30.0});
  const int e = singleEvent("E", "a-b", {"a", "b"}, {"R", "S"});
  DACHIC("CAL PAR SENS", 2);
  ModelField val{"VARIABLE.VAL"};
  ModelField sens{"VALUE.SENS"};
  const std::vector<int> v = pdGetIntArray(val, r);
  pdPutInt(sens, v[0], 1);
  pdPutInt(sens, v[1], 1);
  ASSERT_EQ(run("E", e), 0) << flatMessages();
  ASSERT_EQ(seen_.dlnpfdp.size(), 2U) << flatMessages();
  const double s = std::sqrt(1300.0);
  const double beta = 100.0 / s;
  const double ratio = std::exp(-0.5 * beta * beta) / std::sqrt(2.0 * M_PI) / normalTail(beta);
  EXPECT_NEAR(seen_.dlnpfdp[0], -ratio / s, 1e-5 * ratio / s);
  EXPECT_NEAR(seen_.dlnpfdp[1], ratio * 100.0 * 20.0 / (s * s * s), 1e-5 * ratio * 2000.0 / (s * s * s));
}

TEST_F(SystemRunEndToEndTest, SystemRunIntersectionAndUnionOfIndependentEvents) {
  // Two limit states in disjoint variables: the intersection's probability is
  // the product, the union's p1 + p2 - p1 p2 (two cut sets give the exact
  // value as both bounds).
  makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
  makeDistribution("S", "Normal", "Mean-StD", {100.0, 30.0});
  makeDistribution("T", "Normal", "Mean-StD", {10.0, 3.0});
  makeDistribution("W", "Normal", "Mean-StD", {4.0, 4.0});
  singleEvent("A", "a-b", {"a", "b"}, {"R", "S"});
  singleEvent("B", "c-d", {"c", "d"}, {"T", "W"});
  const double p1 = normalTail(100.0 / std::sqrt(1300.0));
  const double p2 = normalTail(6.0 / 5.0);
  std::vector<std::string> both = {"A", "B"};
  int ierr = 0;
  PDCREV("INTERSECTION", "I", "both", " ", -1, 0.0, " ", " ", -1, 0.0, both, ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  const int i = PDFIRE("EVENT", "I", ierr);
  PDCREV("UNION", "U", "either", " ", -1, 0.0, " ", " ", -1, 0.0, both, ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  const int u = PDFIRE("EVENT", "U", ierr);
  ASSERT_EQ(run("I", i, 3), 0) << flatMessages();
  EXPECT_NEAR(std::exp(seen_.first), p1 * p2, 1e-9 * p1 * p2);
  EXPECT_TRUE(said("Intersection of:")) << flatMessages();
  ASSERT_EQ(run("U", u, 2), 0) << flatMessages();
  EXPECT_NEAR(std::exp(seen_.first), p1 + p2 - p1 * p2, 1e-9);
}

TEST_F(SystemRunEndToEndTest, SystemRunIntersectionWithAComponentInactiveAtTheJointPoint) {
  // {R - S < 0} and {R - S < 50}: the second is inactive at the joint design
  // point and its own point on R - S = 50 lies outside the first, so its
  // search for a further point fails and the cut set is the first component's.
  makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
  makeDistribution("S", "Normal", "Mean-StD", {100.0, 30.0});
  singleEvent("A", "a-b", {"a", "b"}, {"R", "S"});
  singleEvent("B", "a-b", {"a", "b"}, {"R", "S"}, "<", 50.0);
  std::vector<std::string> both = {"A", "B"};
  int ierr = 0;
  PDCREV("INTERSECTION", "I", "both", " ", -1, 0.0, " ", " ", -1, 0.0, both, ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  const int i = PDFIRE("EVENT", "I", ierr);
  ASSERT_EQ(run("I", i, 3), 0) << flatMessages();
  EXPECT_NEAR(std::exp(seen_.first), 2.7728337e-3, 1e-9) << flatMessages();
}

}  // namespace systemrun
}  // namespace
}  // namespace kestra
