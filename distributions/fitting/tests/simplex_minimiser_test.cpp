// The simplex minimiser on functions with known minima: Rosenbrock's valley,
// a quadratic beside a region that answers a penalty, and a budget too small
// to converge.
#include "distributions/fitting/simplex_minimiser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kestra {
namespace {

TEST(SimplexMinimiserTest, FindsTheMinimaOfKnownFunctions) {
  const auto rosenbrock = [](std::span<const double> x) {
    return 100.0 * (x[1] - x[0] * x[0]) * (x[1] - x[0] * x[0]) + (1.0 - x[0]) * (1.0 - x[0]);
  };
  const std::vector<double> start{-1.2, 1.0}, steps{0.5, 0.5};
  const SimplexResult r = minimiseSimplex(rosenbrock, start, steps, 1e-15, 1e-10, 4000);
  ASSERT_TRUE(r.converged);
  EXPECT_NEAR(r.point[0], 1.0, 1e-6);
  EXPECT_NEAR(r.point[1], 1.0, 1e-6);

  // Three variables, minimum at (0.5, -2, 3) close to a refused half space x0 < 0.4.
  const auto guarded = [](std::span<const double> x) {
    if (x[0] < 0.4) return 1e300;
    return (x[0] - 0.5) * (x[0] - 0.5) + 2.0 * (x[1] + 2.0) * (x[1] + 2.0) + (x[2] - 3.0) * (x[2] - 3.0);
  };
  const std::vector<double> start3{2.0, 0.0, 0.0}, steps3{1.0, 1.0, 1.0};
  const SimplexResult g = minimiseSimplex(guarded, start3, steps3, 1e-15, 1e-10, 4000);
  ASSERT_TRUE(g.converged);
  EXPECT_NEAR(g.point[0], 0.5, 1e-6);
  EXPECT_NEAR(g.point[1], -2.0, 1e-6);
  EXPECT_NEAR(g.point[2], 3.0, 1e-6);
}

TEST(SimplexMinimiserTest, ATooSmallBudgetIsNotConvergence) {
  const auto bowl = [](std::span<const double> x) { return x[0] * x[0] + x[1] * x[1]; };
  const std::vector<double> start{5.0, -3.0}, steps{0.1, 0.1};
  const SimplexResult r = minimiseSimplex(bowl, start, steps, 1e-15, 1e-12, 10);
  EXPECT_FALSE(r.converged);
  EXPECT_LT(r.value, 34.0);  // still the best point seen
}

}  // namespace
}  // namespace kestra
