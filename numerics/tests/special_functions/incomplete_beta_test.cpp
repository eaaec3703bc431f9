// Tests of the regularised incomplete beta function against Boost.Math.
#include "numerics/special_functions/incomplete_beta.hpp"

#include <gtest/gtest.h>

#include <boost/math/special_functions/beta.hpp>
#include <cmath>
#include <limits>
#include <vector>

#include "numerics/special_functions/status_functions.hpp"
#include "numerics/tests/special_cases_mpmath.inc"
#include "numerics/tests/special_test_support.hpp"

namespace kestra {
namespace {

using testing_support::relativeError;
using testing_support::SpecialFunctionTest;

class IncompleteBetaTest : public SpecialFunctionTest {};

TEST_F(IncompleteBetaTest, MatchesBoost) {
  const double xs[] = {1e-12, 1e-3, 0.05, 0.19, 0.2, 0.5, 0.79, 0.8, 0.81, 0.95, 0.999, 1.0 - 1e-9};
  const double ps[] = {0.1, 0.5, 1.0, 2.0, 3.5, 10.0, 75.0};
  for (double x : xs) {
    for (double p : ps) {
      for (double q : ps) {
        const double ref = boost::math::ibeta(p, q, x);
        if (ref < 1e-290) continue;
        const double value = DBETAI(x, p, q);
        // The sum runs over the tail with the smaller argument; the other tail
        // comes as 1 minus it, accurate to a few dozen units of 1 only.
        const bool complemented = !((q <= p && x < 0.8) || x < 0.2);
        const double tol = 2e-13 + (complemented ? 1e-14 / ref : 0.0);
        EXPECT_LT(relativeError(value, ref), tol) << "x = " << x << ", p = " << p << ", q = " << q;
        // Values next to 1 are sums of many terms: their absolute error stays
        // within a few dozen units of 1.
        EXPECT_NEAR(value, ref, 1e-14) << "x = " << x << ", p = " << p << ", q = " << q;
      }
    }
  }
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(IncompleteBetaTest, ClosedForms) {
  EXPECT_NEAR(DBETAI(0.5, 2.0, 2.0), 0.5, 1e-16);
  for (double x : {0.1, 0.37, 0.9}) {
    EXPECT_NEAR(DBETAI(x, 1.0, 1.0), x, 2e-16) << x;
    EXPECT_NEAR(DBETAI(x, 2.0, 1.0), x * x, 2e-16) << x;
    EXPECT_NEAR(DBETAI(x, 1.0, 3.0), 1.0 - std::pow(1.0 - x, 3.0), 4e-16) << x;
  }
  EXPECT_EQ(DBETAI(0.0, 2.0, 3.0), 0.0);
  EXPECT_EQ(DBETAI(1.0, 2.0, 3.0), 1.0);  // the swapped tail with y = 0
  EXPECT_EQ(DBETAI(1.0, 0.5, 7.0), 1.0);
}

TEST_F(IncompleteBetaTest, TailChoiceAtTheBoundary) {
  // With q <= p, x = 0.8 takes the other tail and 0.79 does not: both agree
  // with the reference.
  for (double x : {0.79, 0.8}) {
    EXPECT_LT(relativeError(DBETAI(x, 3.0, 2.0), boost::math::ibeta(3.0, 2.0, x)), 1e-14) << x;
  }
}

TEST_F(IncompleteBetaTest, ArgumentErrorsStop) {
  recoveryOn();
  EXPECT_STOPS_WITH(DBETAI(1.5, 1.0, 1.0), 1, "DBETAI  X IS NOT IN THE RANGE (0,1)");
  EXPECT_STOPS_WITH(DBETAI(-0.1, 1.0, 1.0), 1, "DBETAI  X IS NOT IN THE RANGE (0,1)");
  EXPECT_STOPS_WITH(DBETAI(0.5, 0.0, 1.0), 2, "DBETAI  A AND/OR B IS LE ZERO");
  EXPECT_STOPS_WITH(DBETAI(0.5, 1.0, -2.0), 2, "DBETAI  A AND/OR B IS LE ZERO");
}

TEST_F(IncompleteBetaTest, ArgumentsThatAreNotNumbersStop) {
  // A NaN passes no range test: it is reported like any argument outside its
  // range instead of reaching the sums.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  recoveryOn();
  EXPECT_STOPS_WITH(DBETAI(nan, 2.0, 3.0), 1, "DBETAI  X IS NOT IN THE RANGE (0,1)");
  EXPECT_STOPS_WITH(DBETAI(0.5, nan, 3.0), 2, "DBETAI  A AND/OR B IS LE ZERO");
  EXPECT_STOPS_WITH(DBETAI(0.5, 2.0, nan), 2, "DBETAI  A AND/OR B IS LE ZERO");
}

// Both tails of I_x(p, q), whichever is small, far below the double range,
// and parameters up to 1e300, against mpmath: DBETAI to full relative
// accuracy (0 only where the value underflows), SVIBETAQ as ln I for either
// tail. Every call returns at once and, with recovery off, never stops.
TEST_F(IncompleteBetaTest, SmallTailsAndHugeParametersMatchMpmath) {
  for (const auto& c : mpmath_cases::kBeta) {
    const double ref = std::exp(c.logLower);
    const double value = DBETAI(c.x, c.p, c.q);
    if (ref < 1e-300) {
      EXPECT_LE(value, 1e-300) << c.x << " " << c.p << " " << c.q;
    } else {
      EXPECT_LT(relativeError(value, ref), 1e-13) << c.x << " " << c.p << " " << c.q;
    }
    int status = -1;
    EXPECT_NEAR(SVIBETAQ(c.x, c.p, c.q, status), c.logLower, 1e-13 * std::max(1.0, std::fabs(c.logLower)))
        << c.x << " " << c.p << " " << c.q;
    EXPECT_EQ(status, 0);
    // The other tail, where 1 - x is exact.
    if (c.x >= 0.5) {
      const double y = 1.0 - c.x;
      EXPECT_NEAR(SVIBETAQ(y, c.q, c.p), c.logUpper, 1e-13 * std::max(1.0, std::fabs(c.logUpper)))
          << y << " " << c.q << " " << c.p;
      const double upper = std::exp(c.logUpper);
      if (upper >= 1e-300) {
        EXPECT_LT(relativeError(DBETAI(y, c.q, c.p), upper), 1e-13) << y;
      }
    }
  }
  EXPECT_EQ(pendingError(), 0);
  EXPECT_TRUE(written().empty());
}

TEST_F(IncompleteBetaTest, SymmetricHugeParametersGiveOneHalf) {
  for (double p : {1e5, 1e10, 1e15, 1e100}) {
    EXPECT_NEAR(DBETAI(0.5, p, p), 0.5, 1e-15) << p;
    EXPECT_NEAR(SVIBETAQ(0.5, p, p), -std::log(2.0), 1e-15) << p;
  }
}

}  // namespace
}  // namespace kestra
