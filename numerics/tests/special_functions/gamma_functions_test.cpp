// Tests of the gamma, log-gamma and beta functions against Boost.Math and
// closed forms, and of their error reports.
#include "numerics/special_functions/gamma_functions.hpp"

#include <gtest/gtest.h>

#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/special_functions/log1p.hpp>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "numerics/machine_constants.hpp"
#include "numerics/tests/special_cases_mpmath.inc"
#include "numerics/tests/special_functions/special_values_mpmath.inc"
#include "numerics/tests/special_test_support.hpp"

namespace kestra {
namespace {

using testing_support::grid;
using testing_support::relativeError;
using testing_support::SpecialFunctionTest;

class GammaTest : public SpecialFunctionTest {};

bool nearInteger(double x, double d) { return std::fabs(x - std::round(x)) < d; }

TEST_F(GammaTest, GammaMatchesBoostAwayFromPoles) {
  for (double x : grid(-9.95, 9.95, 397)) {
    if (nearInteger(x, 1e-3) && x <= 0.0) continue;
    EXPECT_LT(relativeError(DGAMMA(x), boost::math::tgamma(x)), 1e-14) << "x = " << x;
  }
  // Beyond |x| = 10 the value is exp of a large argument (and, for x < 0, a
  // sine of one): their rounding costs about |ln Gamma(x)| units, and for x < 0
  // |x| units over the distance to the nearest pole.
  std::vector<double> xs = grid(10.05, 171.5, 160);
  for (double x : grid(-170.3, -10.05, 160)) xs.push_back(x);
  for (double x : xs) {
    if (nearInteger(x, 1e-3) && x <= 0.0) continue;
    const double distance = std::fabs(x - std::round(x));
    const double tol =
        4e-16 * (std::fabs(boost::math::lgamma(x)) + (x < 0.0 ? std::fabs(x) / distance : 0.0));
    EXPECT_LT(relativeError(DGAMMA(x), boost::math::tgamma(x)), tol) << "x = " << x;
  }
  for (double x : {1e-5, -1e-5, 1e-300, 0.5, 1.5, 2.0}) {
    EXPECT_LT(relativeError(DGAMMA(x), boost::math::tgamma(x)), 1e-15) << "x = " << x;
  }
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(GammaTest, GammaClosedForms) {
  const double sqrtPi = std::sqrt(std::numbers::pi);
  EXPECT_NEAR(DGAMMA(5.0), 24.0, 24.0 * 1e-15);
  EXPECT_NEAR(DGAMMA(0.5), sqrtPi, 1e-15);
  EXPECT_NEAR(DGAMMA(-0.5), -2.0 * sqrtPi, 1e-14);
  EXPECT_NEAR(DGAMMA(11.0), 3628800.0, 3628800.0 * 1e-14);  // beyond 10: Stirling branch
  EXPECT_NEAR(DGAMMA(1.0), 1.0, 1e-15);
}

TEST_F(GammaTest, GammaPolesAndOverflowStopWhateverTheMode) {
  recoveryOn();
  EXPECT_STOPS_WITH(DGAMMA(0.0), 4, "DGAMMA  X IS 0");
  EXPECT_STOPS_WITH(DGAMMA(-3.0), 4, "DGAMMA  X IS A NEGATIVE INTEGER");
  EXPECT_STOPS_WITH(DGAMMA(172.0), 3, "DGAMMA  X SO BIG GAMMA OVERFLOWS");
}

TEST_F(GammaTest, GammaUnderflowIsRecordedAndGivesZero) {
  recoveryOn();
  EXPECT_EQ(DGAMMA(-180.5), 0.0);
  EXPECT_EQ(pendingError(), 2);
  EXPECT_TRUE(written().empty());
  // With the error still pending, an underflow of the beta function is
  // recorded in its place and the run goes on.
  EXPECT_EQ(DBETA(1000.0, 1000.0), 0.0);
  EXPECT_EQ(pendingError(), 1);
  EXPECT_TRUE(written().empty());
  // A fatal error stops the program and prints both.
  EXPECT_EXIT(DGAMMA(0.0), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(lastMessage(), "DGAMMA  X IS 0");
}

TEST_F(GammaTest, GammaUnderflowStopsWithoutRecovery) {
  EXPECT_STOPS_WITH(DGAMMA(-180.5), 2, "DGAMMA  X SO SMALL GAMMA UNDERFLOWS");
}

TEST_F(GammaTest, GammaNearANegativeIntegerWarns) {
  recoveryOn();
  const double x = -3.0 + 1e-9;
  EXPECT_LT(relativeError(DGAMMA(x), boost::math::tgamma(x)), 1e-6);
  EXPECT_EQ(pendingError(), 1);
  SVERROFF();
  const double big = -20.0 + 1e-9;
  DGAMMA(big);
  EXPECT_EQ(pendingError(), 1);
  EXPECT_EXIT(
      {
        SVERRSAV(2, 2, true);
        SVERROFF();
        DGAMMA(-3.0 + 1e-9);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(lastMessage(), "DGAMMA  ANSWER LT HALF PRECISION BECAUSE X TOO NEAR NEGATIVE INTEGER");
}

TEST_F(GammaTest, LogGammaMatchesBoost) {
  std::vector<double> xs = grid(-9.95, 9.95, 199);
  for (double x : {12.5, 100.0, 1e3, 1e5, 1e10, 1e15, 1e300, -10.5, -55.3, -170.5, -1000.25, -1e6 - 0.5}) {
    xs.push_back(x);
  }
  for (double x : xs) {
    if (x <= 0.0 && nearInteger(x, 1e-3)) continue;
    const double ref = boost::math::lgamma(x);
    // Near the zeros of ln|Gamma| (x = 1, 2 and between the poles) the error is absolute.
    const double err = std::fabs(DLNGAM(x) - ref);
    EXPECT_LT(err, 1e-14 * std::max(1.0, std::fabs(ref)) + (x < -10.0 ? 1e-12 * std::fabs(ref) : 0.0))
        << "x = " << x;
  }
  EXPECT_NEAR(DLNGAM(100.0), 359.13420536957539878, 359.13 * 1e-15);
  EXPECT_NEAR(DLNGAM(-2.5), -0.056243716497674054, 1e-15);
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(GammaTest, LogGammaErrors) {
  EXPECT_STOPS_WITH(DLNGAM(3e305), 2, "DLNGAM  DABS(X) SO BIG DLNGAM OVERFLOWS");
  // A pole is reported by DLNGAM itself, on both sides of |x| = 10 (the sine
  // of pi x is formed from the exactly reduced argument, 0 at an integer).
  EXPECT_STOPS_WITH(DLNGAM(-4.0), 3, "DLNGAM  X IS A NEGATIVE INTEGER");
  EXPECT_STOPS_WITH(DLNGAM(-3.0), 3, "DLNGAM  X IS A NEGATIVE INTEGER");
  EXPECT_STOPS_WITH(DLNGAM(-20.0), 3, "DLNGAM  X IS A NEGATIVE INTEGER");
  recoveryOn();
  const double x = -20.0 + 1e-10;
  EXPECT_NEAR(DLNGAM(x), boost::math::lgamma(x), 1e-5);
  EXPECT_EQ(pendingError(), 1);
}

TEST_F(GammaTest, StirlingCorrection) {
  for (const auto& ref : mpmath_fixture::kStirling) {
    EXPECT_LT(relativeError(D9LGMC(ref.x), ref.value), 1e-15) << "x = " << ref.x;
  }
  // Far out, the asymptotic series 1/(12x) - 1/(360x^3) + ... holds to the last digit.
  for (double x : {1e6, 9e7, 1e8, 1e12}) {
    const double series = 1.0 / (12.0 * x) - 1.0 / (360.0 * x * x * x);
    EXPECT_LT(relativeError(D9LGMC(x), series), 2e-16) << "x = " << x;
  }
  EXPECT_STOPS_WITH(D9LGMC(9.99), 1, "D9LGMC  X MUST BE GE 10");
  recoveryOn();
  EXPECT_EQ(D9LGMC(1e307), 0.0);
  EXPECT_EQ(pendingError(), 2);
}

TEST_F(GammaTest, GammaBounds) {
  double xmin = 0.0;
  double xmax = 0.0;
  D9GAML(xmin, xmax);
  EXPECT_NEAR(xmin, -170.5675, 1e-3);
  EXPECT_NEAR(xmax, 171.6145, 1e-3);
  EXPECT_TRUE(std::isfinite(boost::math::tgamma(xmax)));
  EXPECT_GT(std::fabs(boost::math::tgamma(xmin)), 0.0);
}

TEST_F(GammaTest, LogGammaWithSign) {
  struct Case {
    double x, sign;
  };
  const Case cases[] = {{-0.5, -1.0}, {-1.5, 1.0}, {-2.5, -1.0}, {-3.5, 1.0}, {-10.5, -1.0},
                        {-11.5, 1.0}, {0.3, 1.0},  {7.0, 1.0},   {150.0, 1.0}};
  for (const Case& c : cases) {
    double lngam = 0.0;
    double sgngam = 0.0;
    SVLGAMSG(c.x, lngam, sgngam);
    EXPECT_EQ(sgngam, c.sign) << c.x;
    EXPECT_EQ(sgngam, boost::math::sign(boost::math::tgamma(c.x))) << c.x;
    EXPECT_NEAR(lngam, boost::math::lgamma(c.x), 1e-13 * std::max(1.0, std::fabs(lngam))) << c.x;
  }
}

TEST_F(GammaTest, ReciprocalGamma) {
  for (double x : {-2.0, 0.0, -7.0}) EXPECT_EQ(SVGAMREC(x), 0.0) << x;
  for (double x : {-9.5, -2.3, -0.5, 1e-8, 0.5, 3.0, 9.9, 10.5, 30.0, 150.5, -20.5, -60.3}) {
    EXPECT_LT(relativeError(SVGAMREC(x), 1.0 / boost::math::tgamma(x)), 2e-13) << x;
  }
  // Far beyond the gamma function's range the reciprocal underflows to 0; the
  // underflow of the gamma function is no error of its reciprocal.
  EXPECT_EQ(SVGAMREC(200.0), 0.0);
  EXPECT_EQ(pendingError(), 0);
  EXPECT_EQ(SVERRSAV(2, 0, false), 2);  // the recovery mode is what it was
  // Next to a pole the gamma function warns; its reciprocal is accurate there
  // (it is nearly 0), and the warning is cleared even with recovery off.
  const double x = -3.0 + 1e-9;
  EXPECT_NEAR(SVGAMREC(x), 1.0 / boost::math::tgamma(x), 1e-20);
  EXPECT_EQ(pendingError(), 0);
  EXPECT_EQ(SVERRSAV(2, 0, false), 2);
  recoveryOn();
  EXPECT_NEAR(SVGAMREC(x), 1.0 / boost::math::tgamma(x), 1e-20);
  EXPECT_EQ(pendingError(), 0);
  EXPECT_EQ(SVERRSAV(2, 0, false), 1);
  EXPECT_TRUE(written().empty());
}

TEST_F(GammaTest, ReciprocalGammaClearsAnEarlierPendingErrorInRecovery) {
  recoveryOn();
  DGAMMA(-180.5);
  ASSERT_EQ(pendingError(), 2);
  EXPECT_LT(relativeError(SVGAMREC(2.5), 1.0 / boost::math::tgamma(2.5)), 1e-15);
  EXPECT_EQ(pendingError(), 0);
  EXPECT_TRUE(written().empty());
}

TEST_F(GammaTest, BetaMatchesBoost) {
  struct Case {
    double a, b;
  };
  const Case cases[] = {{2.0, 3.0},    {0.5, 0.5},    {1e-3, 2.0},  {7.3, 0.2}, {50.0, 60.0},
                        {100.0, 80.5}, {170.0, 30.0}, {300.0, 2.5}, {1.0, 1e4}, {600.0, 400.0}};
  for (const Case& c : cases) {
    EXPECT_LT(relativeError(DBETA(c.a, c.b), boost::math::beta(c.a, c.b)), 1e-12) << c.a << " " << c.b;
    EXPECT_NEAR(DLBETA(c.a, c.b), std::log(boost::math::beta(c.a, c.b)),
                1e-13 * std::max(1.0, std::fabs(DLBETA(c.a, c.b))))
        << c.a << " " << c.b;
  }
  EXPECT_NEAR(DBETA(2.0, 3.0), 1.0 / 12.0, 1e-16);
  // ln B beyond the double range.
  EXPECT_NEAR(DLBETA(1e4, 2e4),
              boost::math::lgamma(1e4) + boost::math::lgamma(2e4) - boost::math::lgamma(3e4), 1e-10);
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(GammaTest, BetaUnderflowGivesZeroInRecovery) {
  recoveryOn();
  EXPECT_EQ(DBETA(1000.0, 1000.0), 0.0);
  EXPECT_EQ(pendingError(), 1);
  EXPECT_TRUE(written().empty());
}

TEST_F(GammaTest, BetaErrors) {
  recoveryOn();
  EXPECT_STOPS_WITH(DBETA(0.0, 1.0), 2, "DBETA   BOTH ARGUMENTS MUST BE GT 0");
  EXPECT_STOPS_WITH(DBETA(1.0, -1.0), 2, "DBETA   BOTH ARGUMENTS MUST BE GT 0");
  EXPECT_STOPS_WITH(DLBETA(0.0, 1.0), 1, "DLBETA  BOTH ARGUMENTS MUST BE GT ZERO");
  SVERRSAV(2, 2, true);
  EXPECT_STOPS_WITH(DBETA(1000.0, 1000.0), 1, "DBETA   A AND/OR B SO BIG BETA UNDERFLOWS");
}

TEST_F(GammaTest, LogOnePlusX) {
  std::vector<double> xs = grid(-0.375, 0.375, 150);
  for (double x : {0.3750001, -0.5, -0.9, 1.0, 10.0, 1e10, 1e-10, -1e-10, 1e-300}) xs.push_back(x);
  for (double x : xs) {
    if (x == 0.0) continue;
    EXPECT_LT(relativeError(DLNREL(x), boost::math::log1p(x)), 4e-16) << "x = " << x;
  }
  EXPECT_EQ(DLNREL(0.0), 0.0);
  recoveryOn();
  const double nearMinusOne = -1.0 + 1e-9;
  EXPECT_LT(relativeError(DLNREL(nearMinusOne), boost::math::log1p(nearMinusOne)), 1e-7);
  EXPECT_EQ(pendingError(), 1);
  EXPECT_STOPS_WITH(DLNREL(-1.0), 2, "DLNREL  X IS LE -1");
}

TEST_F(GammaTest, ExpMinusOneOverX) {
  for (double x : {-0.5, -0.3, -1e-3, 1e-6, 1e-12, 0.1, 0.25, 0.5, 0.6, -0.6, 2.0, -5.0, 30.0}) {
    const double ref = boost::math::expm1(x) / x;
    EXPECT_LT(relativeError(SVEXPM1X(x), ref), x > 0.5 || x < -0.5 ? 1e-14 : 4e-16) << "x = " << x;
  }
  EXPECT_EQ(SVEXPM1X(1e-17), 1.0);
  EXPECT_EQ(SVEXPM1X(0.0), 1.0);
  EXPECT_EQ(SVERRSAV(2, 0, false), 2);
}

TEST_F(GammaTest, ExpMinusOneOverXWithAPendingError) {
  // With recovery on, a pending recoverable error no longer stops it.
  recoveryOn();
  DGAMMA(-180.5);
  ASSERT_EQ(pendingError(), 2);
  EXPECT_LT(relativeError(SVEXPM1X(0.6), boost::math::expm1(0.6) / 0.6), 1e-15);
  EXPECT_EQ(pendingError(), 2);
  EXPECT_EQ(SVERRSAV(2, 0, false), 1);
  EXPECT_TRUE(written().empty());
}

// Next to a pole below -10 the sine of pi x comes from the exactly reduced
// argument: the reciprocal keeps its digits (it once lost most of them).
TEST_F(GammaTest, ReciprocalGammaNextToPolesMatchesMpmath) {
  for (const auto& c : mpmath_cases::kReciprocalGamma) {
    EXPECT_LT(relativeError(SVGAMREC(c.x), c.value), 1e-13) << c.x;
  }
  EXPECT_EQ(pendingError(), 0);
}

// Values inside the double range whose intermediate results are not.
TEST_F(GammaTest, NoSpuriousOverflow) {
  for (const auto& c : mpmath_cases::kBetaFunction) {
    EXPECT_LT(relativeError(DBETA(c.a, c.b), c.value), 1e-13) << c.a << " " << c.b;
  }
  for (const auto& c : mpmath_cases::kExpm1x) {
    EXPECT_LT(relativeError(SVEXPM1X(c.x), c.value), 1e-14) << c.x;
  }
  EXPECT_EQ(SVEXPM1X(720.0), std::numeric_limits<double>::infinity());  // beyond the range
  EXPECT_EQ(pendingError(), 0);
}

}  // namespace
}  // namespace kestra
