// Tests of the special functions with status codes: values against Boost.Math
// and mpmath, and every status code.
#include "numerics/special_functions/status_functions.hpp"

#include <gtest/gtest.h>

#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/digamma.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "numerics/special_functions/incomplete_beta.hpp"
#include "numerics/tests/special_functions/special_values_mpmath.inc"
#include "numerics/tests/special_test_support.hpp"

namespace kestra {
namespace {

using testing_support::relativeError;
using testing_support::SpecialFunctionTest;

class StatusFunctionTest : public SpecialFunctionTest {};

struct Expect {
  double x;
  int status;
  double value;  // checked exactly
};

TEST_F(StatusFunctionTest, GammaValues) {
  for (double x : {-9.7, -2.5, -0.5, 1e-7, 0.5, 3.3, 9.99, 10.5, 57.3, 170.9, -20.5, -100.3}) {
    int status = -1;
    const double v = SVGAMMST(x, status);
    EXPECT_EQ(status, 0) << x;
    const double distance = std::fabs(x - std::round(x));
    const double tol =
        1e-14 + 4e-16 * (std::fabs(boost::math::lgamma(x)) + (x < -10.0 ? -x / distance : 0.0));
    EXPECT_LT(relativeError(v, boost::math::tgamma(x)), tol) << x;
  }
  int status = -1;
  EXPECT_NEAR(SVGAMMST(5.0, status), 24.0, 24.0 * 1e-15);
  EXPECT_EQ(status, 0);
}

TEST_F(StatusFunctionTest, GammaStatusCodes) {
  const Expect cases[] = {
      {0.0, 2, 0.0},           {-4.0, 2, 0.0},   {-1.0, 2, 0.0},
      {172.0, 1, 0.0},         {-200.5, 0, 0.0},  // below XMIN: underflow, no error
      {-20.0 + 1e-10, 2, 0.0},                    // |x| > 10 next to a pole: half the digits lost
  };
  for (const Expect& c : cases) {
    int status = -1;
    EXPECT_EQ(SVGAMMST(c.x, status), c.value) << c.x;
    EXPECT_EQ(status, c.status) << c.x;
  }
  // -10 <= x < -0.5 next to a pole: status 4 and the value anyway.
  int status = -1;
  const double x = -3.0 + 1e-10;
  EXPECT_LT(relativeError(SVGAMMST(x, status), boost::math::tgamma(x)), 1e-5);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(pendingError(), 0);
  EXPECT_TRUE(written().empty());
}

TEST_F(StatusFunctionTest, StirlingCorrection) {
  for (const auto& ref : mpmath_fixture::kStirling) {
    int status = -1;
    EXPECT_LT(relativeError(SVLGMCST(ref.x, status), ref.value), 1e-15) << ref.x;
    EXPECT_EQ(status, 0);
  }
  int status = -1;
  EXPECT_EQ(SVLGMCST(9.0, status), 0.0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(SVLGMCST(1e307, status), 0.0);
  EXPECT_EQ(status, 0);
}

TEST_F(StatusFunctionTest, LogGamma) {
  for (double x : {-9.7, -2.5, 0.5, 3.3, 12.5, 100.0, 1e10, 1e300, -10.5, -55.3}) {
    int status = -1;
    const double v = SVLGAMST(x, status);
    EXPECT_EQ(status, 0) << x;
    EXPECT_NEAR(v, boost::math::lgamma(x), 2e-14 * std::max(1.0, std::fabs(v))) << x;
  }
  int status = -1;
  EXPECT_NEAR(SVLGAMST(100.0, status), 359.13420536957539878, 359.13 * 1e-15);
  EXPECT_EQ(SVLGAMST(-3.0, status), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(status, 2);
  EXPECT_EQ(SVLGAMST(3e305, status), 0.0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(SVLGAMST(-20.0 + 1e-10, status), 0.0);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(StatusFunctionTest, Digamma) {
  for (double x : {-9.7, -2.3, 0.5, 1.0, 3.3, 9.5, 10.5, 1e3, 1e9, -10.5, -55.3}) {
    int status = -1;
    const double v = SVPSIST(x, status);
    EXPECT_EQ(status, 0) << x;
    EXPECT_LT(relativeError(v, boost::math::digamma(x)), 1e-15 * (20.0 + std::fabs(x))) << x;
  }
  const Expect cases[] = {{-2.0, 2, 0.0}, {0.0, 2, 0.0}, {-7.0, 2, 0.0}, {-4.0 + 1e-10, 3, 0.0}};
  for (const Expect& c : cases) {
    int status = -1;
    EXPECT_EQ(SVPSIST(c.x, status), c.value) << c.x;
    EXPECT_EQ(status, c.status) << c.x;
  }
  int status = -1;
  EXPECT_NEAR(SVPSIST(1.0, status), -0.5772156649015329, 1e-16);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(StatusFunctionTest, ErrorFunctions) {
  for (double x : {-6.5, -3.0, -1.2, -0.5, 1e-9, 0.3, 1.0, 1.7, 2.0, 2.5, 5.0, 6.5}) {
    int status = -1;
    EXPECT_LT(relativeError(SVERFST(x, status), boost::math::erf(x)), 4e-16) << x;
    EXPECT_EQ(status, 0);
    EXPECT_LT(relativeError(SVERFCST(x, status), boost::math::erfc(x)), 2.5e-16 * (1.0 + 2.0 * x * x)) << x;
    EXPECT_EQ(status, 0);
  }
  const double small = 2.0 * 1e-10 / std::sqrt(std::numbers::pi);
  const Expect erfCases[] = {{0.0, 0, 0.0}, {1e-10, 0, small}, {-7.0, 0, -1.0}, {7.0, 0, 1.0}};
  for (const Expect& c : erfCases) {
    int status = -1;
    EXPECT_DOUBLE_EQ(SVERFST(c.x, status), c.value) << c.x;
    EXPECT_EQ(status, c.status);
  }
  const Expect erfcCases[] = {{30.0, 0, 0.0}, {-7.0, 0, 2.0}, {1e-10, 0, 1.0 - small}, {0.0, 0, 1.0}};
  for (const Expect& c : erfcCases) {
    int status = -1;
    EXPECT_DOUBLE_EQ(SVERFCST(c.x, status), c.value) << c.x;
    EXPECT_EQ(status, c.status);
  }
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(StatusFunctionTest, LogIncompleteBetaMatchesMpmath) {
  for (const auto& ref : mpmath_fixture::kLogIbeta) {
    int status = -1;
    const double v = SVIBETAQ(ref.x, ref.p, ref.q, status);
    EXPECT_EQ(status, 0);
    // A logarithm of a value next to 1 comes from the other tail: its
    // absolute error is what counts there.
    EXPECT_NEAR(v, ref.value, 1e-13 * std::fabs(ref.value) + 1e-15)
        << "x = " << ref.x << ", p = " << ref.p << ", q = " << ref.q;
    EXPECT_LE(v, 0.0);
  }
}

TEST_F(StatusFunctionTest, LogIncompleteBetaFlags) {
  struct Case {
    double x, p, q;
    double value;
    int status;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0.0, 2.0, 3.0, 1.0, 0},  // probability 0
      {1.0, 2.0, 3.0, 0.0, 0},  // probability 1 (the swapped tail, y = 0)
      {1.5, 2.0, 3.0, 1.0, 1},  // outside the domain
      {-0.1, 2.0, 3.0, 1.0, 1}, {0.5, 0.0, 1.0, 1.0, 1}, {0.5, 1.0, -1.0, 1.0, 1},
      {nan, 1.0, 1.0, 1.0, 1},  {0.5, nan, 1.0, 1.0, 1},
  };
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_EQ(SVIBETAQ(c.x, c.p, c.q, status), c.value) << c.x << " " << c.p << " " << c.q;
    EXPECT_EQ(status, c.status) << c.x << " " << c.p << " " << c.q;
    EXPECT_EQ(SVIBETAQ(c.x, c.p, c.q), c.value);  // the form without a status
  }
  for (double x : {0.1, 0.5, 0.77}) {
    EXPECT_NEAR(SVIBETAQ(x, 1.0, 1.0), std::log(x), 1e-15) << x;
  }
  EXPECT_NEAR(SVIBETAQ(0.5, 1.0, 1.0), std::log(0.5), 1e-16);
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(StatusFunctionTest, LogIncompleteBetaSmallSwappedTailThatRoundsToOne) {
  // x = 1 - 2^-53 with q = 1e-20: the tail I_y(q, p), y = 2^-53, rounds to 1,
  // and I_x(p, q) itself (about e^-42.4) is computed directly; nothing is
  // reported and the program does not stop.
  const double x = std::nextafter(1.0, 0.0);
  const double ref = -42.410881595230107;  // mpmath, special_cases_mpmath.inc
  EXPECT_LT(std::fabs(DBETAI(x, 0.5, 1e-20) / std::exp(ref) - 1.0), 1e-13);
  int status = -1;
  EXPECT_NEAR(SVIBETAQ(x, 0.5, 1e-20, status), ref, 1e-13 * 42.4);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pendingError(), 0);
  EXPECT_TRUE(written().empty());
}

TEST_F(StatusFunctionTest, LogIncompleteBetaNeverStops) {
  // With recovery off (the mode at load) a status function must not stop
  // through a routine it calls: this tail once took ln(1 - s) with s next to 1.
  const double ref = -19.284687818688269;  // mpmath, special_cases_mpmath.inc
  EXPECT_NEAR(SVIBETAQ(0.28, 200.0, 300.0), ref, 1e-13 * 19.3);
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(StatusFunctionTest, LogIncompleteBetaJustBelowOne) {
  // x just below 1 with a small swapped tail: a value just below 0, never
  // positive.
  for (double eps : {1e-3, 1e-6, 1e-9, 1e-12}) {
    const double x = 1.0 - eps;
    const double v = SVIBETAQ(x, 2.0, 3.0);
    EXPECT_LT(v, 0.0) << x;
    const double tail = boost::math::ibetac(2.0, 3.0, x);
    EXPECT_NEAR(v, std::log1p(-tail), 1e-14 * std::fabs(std::log1p(-tail))) << x;
  }
}

}  // namespace
}  // namespace kestra
