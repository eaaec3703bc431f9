// The shared model fixture of the sampling methods' tests: the first-order
// method through the same dispatch gives the closed forms of the fixture's
// events, and what the driver handed back is recorded.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/simulation/tests/simulation_model_support.hpp"

namespace kestra {
namespace {
namespace simsupport {

using simtest::SimulationModelTest;

class SimulationModelSupportTest : public SimulationModelTest {};

TEST_F(SimulationModelSupportTest, SimulationModelSupportFirstOrderOfTheFixtureEvents) {
  standardNormals();
  const int linear = linearEvent("L");
  const int parabola = parabolaEvent("P");
  ASSERT_EQ(run("L", linear, simtest::kSingle, simtest::kForm), 0) << flatMessages();
  ASSERT_EQ(last().driver, "FSPRDR");
  EXPECT_EQ(last().status, 0);
  EXPECT_NEAR(std::exp(last().p), simtest::kPhiMinus3, 1e-9);
  // The parabola's first-order value is that of its tangent plane.
  ASSERT_EQ(run("P", parabola, simtest::kSingle, simtest::kForm), 0) << flatMessages();
  EXPECT_NEAR(std::exp(last().p), simtest::kPhiMinus3, 1e-7);
}

TEST_F(SimulationModelSupportTest, SimulationModelSupportRMinusSAndCompoundEvents) {
  const int e = rMinusSEvent("A");
  ASSERT_EQ(run("A", e, simtest::kSingle, simtest::kForm), 0) << flatMessages();
  EXPECT_NEAR(std::exp(last().p), rMinusSProbability(), 1e-9);
  // B in variables of its own: the intersection is the product, the union
  // p1 + p2 - p1 p2.
  standardNormals("V1", "V2");
  linearEvent("B", "V1", "V2");
  const int i = intersectionEvent("I", {"A", "B"});
  const int u = unionEvent("U", {"A", "B"});
  const double p1 = rMinusSProbability();
  const double p2 = simtest::kPhiMinus3;
  ASSERT_EQ(run("I", i, simtest::kIntersection, simtest::kForm), 0) << flatMessages();
  EXPECT_NEAR(std::exp(last().p), p1 * p2, 1e-7 * p1 * p2);
  ASSERT_EQ(run("U", u, simtest::kUnion, simtest::kForm), 0) << flatMessages();
  EXPECT_NEAR(std::exp(last().p), p1 + p2 - p1 * p2, 1e-9);
}

}  // namespace simsupport
}  // namespace
}  // namespace kestra
