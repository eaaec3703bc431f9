// The last Newton step of a design-point search against closed forms: the
// design point of a linear limit state (u* = -g(0) a / |a|^2) and of a disk of
// failures, |u - c| < R, whose design point is c (1 - R / |c|).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/form/search/design_point_step.hpp"

namespace {

using kestra::designPointResidual;
using kestra::designPointStep;
using kestra::LimitStatePoint;

// g = 3 - u1 - 2 u2: design point (3/5, 6/5).
LimitStatePoint linearAt(double u1, double u2) { return {{u1, u2}, 3.0 - u1 - 2.0 * u2, {-1.0, -2.0}}; }

TEST(DesignPointStep, LinearLimitStateInOneStepFromAnyPoint) {
  for (const auto& [u1, u2] : {std::pair{0.7, 1.1}, std::pair{0.0, 0.0}, std::pair{-2.0, 5.0}}) {
    std::vector<double> next;
    const LimitStatePoint before = linearAt(u1 + 0.3, u2 - 0.2);
    ASSERT_TRUE(designPointStep(linearAt(u1, u2), &before, next));
    EXPECT_NEAR(next[0], 0.6, 1e-15);
    EXPECT_NEAR(next[1], 1.2, 1e-15);
    EXPECT_NEAR(designPointResidual(next, linearAt(next[0], next[1]).value, linearAt(0, 0).gradient), 0.0,
                1e-15);
  }
}

// Failure inside the disk of radius 1 about c = (3, 1): g = |u - c|^2 - 1.
LimitStatePoint diskAt(double angle) {
  const double c1 = 3.0, c2 = 1.0;
  const double base = std::atan2(-c2, -c1);
  const double u1 = c1 + std::cos(base + angle), u2 = c2 + std::sin(base + angle);
  return {{u1, u2}, 0.0, {2.0 * (u1 - c1), 2.0 * (u2 - c2)}};
}

TEST(DesignPointStep, CurvedLimitStateErrorShrinksByOrders) {
  const double norm = std::hypot(3.0, 1.0);
  const double star1 = 3.0 * (1.0 - 1.0 / norm), star2 = 1.0 * (1.0 - 1.0 / norm);
  // A point 6e-3 along the circle from the design point, after a step from
  // 2e-2: the curvature is read from the change of the gradient. Newton's
  // step leaves an error of the order of the square of the one it starts
  // from (1.8e-5 here, for a disk whose radius is a third of the distance).
  const LimitStatePoint at = diskAt(6e-3);
  const LimitStatePoint before = diskAt(2e-2);
  std::vector<double> next;
  ASSERT_TRUE(designPointStep(at, &before, next));
  const double error = std::hypot(next[0] - star1, next[1] - star2);
  EXPECT_LT(error, 2e-5);
  // Without the curvature the step is the nearest point of the tangent,
  // which the disk's curvature (beta kappa = 2.16) carries further away.
  ASSERT_TRUE(designPointStep(at, nullptr, next));
  EXPECT_GT(std::hypot(next[0] - star1, next[1] - star2), 6e-3);
}

TEST(DesignPointStep, NoStepWithoutAGradient) {
  std::vector<double> next;
  EXPECT_FALSE(designPointStep({{1.0, 1.0}, 0.5, {0.0, 0.0}}, nullptr, next));
  EXPECT_TRUE(
      std::isinf(designPointResidual(std::vector<double>{1.0, 1.0}, 0.5, std::vector<double>{0.0, 0.0})));
}

}  // namespace
