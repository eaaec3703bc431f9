// Tests of the standard normal functions against Boost.Math and mpmath values.

#include "distributions/standard_normal.hpp"

#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <cmath>

#include "normal_fractile_cases.inc"
#include "reference_values.inc"

namespace kestra {
namespace {

const boost::math::normal_distribution<double> kNormal(0.0, 1.0);
const double kRSqrt2Pi = 1.0 / std::sqrt(2.0 * M_PI);

double relErr(double a, double b) { return std::fabs(a - b) / std::fmax(std::fabs(b), 1e-300); }

TEST(StandardNormal, AllOptionsAgreeWithBoostInsideTheRange) {
  for (double v : {-37.0, -30.0, -12.5, -5.0, -1.3, -1e-8, 0.0, 0.7, 2.0, 6.0, 9.0, 30.0, 37.0}) {
    SCOPED_TRACE(v);
    const double pdf = boost::math::pdf(kNormal, v);
    const double cdf = boost::math::cdf(kNormal, v);
    const double sf = boost::math::cdf(boost::math::complement(kNormal, v));
    double dens = -1.0, prob = -1.0;
    int status = -9;
    DISSND(6, v, dens, prob, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(dens, std::log(kRSqrt2Pi) - 0.5 * v * v, 1e-12 * (1.0 + v * v));
    EXPECT_EQ(prob, -1.0);  // option 6 leaves the probability alone
    if (std::fabs(v) < 36.0) {
      DISSND(4, v, dens, prob, status);
      EXPECT_EQ(status, 0);
      EXPECT_LT(relErr(dens, pdf), 1e-13);
      EXPECT_LT(relErr(prob, cdf), 2e-14);
      DISSND(5, v, dens, prob, status);
      EXPECT_EQ(status, 0);
      EXPECT_LT(relErr(prob, sf), 2e-14);
    }
    dens = -1.0;
    DISSND(2, v, dens, prob, status);
    EXPECT_EQ(status, 0);
    EXPECT_LT(relErr(prob, cdf), 2e-14);
    EXPECT_EQ(dens, -1.0);  // not saturated: density untouched
    DISSND(3, v, dens, prob, status);
    EXPECT_EQ(status, 0);
    EXPECT_LT(relErr(prob, sf), 2e-14);
  }
}

TEST(StandardNormal, SaturationAndRangeControl) {
  double dens = 0.0, prob = 0.0;
  int status = -9;
  DISSND(2, 0.0, dens, prob, status);
  EXPECT_EQ(prob, 0.5);
  EXPECT_EQ(status, 0);
  DISSND(1, 0.0, dens, prob, status);
  EXPECT_EQ(dens, kRSqrt2Pi);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(DISXLIM(), 37.5, 0.1);

  dens = prob = 7.0;
  DISSND(3, 40.0, dens, prob, status);
  EXPECT_EQ(dens, 0.0);
  EXPECT_EQ(prob, 0.0);
  EXPECT_EQ(status, 2);
  DISSND(2, -40.0, dens, prob, status);
  EXPECT_EQ(prob, 0.0);
  EXPECT_EQ(status, 2);
  DISSND(2, 40.0, dens, prob, status);
  EXPECT_EQ(prob, 1.0);
  EXPECT_EQ(status, 0);
  DISSND(3, -40.0, dens, prob, status);
  EXPECT_EQ(prob, 1.0);
  EXPECT_EQ(status, 0);

  // Inside the tail bound but with the log density below the exponent limit.
  prob = 7.0;
  DISSND(4, -37.0, dens, prob, status);
  EXPECT_EQ(dens, 0.0);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(prob, 7.0);

  DISSND(6, 3.0, dens, prob, status);
  EXPECT_DOUBLE_EQ(dens, std::log(kRSqrt2Pi) - 4.5);
  EXPECT_EQ(status, 0);

  // Beyond the square root of the largest safe number every option saturates.
  DISSND(1, 1e200, dens, prob, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(dens, 0.0);
  DISSND(6, -1e200, dens, prob, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(prob, 1.0);

  // An unknown option computes the density only.
  prob = 7.0;
  DISSND(9, 1.0, dens, prob, status);
  EXPECT_DOUBLE_EQ(dens, boost::math::pdf(kNormal, 1.0));
  EXPECT_EQ(prob, 7.0);
}

TEST(StandardNormal, LogDistributionAndMillsRatioAgreeWithMpmath) {
  for (const LnPhiCase& c : kLnPhiCases) {
    SCOPED_TRACE(c.v);
    const double got = DISVLP(c.v);
    if (std::fabs(c.lnPhi) < 1e-290) {
      EXPECT_LE(std::fabs(got), 1e-290);
    } else {
      EXPECT_LT(relErr(got, c.lnPhi), 1e-13);
    }
    if (c.mills > 1e-290) {
      // exp(-v^2/2 - ln PHI(v)) cancels two numbers of size v^2/2.
      EXPECT_LT(relErr(DISMLR(c.v), c.mills), 1e-15 * (50.0 + c.v * c.v));
    }
  }
  EXPECT_DOUBLE_EQ(DISVLP(0.0), std::log(0.5));
  EXPECT_TRUE(std::isnan(DISVLP(std::nan(""))));
}

TEST(StandardNormal, InverseFromLogProbabilityAgreesWithMpmath) {
  for (const LnPInverseCase& c : kLnPInverseCases) {
    SCOPED_TRACE(c.lp);
    EXPECT_NEAR(DISLPV(c.lp), c.v, 1e-12 * std::fmax(1.0, std::fabs(c.v)));
  }
  EXPECT_NEAR(DISLPV(std::log(0.5)), 0.0, 1e-12);
  EXPECT_NEAR(DISLPV(std::log(1e-300)), -37.0471, 1e-4);
  // Far below half the largest safe number: no iteration.
  EXPECT_EQ(DISLPV(-1e308), -std::sqrt(std::pow(1.797693134E+308, static_cast<double>(0.95F))));
}

TEST(StandardNormal, RoundTripOverTheWholeRange) {
  for (double v = -37.0; v <= 8.0; v += 0.25) {
    EXPECT_NEAR(DISLPV(DISVLP(v)), v, 1e-10 * std::fmax(1.0, std::fabs(v))) << v;
  }
}

TEST(StandardNormal, InverseFromProbabilityAgreesWithBoost) {
  double v = 9.0;
  int status = -9;
  for (double p : {1e-300, 1e-100, 1e-10, 0.001, 0.2, 0.4999, 0.5001, 0.9, 0.975, 0.999999}) {
    DISPTV(p, v, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(v, boost::math::quantile(kNormal, p), 1e-11 * std::fmax(1.0, std::fabs(v))) << p;
  }
  DISPTV(0.5, v, status);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(status, 0);
  for (double p : {0.0, 1.0, -0.5, 1.5}) {
    v = 9.0;
    DISPTV(p, v, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(v, 0.0);
  }
  DISPTV(0.975, v, status);
  EXPECT_NEAR(v, 1.959964, 1e-6);
}

// The fractile from a probability is exact to rounding from 1e-300 to 1 - 2^-53,
// in both tails and next to one half (where p - 1/2 is exact); from a
// logarithm, to rounding of v or of the logarithm itself (near the median the
// rounding of ln p is all that limits it).
TEST(StandardNormal, FractileIsExactToRoundingOverBothTails) {
  for (const NormalFractileCase& c : kNormalFractileCases) {
    double v = 0.0;
    int status = -9;
    DISPTV(c.p, v, status);
    EXPECT_EQ(status, 0);
    EXPECT_LE(relErr(v, c.v), 1e-15) << c.p;
  }
  for (const NormalLogFractileCase& c : kNormalLogFractileCases) {
    EXPECT_LE(std::fabs(DISLPV(c.lp) - c.v), 1e-15 * std::fmax(1.0, std::fabs(c.v))) << c.lp;
  }
}

TEST(StandardNormal, SignedLogSum) {
  struct Case {
    double la, lb, sa, sb, result, sign;
  };
  const double l2 = std::log(2.0), l3 = std::log(3.0), l5 = std::log(5.0);
  const Case cases[] = {
      {l2, l2, 1, -1, 0.0, 0.0},              // a - a vanishes
      {l2, l2, 1, 1, l2 + std::log(2.0), 1},  // la + ln 2
      {l2, l3, 1, 1, l5, 1},                  // 2 + 3
      {l5, l2, -1, 1, l3, -1},                // -5 + 2
      {l2, l5, 1, -1, l3, -1},                // 2 - 5
      {-1e300 * 10, 1.0, 1, -1, 1.0, -1},     // the smaller is exactly 0
  };
  // Nearly equal magnitudes of opposite sign, without cancellation.
  const double la = -800.0, lb = -800.0 - 1e-10;
  double sgn = 0.0;
  EXPECT_NEAR(DISLSE(la, lb, 1, -1, sgn), la + std::log(-std::expm1(lb - la)), 1e-12);
  EXPECT_EQ(sgn, 1.0);
  for (const Case& c : cases) {
    double sign = 7.0;
    const double r = DISLSE(c.la, c.lb, c.sa, c.sb, sign);
    EXPECT_NEAR(r, c.result, 1e-13 * std::fmax(1.0, std::fabs(c.result)));
    EXPECT_EQ(sign, c.sign);
  }
}

}  // namespace
}  // namespace kestra
