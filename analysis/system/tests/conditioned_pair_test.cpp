// A pair of linear events whose unit normals are all but orthogonal, run
// through the dispatcher as an intersection and as a union: the successive
// conditioning's pass then searches a conditioned event that is nearly linear
// from the nearest point of its tangent plane at the origin, which is already
// the design point to within 1e-8. Small negative correlations put that start
// a hair outside the constraint, where the optimiser used to fail with an
// uphill search direction and the analysis was aborted. The probabilities are
// checked against the bivariate normal distribution by Plackett's integral.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/system/tests/bivariate_normal_reference.hpp"
#include "testsupport/analysis/system_run_support.hpp"

namespace kestra {
namespace {
namespace conditionedpair {

struct PairCase {
  double beta1;
  double beta2;
  double rho;
};

// Each of these aborted before the optimiser's run from the start moved off
// the tangent point (correlations -0.015 to -0.005; +0.0095 and -0.05 passed).
constexpr PairCase kCases[] = {
    {3.5373, 3.4562, -0.0095}, {3.5373, 3.0, -0.01},  {2.0, 1.5, -0.005},
    {4.5, 3.4562, -0.005},     {2.0, 3.4562, -0.015}, {3.5373, 3.4562, 0.0095},
};

class MultinormalConditionedPair : public systemruntest::SystemRunTest {
 protected:
  // Events A: beta1 - x < 0 and B: beta2 - (rho x + sqrt(1 - rho^2) y) < 0 in
  // independent standard normals x, y; returns the correlation the model
  // really has (the coefficients are written with 12 decimals).
  double makePair(int n, const PairCase& c) {
    char rho[40];
    char rest[40];
    std::snprintf(rho, sizeof rho, "%.12f", c.rho);
    std::snprintf(rest, sizeof rest, "%.12f", std::sqrt(1.0 - c.rho * c.rho));
    char a[80];
    char b[120];
    std::snprintf(a, sizeof a, "%.6f-x", c.beta1);
    std::snprintf(b, sizeof b, "%.6f-(%s*x+%s*y)", c.beta2, rho, rest);
    singleEvent("A" + std::to_string(n), a, {"x", "y"}, {"X", "Y"});
    singleEvent("B" + std::to_string(n), b, {"x", "y"}, {"X", "Y"});
    return std::atof(rho) / std::hypot(std::atof(rho), std::atof(rest));
  }
};

TEST_F(MultinormalConditionedPair, NearlyOrthogonalPairsAgainstTheBivariateNormal) {
  makeDistribution("X", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("Y", "Normal", "Mean-StD", {0.0, 1.0});
  DACHIC("FOSO BOUNDS", 1);
  int n = 0;
  for (const PairCase& c : kCases) {
    ++n;
    const double rho = makePair(n, c);
    const std::string a = "A" + std::to_string(n);
    const std::string b = "B" + std::to_string(n);
    const double both = bvnref::Phi2(-c.beta1, -c.beta2, rho);
    const double either = bvnref::Phi(-c.beta1) + bvnref::Phi(-c.beta2) - both;
    SCOPED_TRACE(testing::Message() << "beta " << c.beta1 << ", " << c.beta2 << ", rho " << rho);

    const std::string i = "I" + std::to_string(n);
    ASSERT_EQ(run(i, compoundEvent("INTERSECTION", i, {a, b}), 3), 0) << flatMessages();
    EXPECT_FALSE(said("Uphill search direction")) << flatMessages();
    // Successive conditioning with the second-order pass: within 1e-3 for
    // correlations this small (about 2 % times |rho| further out).
    EXPECT_NEAR(std::exp(seen_.first) / both, 1.0, 1e-3);

    const std::string u = "U" + std::to_string(n);
    ASSERT_EQ(run(u, compoundEvent("UNION", u, {a, b}), 2), 0) << flatMessages();
    EXPECT_FALSE(said("Uphill search direction")) << flatMessages();
    EXPECT_NEAR(std::exp(seen_.first) / either, 1.0, 1e-5);
  }
}

}  // namespace conditionedpair
}  // namespace
}  // namespace kestra
