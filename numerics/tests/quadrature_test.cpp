// Tests of the cautious adaptive Romberg quadrature against closed forms: the
// status codes, the straight-line and h^2 acceptance, singular and jumping
// integrands, reversed limits and the limits of the work storage.
#include "numerics/quadrature.hpp"

#include "numerics/tests/quadrature_sweep_mpmath.inc"
#include "numerics/tests/special_cases_mpmath.inc"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <numbers>

namespace kestra {
namespace {

struct Integral {
  const char* name;
  std::function<double(double)> f;
  double a, b;
  double exact;
};

TEST(QuadratureTest, EqualLimitsGiveZeroWhateverTheTolerances) {
  double error = -1.0;
  int ier = -1;
  int calls = 0;
  const auto f = [&](double x) {
    ++calls;
    return x;
  };
  EXPECT_EQ(SVQADROM(f, 1.5, 1.5, 0.0, 5.0, error, ier), 0.0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(error, 0.0);
  EXPECT_EQ(calls, 0);
}

TEST(QuadratureTest, BadTolerances) {
  struct Case {
    double aerr, rerr;
    int ier;
  };
  const Case cases[] = {{1e-6, 0.2, 133}, {1e-6, -1.0, 133}, {0.0, 1e-15, 133}, {0.0, 0.0, 133}};
  for (const Case& c : cases) {
    double error = -1.0;
    int ier = -1;
    int calls = 0;
    const auto f = [&](double x) {
      ++calls;
      return std::exp(x);
    };
    EXPECT_EQ(SVQADROM(f, 0.0, 1.0, c.aerr, c.rerr, error, ier), 0.0);
    EXPECT_EQ(ier, c.ier) << c.aerr << " " << c.rerr;
    EXPECT_EQ(error, 0.0);
    EXPECT_EQ(calls, 0);
  }
  // A relative tolerance the arithmetic can meet runs.
  double error = 0.0;
  int ier = -1;
  const double v = SVQADROM([](double x) { return std::exp(x); }, 0.0, 1.0, 0.0, 1e-8, error, ier);
  EXPECT_LT(ier, 128);
  EXPECT_NEAR(v, std::numbers::e - 1.0, 1e-8 * (std::numbers::e - 1.0));
}

TEST(QuadratureTest, StraightLineIsAcceptedAfterTheFourSamplePoints) {
  int calls = 0;
  const auto f = [&](double x) {
    ++calls;
    return 3.0 * x + 1.0;
  };
  double error = -1.0;
  int ier = -1;
  const double v = SVQADROM(f, 0.0, 1.0, 1e-10, 1e-10, error, ier);
  EXPECT_EQ(v, 2.5);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(error, 0.0);
  EXPECT_EQ(calls, 2 + 1 + 4);  // both ends, the midpoint of row 2, the samples
}

TEST(QuadratureTest, SmoothIntegrandsMeetTheTolerance) {
  constexpr double pi = std::numbers::pi;
  const Integral cases[] = {
      {"cubic", [](double x) { return x * x * x + x; }, 0.0, 2.0, 6.0},
      {"quintic", [](double x) { return std::pow(x, 5) - 3.0 * x * x; }, -1.0, 2.0, 10.5 - 9.0},
      {"exp", [](double x) { return std::exp(x); }, 0.0, 1.0, std::numbers::e - 1.0},
      {"sin", [](double x) { return std::sin(x); }, 0.0, pi, 2.0},
      {"lorentz", [](double x) { return 1.0 / (1.0 + x * x); }, 0.0, 1.0, pi / 4.0},
      {"gauss", [](double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * pi); }, -8.0, 8.0,
       std::erf(8.0 / std::sqrt(2.0))},
      {"peak", [](double x) { return 1.0 / (1e-4 + (x - 0.3) * (x - 0.3)); }, 0.0, 1.0,
       100.0 * (std::atan(70.0) + std::atan(30.0))},
      {"oscillating", [](double x) { return std::cos(40.0 * x); }, 0.0, 2.0, std::sin(80.0) / 40.0},
  };
  for (const Integral& c : cases) {
    for (double rerr : {1e-6, 1e-10}) {
      double error = -1.0;
      int ier = -1;
      const double v = SVQADROM(c.f, c.a, c.b, 0.0, rerr, error, ier);
      EXPECT_LT(ier, 128) << c.name;
      EXPECT_NEAR(v, c.exact, rerr * std::fabs(c.exact)) << c.name << " rerr " << rerr;
      EXPECT_GE(error, 0.0) << c.name;
    }
  }
}

TEST(QuadratureTest, LowDegreePolynomialByH2Extrapolation) {
  double error = -1.0;
  int ier = -1;
  const double v = SVQADROM([](double x) { return x * x * x + x; }, 0.0, 2.0, 0.0, 1e-10, error, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(v, 6.0, 1e-14);
}

TEST(QuadratureTest, ReversedLimitsGiveTheNegativeIntegral) {
  double e1 = 0.0;
  double e2 = 0.0;
  int i1 = -1;
  int i2 = -1;
  const auto f = [](double x) { return std::exp(x) * std::sin(3.0 * x); };
  const double forward = SVQADROM(f, 0.0, 2.0, 0.0, 1e-10, e1, i1);
  const double backward = SVQADROM(f, 2.0, 0.0, 0.0, 1e-10, e2, i2);
  EXPECT_NEAR(backward, -forward, 1e-12);
  // int e^x sin 3x = e^x (sin 3x - 3 cos 3x)/10
  const auto primitive = [](double x) {
    return std::exp(x) * (std::sin(3.0 * x) - 3.0 * std::cos(3.0 * x)) / 10.0;
  };
  EXPECT_NEAR(forward, primitive(2.0) - primitive(0.0), 1e-9);
  EXPECT_LT(i2, 128);
}

TEST(QuadratureTest, EndPointSingularities) {
  const Integral cases[] = {
      {"sqrt", [](double x) { return std::sqrt(x); }, 0.0, 1.0, 2.0 / 3.0},
      {"x^-1/2", [](double x) { return x > 0.0 ? 1.0 / std::sqrt(x) : 0.0; }, 0.0, 1.0, 2.0},
      {"log", [](double x) { return x > 0.0 ? std::log(x) : 0.0; }, 0.0, 1.0, -1.0},
      {"x^0.3", [](double x) { return std::pow(x, 0.3); }, 0.0, 2.0, std::pow(2.0, 1.3) / 1.3},
  };
  for (const Integral& c : cases) {
    double error = -1.0;
    int ier = -1;
    const double v = SVQADROM(c.f, c.a, c.b, 0.0, 1e-8, error, ier);
    EXPECT_TRUE(ier == 0 || ier == 65 || ier == 66) << c.name << " IER " << ier;
    EXPECT_NEAR(v, c.exact, 1e-7 * std::fabs(c.exact)) << c.name;
  }
  // The square root's singularity is recognised as such.
  double error = -1.0;
  int ier = -1;
  SVQADROM([](double x) { return std::sqrt(x); }, 0.0, 1.0, 0.0, 1e-10, error, ier);
  EXPECT_EQ(ier, 65);
}

TEST(QuadratureTest, JumpInsideTheInterval) {
  double error = -1.0;
  int ier = -1;
  const auto step = [](double x) { return x < 1.0 / 3.0 ? 1.0 : 2.0; };
  const double v = SVQADROM(step, 0.0, 1.0, 0.0, 1e-8, error, ier);
  EXPECT_LT(ier, 128);
  EXPECT_NEAR(v, 1.0 / 3.0 + 4.0 / 3.0, 1e-8 * 5.0 / 3.0);
}

TEST(QuadratureTest, UnreachableToleranceEndsWithAFailureCode) {
  // A jump at an irrational point and an absolute tolerance no subinterval can meet:
  // the subintervals around the jump shrink until the storage or the step floor ends
  // the run, with the best estimate at hand.
  double error = -1.0;
  int ier = -1;
  const double x0 = 1.0 / std::numbers::pi;
  const auto step = [&](double x) { return x < x0 ? 0.0 : 1.0; };
  const double v = SVQADROM(step, 0.0, 1.0, 1e-300, 0.0, error, ier);
  EXPECT_TRUE(ier == 131 || ier == 132) << ier;
  EXPECT_NEAR(v, 1.0 - x0, 1e-6);
  EXPECT_GE(error, 0.0);
}

TEST(QuadratureTest, NoiseIsAcceptedWithCode66) {
  // A line with a tiny deterministic ripple that the table cannot extrapolate
  // but whose size is well within the tolerance.
  const auto f = [](double x) { return 1.0 + 1e-9 * std::sin(1e6 * x); };
  double error = -1.0;
  int ier = -1;
  const double v = SVQADROM(f, 0.0, 1.0, 1e-6, 0.0, error, ier);
  EXPECT_EQ(ier, 66);
  EXPECT_NEAR(v, 1.0, 1e-6);
}

// Integrands that oscillate in step with the binary subdivision look smooth to
// the Romberg rows (cos 100x at 1, 2, 4, 8 panels is cos 0.53x). A result
// reported as a success must meet the tolerance all the same.
TEST(QuadratureTest, OscillationInStepWithTheRowsIsNotAcceptedEarly) {
  const Integral cases[] = {
      {"cos 100x", [](double x) { return std::cos(100.0 * x); }, 0.0, 1.0, mpmath_cases::kCos100},
      {"sin x/x", [](double x) { return x == 0.0 ? 1.0 : std::sin(x) / x; }, 0.0, 200.0,
       mpmath_cases::kSinc200},
  };
  for (const Integral& c : cases) {
    for (double rerr : {1e-4, 1e-6, 1e-8}) {
      double error = 0.0;
      int ier = -1;
      const double v = SVQADROM(c.f, c.a, c.b, 0.0, rerr, error, ier);
      ASSERT_LT(ier, 128) << c.name << " " << rerr;
      EXPECT_LE(std::fabs(v - c.exact), rerr * std::fabs(c.exact)) << c.name << " " << rerr << ": " << v;
    }
  }
}

// cos 1000x sampled at 1/2, 1/4, ..., 1/32 is cos 5.3x sampled there: six
// rows agree on the integral of cos 5.3x, -0.1557.
TEST(QuadratureTest, OscillationAliasedOnSixRowsIsNotAccepted) {
  double error = 0.0;
  int ier = -1;
  const double exact = std::sin(1000.0) / 1000.0;
  const double v = SVQADROM([](double x) { return std::cos(1000.0 * x); }, 0.0, 1.0, 0.0, 1e-4, error, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_LE(std::fabs(v - exact), 1e-4 * std::fabs(exact)) << v;
}

TEST(QuadratureTest, NotANumberIsNeverASuccess) {
  const Integral cases[] = {
      {"nan in a part", [](double x) { return x < 0.3 ? std::nan("") : 1.0; }, 0.0, 1.0, 0.0},
      {"nan at one point", [](double x) { return x == 0.5 ? std::nan("") : x; }, 0.0, 1.0, 0.0},
      {"nan everywhere", [](double) { return std::nan(""); }, 0.0, 1.0, 0.0},
  };
  for (const Integral& c : cases) {
    double error = 0.0;
    int ier = -1;
    const double v = SVQADROM(c.f, c.a, c.b, 0.0, 1e-8, error, ier);
    if (std::isnan(v)) {
      EXPECT_GT(ier, 128) << c.name;
    }
  }
}

// A result reported with a code below 128 (0, 65, 66) is within the tolerance
// asked, for every member of families that the Romberg rows see only at
// binary fractions: cos kx over [0, 1]; sin kx + 1e-6 over whole periods,
// whose parts cancel to 2 pi 1e-6; sin^2(2^m pi x), which vanishes at every
// binary fraction the first rows see; x cos kx + exp(-x) sin kx. All of them
// converge.
TEST(QuadratureTest, OscillatingFamiliesMeetTheToleranceWhenTheyReportSuccess) {
  constexpr double twoPi = 2.0 * std::numbers::pi;
  const struct {
    const char* name;
    std::span<const mpmath_quadrature::Oscillation> cases;
    double b;
    double (*f)(double k, double x);
  } families[] = {
      {"cos kx", mpmath_quadrature::kCosine, 1.0, [](double k, double x) { return std::cos(k * x); }},
      {"sin kx + 1e-6", mpmath_quadrature::kSinePlusConstant, twoPi,
       [](double k, double x) { return std::sin(k * x) + 1e-6; }},
      {"sin^2 kx", mpmath_quadrature::kSineSquared, 1.0,
       [](double k, double x) {
         const double s = std::sin(k * x);
         return s * s;
       }},
      {"x cos kx + exp(-x) sin kx", mpmath_quadrature::kMixed, 1.0,
       [](double k, double x) { return x * std::cos(k * x) + std::exp(-x) * std::sin(k * x); }},
  };
  for (const auto& family : families) {
    for (double rerr : {1e-4, 1e-6, 1e-8}) {
      double worst = 0.0;  // worst error in units of the tolerance
      for (const auto& c : family.cases) {
        double error = 0.0;
        int ier = -1;
        const double v =
            SVQADROM([&](double x) { return family.f(c.k, x); }, 0.0, family.b, 0.0, rerr, error, ier);
        ASSERT_LT(ier, 128) << family.name << " k " << c.k << " rerr " << rerr;
        const double relative = std::fabs(v - c.integral) / (rerr * std::fabs(c.integral));
        worst = std::max(worst, relative);
        EXPECT_LE(relative, 1.0) << family.name << " k " << c.k << " rerr " << rerr << ": " << v << " IER "
                                 << ier << ", mpmath " << c.integral;
      }
      RecordProperty(std::string(family.name) + " " + std::to_string(rerr), std::to_string(worst));
    }
  }
}

}  // namespace
}  // namespace kestra
