// Tests of the incomplete gamma functions against Boost.Math (a > 0) and
// mpmath (Tricomi's form and a <= 0), across the branch boundaries x = 1 and
// x = a, and of their error reports.
#include "numerics/special_functions/incomplete_gamma.hpp"

#include <gtest/gtest.h>

#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <limits>
#include <vector>

#include "numerics/tests/special_cases_mpmath.inc"
#include "numerics/tests/special_functions/special_values_mpmath.inc"
#include "numerics/tests/special_test_support.hpp"

namespace kestra {
namespace {

using testing_support::relativeError;
using testing_support::SpecialFunctionTest;

class IncompleteGammaTest : public SpecialFunctionTest {};

struct Ax {
  double a, x;
};

// Both sides of x = 1 and of x = a, small and large a.
std::vector<Ax> positiveCases() {
  std::vector<Ax> v;
  for (double a : {0.1, 0.5, 1.0, 1.5, 2.0, 3.7, 10.0, 25.0, 100.0}) {
    for (double x : {1e-3, 0.3, 0.999, 1.0, 1.001, 2.5, 0.98 * a, a, 1.02 * a, 3.0 * a + 2.0, 50.0}) {
      v.push_back({a, x});
    }
  }
  return v;
}

TEST_F(IncompleteGammaTest, LowerMatchesBoost) {
  for (const Ax& c : positiveCases()) {
    const double ref = boost::math::tgamma_lower(c.a, c.x);
    if (ref < 1e-300) continue;
    // exp of a large logarithm costs about |ln gamma(a, x)| units.
    const double tol = 1e-13 + 4e-16 * std::fabs(std::log(ref));
    EXPECT_LT(relativeError(DGAMI(c.a, c.x), ref), tol) << "a = " << c.a << ", x = " << c.x;
  }
  EXPECT_EQ(DGAMI(2.5, 0.0), 0.0);
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(IncompleteGammaTest, UpperMatchesBoost) {
  for (const Ax& c : positiveCases()) {
    const double ref = boost::math::tgamma(c.a, c.x);
    if (ref < 1e-300) continue;
    EXPECT_LT(relativeError(DGAMIC(c.a, c.x), ref), 1e-13) << "a = " << c.a << ", x = " << c.x;
  }
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(IncompleteGammaTest, LowerStaysFiniteWhereItsFactorsOverflow) {
  // x^a Gamma(a) overflows or gamma*(a, x) underflows, gamma(a, x) does neither.
  for (const Ax& c : std::vector<Ax>{
           {100.0, 50.0}, {100.0, 302.0}, {150.0, 400.0}, {170.0, 1e4}, {200.0, 0.5}, {160.0, 120.0}}) {
    const double ref = boost::math::tgamma_lower(c.a, c.x);
    EXPECT_LT(relativeError(DGAMI(c.a, c.x), ref), 1e-13 + 4e-16 * std::fabs(std::log(ref)))
        << "a = " << c.a << ", x = " << c.x;
  }
}

TEST_F(IncompleteGammaTest, ExponentialCaseAndSumRule) {
  for (double x : {1e-6, 0.2, 1.0, 3.0, 30.0}) {
    EXPECT_LT(relativeError(DGAMI(1.0, x), -std::expm1(-x)), 1e-14) << x;
    EXPECT_LT(relativeError(DGAMIC(1.0, x), std::exp(-x)), 1e-14) << x;
  }
  for (const Ax& c : positiveCases()) {
    const double sum = DGAMI(c.a, c.x) + DGAMIC(c.a, c.x);
    EXPECT_LT(relativeError(sum, boost::math::tgamma(c.a)), 1e-13) << "a = " << c.a << ", x = " << c.x;
  }
}

TEST_F(IncompleteGammaTest, UpperAtZeroIsTheCompleteGamma) {
  EXPECT_NEAR(DGAMIC(2.0, 0.0), 1.0, 1e-15);
  EXPECT_LT(relativeError(DGAMIC(0.5, 0.0), boost::math::tgamma(0.5)), 1e-15);
  EXPECT_STOPS_WITH(DGAMIC(-1.0, 0.0), 3, "DGAMIC  X = 0 AND A LE 0 SO DGAMIC IS UNDEFINED");
}

TEST_F(IncompleteGammaTest, UpperForNonPositiveAMatchesMpmath) {
  for (const auto& ref : mpmath_fixture::kUpperGamma) {
    // Next to a pole of Gamma(a), Gamma(a) and gamma(a, x) nearly cancel.
    const bool nearPole = ref.a < 0.5 && std::fabs(ref.a - std::round(ref.a)) < 1e-2;
    EXPECT_LT(relativeError(DGAMIC(ref.a, ref.x), ref.value), nearPole ? 1e-11 : 1e-13)
        << "a = " << ref.a << ", x = " << ref.x;
  }
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(IncompleteGammaTest, TricomiMatchesMpmath) {
  for (const auto& ref : mpmath_fixture::kTricomi) {
    EXPECT_LT(relativeError(DGAMIT(ref.a, ref.x), ref.value), 1e-13) << "a = " << ref.a << ", x = " << ref.x;
  }
  EXPECT_EQ(pendingError(), 0);
}

TEST_F(IncompleteGammaTest, TricomiAtZero) {
  EXPECT_EQ(DGAMIT(-2.0, 0.0), 0.0);
  EXPECT_LT(relativeError(DGAMIT(0.5, 0.0), 1.0 / boost::math::tgamma(1.5)), 1e-15);
  EXPECT_LT(relativeError(DGAMIT(-0.5, 0.0), 1.0 / boost::math::tgamma(0.5)), 1e-15);
  // gamma*(-n, x) = x^n.
  EXPECT_NEAR(DGAMIT(-2.0, 0.5), 0.25, 1e-16);
  EXPECT_NEAR(DGAMIT(-3.0, 2.0), 8.0, 8.0 * 1e-15);
}

TEST_F(IncompleteGammaTest, ContinuedFractionsAndSeries) {
  // ln Gamma(a, x) and ln gamma*(a, x) against the whole functions.
  for (const Ax& c : std::vector<Ax>{{0.5, 3.0}, {2.5, 10.0}, {-1.5, 5.0}}) {
    const double ref = std::log(c.a > 0.0 ? boost::math::tgamma(c.a, c.x) : DGAMIC(c.a, c.x));
    EXPECT_NEAR(D9LGIC(c.a, c.x, std::log(c.x)), ref, 1e-14 * std::fabs(ref)) << c.a << " " << c.x;
  }
  for (const Ax& c : std::vector<Ax>{{3.0, 2.0}, {25.0, 24.0}, {8.0, 5.0}}) {
    const double ref = std::log(boost::math::gamma_p(c.a, c.x) * std::pow(c.x, -c.a));
    EXPECT_NEAR(D9LGIT(c.a, c.x, boost::math::lgamma(c.a + 1.0)), ref, 1e-14 * std::fabs(ref)) << c.a;
  }
  EXPECT_STOPS_WITH(D9LGIT(1.0, 2.0, 0.0), 2, "D9LGIT  X SHOULD BE GT 0.0 AND LE A");
  EXPECT_STOPS_WITH(D9GMIT(1.0, 0.0, 0.0, 1.0, 0.0), 1, "D9GMIT  X SHOULD BE GT 0");
  EXPECT_STOPS_WITH(D9GMIC(0.5, 0.5, std::log(0.5)), 2, "D9GMIC  A MUST BE NEAR A NEGATIVE INTEGER");
  EXPECT_STOPS_WITH(D9GMIC(-1.0, 0.0, 0.0), 3, "D9GMIC  X MUST BE GT ZERO");
}

TEST_F(IncompleteGammaTest, ArgumentErrorsStop) {
  recoveryOn();
  EXPECT_STOPS_WITH(DGAMI(0.0, 1.0), 1, "DGAMI   A MUST BE GT ZERO");
  EXPECT_STOPS_WITH(DGAMI(1.0, -1.0), 2, "DGAMI   X MUST BE GE ZERO");
  EXPECT_STOPS_WITH(DGAMIC(1.0, -1.0), 2, "DGAMIC  X IS NEGATIVE");
  EXPECT_STOPS_WITH(DGAMIT(1.0, -1.0), 2, "DGAMIT  X IS NEGATIVE");
}

TEST_F(IncompleteGammaTest, UnderflowClearsAnyPendingError) {
  // gamma*(a, x) = x^-a P(a, x) underflows for large x and large a < x.
  recoveryOn();
  SVERRSAV(1, 5, true);  // an error left pending by someone else
  EXPECT_EQ(DGAMIT(800.0, 2000.0), 0.0);
  EXPECT_EQ(pendingError(), 0);
  EXPECT_TRUE(written().empty());
}

TEST_F(IncompleteGammaTest, HalfPrecisionWarning) {
  // Gamma(a, x) for a just above a negative integer, where Gamma(a) and
  // gamma(a, x) nearly cancel.
  recoveryOn();
  const double v = DGAMIC(-1.0 + 1e-12, 1.0 - 1e-9);
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_TRUE(pendingError() == 0 || pendingError() == 1);
}

// Hard arguments against mpmath with recovery off: a next to 0 on either side
// (the difference Gamma(a) - gamma(a, x) cancels there), next to a negative
// integer, large a next to x (the continued fractions need more than their
// 200 and 300 terms), results beyond the double range (infinity or 0,
// quietly). Nothing stops and nothing is reported.
TEST_F(IncompleteGammaTest, HardArgumentsMatchMpmath) {
  const auto check = [](double value, double ref) {
    if (std::isinf(ref) || ref == 0.0) return value == ref;
    return relativeError(value, ref) < 1e-13;
  };
  for (const auto& c : mpmath_cases::kUpperGamma) {
    EXPECT_TRUE(check(DGAMIC(c.a, c.x), c.value))
        << "DGAMIC(" << c.a << ", " << c.x << ") = " << DGAMIC(c.a, c.x);
  }
  for (const auto& c : mpmath_cases::kLowerGamma) {
    EXPECT_TRUE(check(DGAMI(c.a, c.x), c.value))
        << "DGAMI(" << c.a << ", " << c.x << ") = " << DGAMI(c.a, c.x);
  }
  for (const auto& c : mpmath_cases::kTricomi) {
    EXPECT_TRUE(check(DGAMIT(c.a, c.x), c.value))
        << "DGAMIT(" << c.a << ", " << c.x << ") = " << DGAMIT(c.a, c.x);
  }
  EXPECT_EQ(pendingError(), 0);
  EXPECT_TRUE(written().empty());
}

TEST_F(IncompleteGammaTest, InfiniteAndNanArguments) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double a : {0.5, 1.0, 4.0}) {
    EXPECT_LT(relativeError(DGAMI(a, inf), std::tgamma(a)), 1e-15) << a;
    EXPECT_EQ(DGAMIC(a, inf), 0.0) << a;
    EXPECT_EQ(DGAMIT(a, inf), 0.0) << a;
  }
  EXPECT_EQ(DGAMI(200.0, inf), inf);
  EXPECT_EQ(DGAMIT(0.0, inf), 1.0);
  EXPECT_EQ(DGAMIT(-1.5, inf), inf);
  EXPECT_TRUE(std::isnan(DGAMIC(nan, 1.0)));
  EXPECT_TRUE(std::isnan(DGAMIT(nan, 1.0)));
  EXPECT_EQ(pendingError(), 0);
  // A NaN passes no range test: it is reported as the argument error.
  recoveryOn();
  EXPECT_STOPS_WITH(DGAMI(nan, 1.0), 1, "DGAMI   A MUST BE GT ZERO");
  EXPECT_STOPS_WITH(DGAMI(1.0, nan), 2, "DGAMI   X MUST BE GE ZERO");
  EXPECT_STOPS_WITH(DGAMIC(1.0, nan), 2, "DGAMIC  X IS NEGATIVE");
}

}  // namespace
}  // namespace kestra
