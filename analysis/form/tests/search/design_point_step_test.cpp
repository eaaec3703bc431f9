// The last Newton steps of a design-point search against closed forms: the
// design point of a linear limit state (u* = -g(0) a / |a|^2), of a disk of
// failures, |u - c| < R, whose design point is c (1 - R / |c|), and of a
// separable limit state in three variables whose curvature across the
// gradient is two-dimensional; the joint design point of two limit states
// (the closest point of an intersection), linear and curved, against the
// closed form and mpmath.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/form/search/design_point_step.hpp"

namespace {

using kestra::designPointResidual;
using kestra::designPointStep;
using kestra::jointDesignPointResidual;
using kestra::jointDesignPointStep;
using kestra::limitStateCurvature;
using kestra::LimitStatePoint;

// g = 3 - u1 - 2 u2: design point (3/5, 6/5).
LimitStatePoint linearAt(double u1, double u2) { return {{u1, u2}, 3.0 - u1 - 2.0 * u2, {-1.0, -2.0}}; }

TEST(DesignPointStep, LinearLimitStateInOneStepFromAnyPoint) {
  for (const auto& [u1, u2] : {std::pair{0.7, 1.1}, std::pair{0.0, 0.0}, std::pair{-2.0, 5.0}}) {
    std::vector<double> next;
    const std::vector<LimitStatePoint> before{linearAt(u1 + 0.3, u2 - 0.2)};
    ASSERT_TRUE(designPointStep(linearAt(u1, u2), limitStateCurvature(linearAt(u1, u2), before), next));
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
  // 2e-2: the curvature is fitted to the change of the gradient (exact for
  // this quadratic g). Newton's step leaves an error of the order of the
  // square of the one it starts from.
  const LimitStatePoint at = diskAt(6e-3);
  const std::vector<LimitStatePoint> before{diskAt(2e-2)};
  std::vector<double> next;
  ASSERT_TRUE(designPointStep(at, limitStateCurvature(at, before), next));
  EXPECT_LT(std::hypot(next[0] - star1, next[1] - star2), 2e-5);
  // Without the curvature the step is the nearest point of the tangent,
  // which the disk's curvature (beta kappa = 2.16) carries further away.
  ASSERT_TRUE(designPointStep(at, {}, next));
  EXPECT_GT(std::hypot(next[0] - star1, next[1] - star2), 6e-3);
}

// g = 3 e^(1/2) - sum exp(u_i / 4) (a sum of lognormals in the
// standard-normal space): its Hessian is diag(-exp(u_i / 4) / 16), so two
// steps of the search that are not parallel decide the whole curvature across
// the gradient. By symmetry the design point is u_i = 2 each.
LimitStatePoint sumAt(const std::vector<double>& u) {
  LimitStatePoint p{u, 3.0 * std::exp(0.5), {}};
  for (double x : u) {
    p.value -= std::exp(x / 4.0);
    p.gradient.push_back(-std::exp(x / 4.0) / 4.0);
  }
  return p;
}

TEST(DesignPointStep, CurvatureAcrossTheGradientFromTwoSteps) {
  const double star = 2.0;
  const LimitStatePoint at = sumAt({star + 4e-3, star - 1e-3, star - 3e-3});
  const std::vector<LimitStatePoint> before{sumAt({star + 2e-2, star - 1e-2, star - 1e-2}),
                                            sumAt({star + 1e-2, star + 5e-3, star - 1.5e-2})};
  const std::vector<double> h = limitStateCurvature(at, before);
  std::vector<double> next;
  ASSERT_TRUE(designPointStep(at, h, next));
  double error = 0.0;
  for (double x : next) error = std::max(error, std::fabs(x - star));
  EXPECT_LT(error, 1e-5);
  // Without the curvature (the nearest point of the tangent) the error stays
  // of the order of the one the step starts from.
  ASSERT_TRUE(designPointStep(at, {}, next));
  double tangent = 0.0;
  for (double x : next) tangent = std::max(tangent, std::fabs(x - star));
  EXPECT_GT(tangent, 1e-3);
  // The fitted Hessian is the diagonal one, to the change of the curvature
  // over the steps.
  ASSERT_EQ(h.size(), 9U);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(h[i + 3 * j], i == j ? -std::exp(at.u[i] / 4.0) / 16.0 : 0.0, 2e-4) << i << " " << j;
}

// Beyond 20 variables only the diagonal is fitted, each entry from the
// steps' components along its own axis, and given as its 25 entries (no
// 25 x 25 matrix).
TEST(DesignPointStep, OnlyTheDiagonalBeyondTwentyVariables) {
  std::vector<double> u(25), v(25);
  for (std::size_t i = 0; i < u.size(); ++i) {
    u[i] = 0.1 * static_cast<double>(i % 5);
    v[i] = u[i] + 1e-3 * (1.0 + static_cast<double>(i % 3));
  }
  const std::vector<double> h = limitStateCurvature(sumAt(u), std::vector<LimitStatePoint>{sumAt(v)});
  ASSERT_EQ(h.size(), 25U);
  for (std::size_t i = 0; i < u.size(); ++i) EXPECT_NEAR(h[i], -std::exp(u[i] / 4.0) / 16.0, 1e-4) << i;
}

// The step with a diagonal curvature, on the sum of 25 lognormals
// 3 e^(1/2) - sum exp(u_i / 4): by symmetry the design point has every
// u_i = c with 25 exp(c / 4) = 3 e^(1/2). From a point off it in every
// coordinate the step with the fitted diagonal lands far closer than the
// nearest point of the tangent does.
TEST(DesignPointStep, DiagonalCurvatureStepBeyondTwentyVariables) {
  const double star = 4.0 * std::log(3.0 * std::exp(0.5) / 25.0);
  std::vector<double> at(25), b1(25), b2(25);
  for (std::size_t i = 0; i < at.size(); ++i) {
    const double k = static_cast<double>(i % 7) - 3.0;
    at[i] = star + 1e-3 * k;
    b1[i] = star + 2e-2 * (1.0 + 0.1 * k);
    b2[i] = star - 1.5e-2 * (1.0 - 0.2 * k);
  }
  const LimitStatePoint point = sumAt(at);
  const std::vector<double> h =
      limitStateCurvature(point, std::vector<LimitStatePoint>{sumAt(b1), sumAt(b2)});
  ASSERT_EQ(h.size(), 25U);
  std::vector<double> next;
  ASSERT_TRUE(designPointStep(point, h, next));
  double error = 0.0;
  for (double x : next) error = std::max(error, std::fabs(x - star));
  ASSERT_TRUE(designPointStep(point, {}, next));
  double tangent = 0.0;
  for (double x : next) tangent = std::max(tangent, std::fabs(x - star));
  EXPECT_LT(error, 1e-5);
  EXPECT_GT(tangent, 10.0 * error);
}

TEST(DesignPointStep, NoStepWithoutAGradientNoCurvatureWithoutAStep) {
  std::vector<double> next;
  EXPECT_FALSE(designPointStep({{1.0, 1.0}, 0.5, {0.0, 0.0}}, {}, next));
  EXPECT_TRUE(
      std::isinf(designPointResidual(std::vector<double>{1.0, 1.0}, 0.5, std::vector<double>{0.0, 0.0})));
  const LimitStatePoint at = linearAt(0.5, 0.5);
  EXPECT_TRUE(limitStateCurvature(at, std::vector<LimitStatePoint>{at}).empty());
  EXPECT_TRUE(limitStateCurvature(at, {}).empty());
}

// The closest point of the intersection of g1 = 3 - u1 <= 0 and g2 = 3.5 -
// (0.9 u1 + 0.43588989435407 u2) <= 0 with both on their limit states, in
// three variables: u1 = 3, u2 = (3.5 - 2.7) / 0.43588989435407, u3 = 0.
struct Pair {
  std::vector<double> values;
  std::vector<std::vector<double>> gradients;
};
constexpr double kB = 0.43588989435407;
Pair linearPairAt(const std::vector<double>& u) {
  return {{3.0 - u[0], 3.5 - (0.9 * u[0] + kB * u[1])}, {{-1.0, 0.0, 0.0}, {-0.9, -kB, 0.0}}};
}

TEST(JointDesignPointStep, TwoLinearLimitStatesInOneStepFromAnyPoint) {
  const double u2 = 0.8 / kB;
  for (const std::vector<double>& u : {std::vector<double>{2.9, 1.9, 0.2}, std::vector<double>{0.0, 0.0, 0.0},
                                       std::vector<double>{-1.0, 4.0, -3.0}}) {
    const Pair p = linearPairAt(u);
    std::vector<double> next;
    ASSERT_TRUE(jointDesignPointStep(u, p.values, p.gradients, {}, next));
    EXPECT_NEAR(next[0], 3.0, 1e-14);
    EXPECT_NEAR(next[1], u2, 1e-14);
    EXPECT_NEAR(next[2], 0.0, 1e-14);
    const Pair at = linearPairAt(next);
    EXPECT_NEAR(jointDesignPointResidual(next, at.values, at.gradients), 0.0, 1e-14);
  }
}

// g1 = 2.5 - u1 - 0.1 u2^2, g2 = 2 - u2 + 0.2 u3, both active at the joint
// design point (mpmath, 30 digits, the stationary point of |u|^2 along the
// intersection of the limit states).
constexpr double kStar[3] = {2.11782699887419769, 1.95492455385317187, -0.225377230734140660};
Pair curvedPairAt(const std::vector<double>& u) {
  return {{2.5 - u[0] - 0.1 * u[1] * u[1], 2.0 - u[1] + 0.2 * u[2]},
          {{-1.0, -0.2 * u[1], 0.0}, {0.0, -1.0, 0.2}}};
}

TEST(JointDesignPointStep, CurvedIntersectionConvergesQuadratically) {
  // A point 3e-4 off on the limit states, as a search stopping on the change
  // of the distance leaves it: only the part along the intersection is off.
  std::vector<double> u{0.0, 0.0, kStar[2] + 3e-4};
  u[1] = 2.0 + 0.2 * u[2];
  u[0] = 2.5 - 0.1 * u[1] * u[1];
  // The exact Hessians: g1's -0.2 in (2, 2), g2 linear.
  std::vector<double> h1(9, 0.0);
  h1[1 + 3 * 1] = -0.2;
  const std::vector<std::vector<double>> curvatures{h1, {}};
  double error = 3e-4;
  double firstError = 0.0;
  for (int step = 0; step < 2; ++step) {
    const Pair p = curvedPairAt(u);
    std::vector<double> next;
    ASSERT_TRUE(jointDesignPointStep(u, p.values, p.gradients, curvatures, next));
    double e = 0.0;
    for (int i = 0; i < 3; ++i) e = std::max(e, std::fabs(next[i] - kStar[i]));
    // Newton's error: of the order of the square of the one it starts from.
    EXPECT_LT(e, std::max(10.0 * error * error, 1e-15)) << step;
    error = e;
    if (step == 0) firstError = e;
    u = next;
  }
  // Without the curvature the step is the nearest point of the tangents'
  // intersection, which the curvature of g1 keeps off by a fixed fraction of
  // the error it starts from, orders above Newton's.
  std::vector<double> v{0.0, 0.0, kStar[2] + 3e-4};
  v[1] = 2.0 + 0.2 * v[2];
  v[0] = 2.5 - 0.1 * v[1] * v[1];
  const Pair p = curvedPairAt(v);
  std::vector<double> next;
  ASSERT_TRUE(jointDesignPointStep(v, p.values, p.gradients, {}, next));
  EXPECT_GT(std::fabs(next[2] - kStar[2]), 1e-6);
  EXPECT_GT(std::fabs(next[2] - kStar[2]), 100.0 * firstError);
}

// One constraint: the step is designPointStep's.
TEST(JointDesignPointStep, OneConstraintIsTheSingleStep) {
  const LimitStatePoint at = sumAt({2.004, 1.999, 1.997});
  const std::vector<LimitStatePoint> before{sumAt({2.02, 1.99, 1.99}), sumAt({2.01, 2.005, 1.985})};
  const std::vector<double> h = limitStateCurvature(at, before);
  std::vector<double> single, joint;
  ASSERT_TRUE(designPointStep(at, h, single));
  ASSERT_TRUE(jointDesignPointStep(at.u, std::vector<double>{at.value},
                                   std::vector<std::vector<double>>{at.gradient},
                                   std::vector<std::vector<double>>{h}, joint));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(joint[i], single[i], 1e-13) << i;
  EXPECT_NEAR(jointDesignPointResidual(at.u, std::vector<double>{at.value},
                                       std::vector<std::vector<double>>{at.gradient}),
              designPointResidual(at.u, at.value, at.gradient), 1e-14);
}

// Parallel gradients (two limit states that are the same plane, or one the
// other's reverse) have no unique intersection: no step, infinite residual.
TEST(JointDesignPointStep, NoStepForDependentGradientsOrTooManyConstraints) {
  const std::vector<double> u{1.0, 2.0};
  std::vector<double> next;
  const std::vector<std::vector<double>> parallel{{1.0, 1.0}, {-2.0, -2.0}};
  EXPECT_FALSE(jointDesignPointStep(u, std::vector<double>{0.1, 0.2}, parallel, {}, next));
  EXPECT_TRUE(std::isinf(jointDesignPointResidual(u, std::vector<double>{0.1, 0.2}, parallel)));
  const std::vector<std::vector<double>> three{{1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}};
  EXPECT_FALSE(jointDesignPointStep(u, std::vector<double>{0.1, 0.2, 0.3}, three, {}, next));
}

}  // namespace
