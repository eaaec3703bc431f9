// Tests of erf and erfc against Boost.Math, and of the underflow report.
#include "numerics/special_functions/error_functions.hpp"

#include <gtest/gtest.h>

#include <boost/math/special_functions/erf.hpp>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "numerics/machine_constants.hpp"
#include "numerics/tests/special_test_support.hpp"

namespace kestra {
namespace {

using testing_support::grid;
using testing_support::relativeError;
using testing_support::SpecialFunctionTest;

// Compares DERFC and SVERFD with Boost over grids and hand-picked points, then pins exact values,
// the underflow report and NaN handling. The sweeps end by requiring that no error is pending, so
// a correct value with a stray report still fails. Only the underflow test changes the recovery
// mode.
class ErrorFunctionTest : public SpecialFunctionTest {};

TEST_F(ErrorFunctionTest, ErfcMatchesBoost) {
  std::vector<double> xs = grid(-6.5, 2.0, 170);
  for (double x : {1e-9, -1e-9, 1e-20, 0.999, 1.0, 1.001, 1.999, 2.0, 2.001}) xs.push_back(x);
  for (double x : xs) {
    EXPECT_LT(relativeError(DERFC(x), boost::math::erfc(x)), 1e-15) << "x = " << x;
  }
  // In the far tail exp(-x^2) of a rounded x^2 costs about 2 x^2 units.
  for (double x : grid(2.0, 26.5, 245)) {
    // The bound grows with x: about 2.3e-15 at x = 2 and 3.5e-13 at x = 26.5.
    EXPECT_LT(relativeError(DERFC(x), boost::math::erfc(x)), 2.5e-16 * (1.0 + 2.0 * x * x)) << "x = " << x;
  }
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(ErrorFunctionTest, ErfcSpecialValues) {
  EXPECT_EQ(DERFC(0.0), 1.0);
  // erfc(7) is about 4e-23, far below the spacing of doubles near 2, so the result must be exactly
  // 2.
  EXPECT_EQ(DERFC(-7.0), 2.0);
  EXPECT_NEAR(DERFC(-1.5), 2.0 - DERFC(1.5), 4e-16);
  EXPECT_EQ(DERFC(1e-10), 1.0 - 2.0 * 1e-10 / std::sqrt(std::numbers::pi));
}

TEST_F(ErrorFunctionTest, ErfcUnderflowReturnsTheSmallestDoubleInRecovery) {
  recoveryOn();
  EXPECT_EQ(DERFC(27.0), SVMACHD(1));
  EXPECT_EQ(pendingError(), 1);
  EXPECT_TRUE(written().empty());
  // Mode 2 turns recovery off again, so the call that returned a value above now has to stop.
  SVERRSAV(2, 2, true);
  EXPECT_STOPS_WITH(DERFC(27.0), 1, "DERFC   X SO BIG ERFC UNDERFLOWS");
}

TEST_F(ErrorFunctionTest, ErfMatchesBoost) {
  std::vector<double> xs = grid(-6.5, 6.5, 260);
  for (double x : {1e-9, -1e-9, 1e-300, 1.0, 1.0000001, 5.9, 6.1, 40.0, -40.0}) xs.push_back(x);
  for (double x : xs) {
    // A relative error means nothing against a reference of 0; zero is checked exactly below.
    if (x == 0.0) continue;
    EXPECT_LT(relativeError(SVERFD(x), boost::math::erf(x)), 4e-16) << "x = " << x;
  }
  EXPECT_EQ(SVERFD(0.0), 0.0);
  EXPECT_EQ(SVERFD(7.0), 1.0);
  EXPECT_EQ(SVERFD(-7.0), -1.0);
  EXPECT_EQ(SVERFD(1.5), 1.0 - std::erfc(1.5));
  EXPECT_EQ(SVERFD(-1.5), -(1.0 - std::erfc(1.5)));
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(ErrorFunctionTest, NotANumberGivesNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(SVERFD(nan)));
  EXPECT_TRUE(std::isnan(DERFC(nan)));
  EXPECT_EQ(pendingError(), 0);
}

}  // namespace
}  // namespace kestra
