// Least-squares Lagrange multipliers of an active set, u + A·lambda = 0,
// against the normal equations lambda = -(A'A)^-1 A'u solved by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "work_areas/numeric_limits.hpp"
#include "analysis/system/sensitivity/cut_set_sensitivity.hpp"
#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {
namespace lagtest {

// GoogleTest builds a new fixture for each test, so capture_ exists before SetUp runs and no text
// carries over from one test to the next.
class LagrangeMultipliersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 0, mstaru = 0;
    ALERTS(0, nstars, mstaru);
    MCHINI();
    WkResetUse();
  }
  // Matches a substring of everything captured so far, so a case that follows another in the same
  // test must clear the capture first.
  bool said(const std::string& text) const { return capture_.text().find(text) != std::string::npos; }
  testsupport::MessageCapture capture_;
};

TEST_F(LagrangeMultipliersTest, LagrangeMultipliersOneConstraintClosedForm) {
  const std::vector<double> a = {3.0, -4.0};
  const std::vector<double> u = {-0.6, 1.1};
  std::vector<double> lambda(1, 9.0);
  int status = -1;
  XFSLAG(2, a, u, 1, lambda, status);
  ASSERT_EQ(status, 0);
  // With one constraint A'A is the scalar |a|^2 = 25 and a'u = -1.8 - 4.4 = -6.2, so lambda =
  // 0.248.
  EXPECT_NEAR(lambda[0], -(3.0 * -0.6 - 4.0 * 1.1) / 25.0, 1e-15);
}

// a1 = (1, 0, 0), a2 = (1, 1, 0): A'A = [[1, 1], [1, 2]], inverse [[2, -1],
// [-1, 1]]. With u = -(2·a1 + 0.5·a2) + 0.7·e3 the part along e3 lies outside
// the span and drops out: lambda = (2, 0.5).
TEST_F(LagrangeMultipliersTest, LagrangeMultipliersTwoConstraintsLeastSquares) {
  // Constraints are stored one after another, NU entries each: a1 is the first three values, a2
  // the last three.
  const std::vector<double> a = {1.0, 0.0, 0.0, 1.0, 1.0, 0.0};
  const std::vector<double> u = {-2.5, -0.5, 0.7};
  std::vector<double> lambda(2, 9.0);
  int status = -1;
  int mark = 0;
  // Compared again after the solve: XFSLAG must leave the value GTFRRV returns as it found it.
  const int before = GTFRRV(mark);
  XFSLAG(3, a, u, 2, lambda, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(lambda[0], 2.0, 1e-14);
  EXPECT_NEAR(lambda[1], 0.5, 1e-14);
  EXPECT_EQ(GTFRRV(mark), before);
}

TEST_F(LagrangeMultipliersTest, LagrangeMultipliersRefusedSets) {
  struct Case {
    int nu;
    int m;
    std::vector<double> a;
    const char* message;
  };
  // In turn: an empty set, two constraints in one coordinate, and a2 = 2·a1, where A'A = [[2, 4],
  // [4, 8]] has determinant 0.
  const Case cases[] = {
      {2, 0, {0.0, 0.0}, "No active components"},
      {1, 2, {1.0, 2.0}, "Number of active components > U-space dimension."},
      {2, 2, {1.0, 1.0, 2.0, 2.0}, "No unique solution to Lagrange multipliers"},
  };
  for (const Case& c : cases) {
    // Without this, a message from an earlier case could satisfy the check below.
    capture_.clear();
    std::vector<double> lambda(2, 9.0);
    const std::vector<double> u = {0.5, 0.5};
    int status = -1;
    XFSLAG(c.nu, c.a, u, c.m, lambda, status);
    EXPECT_EQ(status, 1) << c.message;
    EXPECT_TRUE(said(c.message)) << capture_.text();
    // A refused set must overwrite the initial 9.0 with zero; with M = 0 no multiplier belongs to
    // the set, so none is checked.
    if (c.m > 0) {
      EXPECT_EQ(lambda[0], 0.0);
    }
  }
}

TEST_F(LagrangeMultipliersTest, LagrangeMultipliersTriangularSolve) {
  // C the identity: R = A's upper triangle, b = u.
  const std::vector<double> c = {1.0, 0.0, 0.0, 1.0};
  // Read by columns, R = [[2, 1], [0, 4]]; back substitution takes x2 = 8/4 = 2 first, then x1 =
  // (3 - 2)/2 = 0.5.
  const std::vector<double> a = {2.0, 0.0, 1.0, 4.0};
  const std::vector<double> u = {3.0, 8.0};
  std::vector<double> x(2, 0.0);
  int status = -1;
  XFSGAK(2, a, 2, c, u, x, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(x[1], 2.0, 1e-15);
  EXPECT_NEAR(x[0], (3.0 - 1.0 * 2.0) / 2.0, 1e-15);
}

}  // namespace lagtest
}  // namespace
}  // namespace kestra
