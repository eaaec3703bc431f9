// The normal log-probabilities against mpmath at 50 digits (the fixtures of
// gen_normal_log_probability.py): the accurate function and the polynomial
// approximation evaluated exactly, the approximation's density, the fractile
// from a log-probability, and the saturation at the limits of the doubles.
#include "analysis/evaluation/normal_log_probability.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "work_areas/numeric_limits.hpp"
#include "analysis/system/tests/normal_log_probability_fixtures.hpp"

namespace kestra {
namespace {
namespace nlptest {

class NormalLogProbabilityTest : public ::testing::Test {
 protected:
  void SetUp() override { MCHINI(); }
  static double limit(MCHCON::Index k) { return Mchcon()[k]; }
};

void expectRelative(double actual, double expected, double tolerance, double x) {
  EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << "x = " << x;
}

// The relative condition of PHI and of ln PHI far in the upper tail: a
// rounding of x by one unit moves PHI(x) relatively by about x^2 eps.
double tailTolerance(double x) { return 4e-15 + 4e-16 * x * x; }

TEST_F(NormalLogProbabilityTest, NormalLogProbabilityAccurateAgainstMpmath) {
  for (const nlpfix::Point& p : nlpfix::kPoints) {
    nlptest::expectRelative(YLNPHI(p.x, 2), p.lnPhi, tailTolerance(p.x), p.x);
    nlptest::expectRelative(YLNPHI(p.x, 7), p.lnPhi, tailTolerance(p.x), p.x);
  }
  // The value far below the doubles that the single-event run needs at beta = 40.
  EXPECT_NEAR(YLNPHI(-40.0, 2), -804.608442013754, 1e-12);
}

TEST_F(NormalLogProbabilityTest, NormalLogProbabilityPolynomialAndItsDensityAgainstMpmath) {
  for (const nlpfix::Point& p : nlpfix::kPoints) {
    nlptest::expectRelative(YLNPHI(p.x, 1), p.lnPhiPoly, 1e-13, p.x);
    nlptest::expectRelative(YLNPHI(p.x, 0), p.lnPhiPoly, 1e-13, p.x);
    nlptest::expectRelative(YLNPHA(p.x), p.lnPhiPoly, 1e-13, p.x);
    nlptest::expectRelative(YLNDPA(p.x), p.lnDensityPoly, 1e-12, p.x);
    nlptest::expectRelative(YLNQPD(p.x, 1), p.lnDensityPoly, 1e-12, p.x);
    EXPECT_DOUBLE_EQ(YLNQPD(p.x, 2), -0.9189385332046727 - 0.5 * p.x * p.x) << p.x;
  }
}

TEST_F(NormalLogProbabilityTest, NormalLogProbabilityDistributionFunctionAndItsGuardZones) {
  for (const nlpfix::Point& p : nlpfix::kPoints) {
    if (p.x <= -limit(MCHCON::NORMAL_CUTOFF)) {
      EXPECT_EQ(YPHIAC(p.x), 0.0) << p.x;
    } else if (p.x > 7.5) {
      EXPECT_EQ(YPHIAC(p.x), 1.0) << p.x;
    } else {
      nlptest::expectRelative(YPHIAC(p.x), p.phi, tailTolerance(p.x), p.x);
    }
  }
  EXPECT_EQ(YPHIAC(1e-17), 0.5);
  EXPECT_EQ(YPHIAC(-1e-17), 0.5);
  // Continuous through 3.9 and 4, where a blend of two fractions once joined.
  for (double b : {3.9, 4.0, 5.0}) {
    const double step = 2e-9 * std::exp(YLNQPD(b, 2));
    EXPECT_NEAR(YPHIAC(b + 1e-9) - YPHIAC(b - 1e-9), step, 1e-3 * step + 4e-16) << b;
  }
}

TEST_F(NormalLogProbabilityTest, NormalLogProbabilitySaturatesBeyondTheDoubles) {
  const double big = 2.0 * limit(MCHCON::SQRT_LARGE);
  EXPECT_EQ(YLNPHI(-big, 2), -0.5 * limit(MCHCON::LARGE));
  EXPECT_EQ(YLNPHI(-big, 1), -0.5 * limit(MCHCON::LARGE));
  EXPECT_EQ(YLNPHI(big, 2), 0.0);
  EXPECT_EQ(YLNPHI(40.0, 2), 0.0);
  EXPECT_EQ(YLNPHI(40.0, 1), 0.0);
  EXPECT_EQ(YLNPHI(0.0, 2), std::log(0.5));
  // The two sides of -5 agree.
  EXPECT_NEAR(YLNPHI(-5.0, 2), YLNPHI(std::nextafter(-5.0, -6.0), 2), 1e-10 * 15.065);
}

TEST_F(NormalLogProbabilityTest, NormalLogProbabilityPolynomialWithinItsAccuracy) {
  for (double x = -6.0; x <= 6.0; x += 0.05) {
    EXPECT_NEAR(std::exp(YLNPHI(x, 1)), std::exp(YLNPHI(x, 2)), 7.5e-8) << x;
  }
}

TEST_F(NormalLogProbabilityTest, NormalLogProbabilityFractileAgainstMpmath) {
  for (const nlpfix::Fractile& f : nlpfix::kFractiles) {
    EXPECT_NEAR(YLNPIN(f.lnP, 2), f.x, 1e-11 * std::max(1.0, std::fabs(f.x))) << f.lnP;
  }
  // Round trips with the same selector, over the whole range.
  for (int s : {1, 2}) {
    for (double x = -37.0; x <= 8.0; x += 0.25) {
      EXPECT_NEAR(YLNPIN(YLNPHI(x, s), s), x, 1e-11 * std::max(1.0, std::fabs(x))) << x << " selector " << s;
    }
  }
  // A probability of 1 is just below 1; beyond the doubles the fractile saturates.
  EXPECT_NEAR(YLNPIN(0.0, 2), 36.56, 0.01);
  EXPECT_TRUE(std::isfinite(YLNPIN(0.0, 1)));
  EXPECT_EQ(YLNPIN(-limit(MCHCON::LARGE), 2), -limit(MCHCON::SQRT_LARGE));
  // The start value alone (A&S 26.2.23, absolute error below 4.5e-4 in the fractile).
  EXPECT_NEAR(YLNPIS(std::log(0.025)), -1.959963984540054, 4.5e-4);
}

TEST_F(NormalLogProbabilityTest, NormalLogProbabilityExponentialsAndLogarithms) {
  struct Case {
    double a;
    int flag;
    double value;
  };
  for (const Case& c :
       {Case{0.0, 1, 0.0}, Case{0.4, 1, -std::expm1(0.4)}, Case{-0.4, 1, -std::expm1(-0.4)},
        Case{1e-20, 1, -1e-20},
        // Terms below the smallest-value limit are 0.
        Case{1e-300, 1, 0.0}, Case{0.4000001, 0, std::exp(0.4000001)}, Case{-3.0, 0, std::exp(-3.0)}}) {
    int flag = -1;
    const double v = YEXPCM(c.a, flag);
    EXPECT_EQ(flag, c.flag) << c.a;
    EXPECT_NEAR(v, c.value, 2e-16 * std::fabs(c.value)) << c.a;
  }
  EXPECT_EQ(YEXPSF(limit(MCHCON::LN_SMALL) - 1.0), 0.0);
  EXPECT_EQ(YEXPSF(1e6), std::exp(limit(MCHCON::LN_LARGE)));
  EXPECT_DOUBLE_EQ(YEXPSF(1.5), std::exp(1.5));
  EXPECT_NEAR(YLN1MX(0.05), std::log(0.95), 4e-16);
  EXPECT_NEAR(YLN1MX(-0.05), std::log1p(0.05), 4e-16);
  EXPECT_NEAR(YLN1MX(1e-20), -1e-20, 1e-36);
  EXPECT_EQ(YLN1MX(0.1), std::log(1.0 - 0.1));
  EXPECT_EQ(YLN1MX(0.0), 0.0);
}

TEST_F(NormalLogProbabilityTest, NormalLogProbabilitySignedSums) {
  struct Case {
    double a, b, sa, sb;
    double result, sign;
  };
  const double ln0 = -limit(MCHCON::LARGE);
  for (const Case& c :
       {Case{1.7, 1.7, 1, -1, ln0, 1}, Case{std::log(3.0), 0.0, 1, -1, std::log(2.0), 1},
        Case{0.0, std::log(3.0), 1, -1, std::log(2.0), -1}, Case{std::log(3.0), 0.0, 1, 1, std::log(4.0), 1},
        Case{-1000.0, -1000.0, -1, -1, -1000.0 + std::log(2.0), -1},
        Case{-1.0, -1.0 - 0x1p-30, 1, -1, -1.0 + std::log(-std::expm1(-0x1p-30)), 1},
        Case{5.0, -800.0, -1, 1, 5.0, -1}}) {
    double sign = 0.0;
    EXPECT_NEAR(YLNSUM(c.a, c.b, c.sa, c.sb, sign), c.result, 1e-14 * std::max(1.0, std::fabs(c.result)))
        << c.a << " " << c.b;
    EXPECT_EQ(sign, c.sign) << c.a << " " << c.b;
  }
}

}  // namespace nlptest
}  // namespace
}  // namespace kestra
