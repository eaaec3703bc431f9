// Tests of the digamma function against Boost.Math and of the cotangent
// against mpmath, with their error reports.
#include "numerics/special_functions/digamma.hpp"

#include "numerics/special_functions/status_functions.hpp"

#include <gtest/gtest.h>

#include <boost/math/special_functions/digamma.hpp>
#include <cmath>
#include <numbers>
#include <vector>

#include "numerics/tests/special_cases_mpmath.inc"
#include "numerics/tests/special_functions/special_values_mpmath.inc"
#include "numerics/tests/special_test_support.hpp"

namespace kestra {
namespace {

using testing_support::grid;
using testing_support::relativeError;
using testing_support::SpecialFunctionTest;

class DigammaTest : public SpecialFunctionTest {};

TEST_F(DigammaTest, DigammaMatchesBoostAwayFromZerosAndPoles) {
  // psi has a zero between each pair of poles and at 1.4616; there only the
  // absolute error means anything.
  std::vector<double> xs = grid(-9.95, 9.95, 398);
  for (double x : {1e-8, 0.5, 1.0, 10.0, 10.5, 11.0, 55.5, 1e3, 1e6, 9e7, 1e8, 1e15}) xs.push_back(x);
  for (double x : xs) {
    if (x <= 0.0 && std::fabs(x - std::round(x)) < 1e-3) continue;
    const double ref = boost::math::digamma(x);
    const double distance = x < 0.0 ? std::fabs(x - std::round(x)) : 1.0;
    // Below 0 the recurrence adds up terms as large as 1/distance.
    const double tol = 1e-15 * std::max(std::fabs(ref), 1.0 / distance) + 1e-15 * std::fabs(ref) * 4.0;
    EXPECT_NEAR(DPSI(x), ref, tol) << "x = " << x;
    if (std::fabs(ref) > 0.1) {
      EXPECT_LT(relativeError(DPSI(x), ref), 1e-14 / std::min(1.0, distance * 10.0)) << "x = " << x;
    }
  }
  for (double x : {-10.5, -11.5, -55.3, -1000.25}) {
    // The reflection formula: pi cot(pi x) of a rounded pi x costs |x| units.
    EXPECT_LT(relativeError(DPSI(x), boost::math::digamma(x)), 1e-15 * (10.0 + std::fabs(x))) << "x = " << x;
  }
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(DigammaTest, DigammaSpecialValues) {
  EXPECT_NEAR(DPSI(1.0), -0.5772156649015329, 1e-16);
  EXPECT_NEAR(DPSI(0.5), -1.9635100260214235, 4e-16);
  EXPECT_NEAR(DPSI(11.0), boost::math::digamma(11.0), 4e-16 * 2.35);
}

TEST_F(DigammaTest, DigammaPolesStop) {
  recoveryOn();
  EXPECT_STOPS_WITH(DPSI(0.0), 2, "DPSI    X IS 0");
  EXPECT_STOPS_WITH(DPSI(-3.0), 3, "DPSI    X IS A NEGATIVE INTEGER");
}

TEST_F(DigammaTest, DigammaNearAPoleWarns) {
  recoveryOn();
  const double x = -4.0 + 1e-10;
  EXPECT_LT(relativeError(DPSI(x), boost::math::digamma(x)), 1e-5);
  EXPECT_EQ(pendingError(), 1);
  SVERRSAV(2, 2, true);
  SVERROFF();
  EXPECT_STOPS_WITH(DPSI(x), 1, "DPSI    ANSWER LT HALF PRECISION BECAUSE X TOO NEAR NEGATIVE INTEGER");
}

TEST_F(DigammaTest, CotangentMatchesMpmath) {
  for (const auto& ref : mpmath_fixture::kCot) {
    // Argument reduction of a large x costs about |x| units.
    const double tol = 2e-15 * std::max(1.0, std::fabs(ref.x));
    EXPECT_LT(relativeError(DCOT(ref.x), ref.value), tol) << "x = " << ref.x;
  }
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(DigammaTest, CotangentAgainstTheLibraryOfTheLongDoubleType) {
  for (double x = -3.1; x <= 3.1; x += 0.0173) {
    const long double ref = std::cos(static_cast<long double>(x)) / std::sin(static_cast<long double>(x));
    if (std::fabs(ref) < 0.05) continue;  // near the zeros at odd multiples of pi/2
    EXPECT_LT(relativeError(DCOT(x), static_cast<double>(ref)), 1e-14) << "x = " << x;
  }
  EXPECT_NEAR(DCOT(std::numbers::pi / 4.0), 1.0, 4e-16);
  EXPECT_EQ(DCOT(-1.0), -DCOT(1.0));
}

TEST_F(DigammaTest, CotangentOfTinyArguments) {
  // Below the series' small-argument bound cot x = 1/x to every digit.
  for (double x : {1e-10, -1e-10, 1e-300, 1.8e-8, 1.9e-8}) {
    EXPECT_LT(relativeError(DCOT(x), 1.0 / x), 4e-16) << "x = " << x;
  }
}

TEST_F(DigammaTest, CotangentErrors) {
  recoveryOn();
  EXPECT_STOPS_WITH(DCOT(1e-320), 2, "DCOT    DABS(X) IS ZERO OR SO SMALL DCOT OVERFLOWS");
  EXPECT_STOPS_WITH(DCOT(0.0), 2, "DCOT    DABS(X) IS ZERO OR SO SMALL DCOT OVERFLOWS");
  // Every finite argument has its value (checked against mpmath elsewhere); an
  // infinite one has none.
  EXPECT_STOPS_WITH(DCOT(INFINITY), 3, "DCOT    NO PRECISION BECAUSE DABS(X) IS BIG");
  // Near a multiple of pi only half the digits are left.
  const double x = std::numbers::pi * 1000.0 + 1e-9;
  DCOT(x);
  EXPECT_EQ(pendingError(), 1);
  SVERRSAV(2, 2, true);
  SVERROFF();
  EXPECT_STOPS_WITH(DCOT(x), 1, "DCOT    ANSWER LT HALF PRECISION, ABS(X) TOO BIG OR X NEAR N*PI (N.NE.0)");
}

// Below -10 the reflection term pi cot(pi x) is formed from the exactly
// reduced argument: no stop and full accuracy up to the largest doubles that
// are not integers, and next to a pole (the status form, with recovery off).
TEST_F(DigammaTest, DigammaFarBelowZeroMatchesMpmath) {
  for (const auto& c : mpmath_cases::kPsi) {
    EXPECT_LT(relativeError(DPSI(c.x), c.value), 1e-14) << c.x;
    int status = -1;
    EXPECT_LT(relativeError(SVPSIST(c.x, status), c.value), 1e-14) << c.x;
    EXPECT_EQ(status, 0);
  }
  EXPECT_EQ(pendingError(), 0);
  EXPECT_TRUE(written().empty());
  // An integer is a pole however large: the status answers it.
  int status = -1;
  EXPECT_EQ(SVPSIST(-1e16, status), 0.0);
  EXPECT_EQ(status, 2);
}

}  // namespace
}  // namespace kestra
