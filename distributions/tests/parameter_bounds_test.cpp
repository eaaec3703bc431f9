// Tests of the checks of distribution parameters against their bounds and constraints, and of the
// element checks of correlation and covariance sequences.
#include "distributions/parameter_bounds.hpp"

#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

using namespace kestra;
using kestra::testing_support::allLines;
using kestra::testing_support::issued;

namespace {

using BoundsTest = kestra::testing_support::RegistryTest;

// The status starts at -99, a value no test here expects, so a DISCKP that fails to set it is
// noticed. Option 1 tests bounds and constraints among the parameters, 2 only the constraints that
// involve the argument, 3 both, and a negative option does the same without messages.
int check(int option, double argument, int idist, int inseq, std::vector<double> values) {
  int status = -99;
  DISCKP(option, argument, idist, inseq, values, status);
  return status;
}

TEST_F(BoundsTest, OperatorsAndTheirKeys) {
  // Here d is the left side minus the right side, and operators 1 to 6 ask whether it is >, >=, <,
  // <=, = or != zero. There is no tolerance, so -1e-300 already fails >=. A NaN must fail even the
  // last operator, although NaN != 0 is true in C++.
  struct Case {
    int op;
    double d;
    int status;
    const char* key;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {1, 1.0, 0, ""},
      {1, 0.0, 1, "MustBeGreaterThan"},
      {2, 0.0, 0, ""},
      {2, -1e-300, 1, "CannotBeLessThan"},
      {3, -1.0, 0, ""},
      {3, 0.0, 1, "MustBeLessThan"},
      {4, 0.0, 0, ""},
      {4, 2.0, 1, "CannotBeGreaterThan"},
      {5, 0.0, 0, ""},
      {5, 1.0, 1, "MustBeEqualTo"},
      {6, 1.0, 0, ""},
      {6, 0.0, 1, "MustBeUnequalTo"},
      {1, nan, 1, "MustBeGreaterThan"},
      {6, nan, 1, "MustBeUnequalTo"},
  };
  for (const Case& c : cases) {
    std::string key;
    int status = -9;
    DISOP(c.op, c.d, key, status);
    EXPECT_EQ(status, c.status) << c.op << " " << c.d;
    // The key names the message for a violated relation, so it is compared only when the status is
    // 1.
    if (c.status == 1) {
      EXPECT_EQ(key, c.key);
    }
  }
  std::string key;
  int status = 0;
  // An operator outside 1 to 6 gives -1, which keeps a programming error apart from a violated
  // relation.
  DISOP(7, 1.0, key, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(allLines(), (std::vector<std::string>{"Illegal operator number:          7 in DISOP"}));
}

TEST_F(BoundsTest, ZeroStandardDeviationViolatesItsBound) {
  // The bound on the standard deviation is strict, so zero itself is refused, with one message
  // that shows the value and its limit.
  EXPECT_EQ(check(1, 0.0, DISDST.Normal, DISSEQ.MeanStD, {1.0, 0.0}), 1);
  ASSERT_EQ(issued().size(), 1u);
  EXPECT_EQ(issued()[0].stars, 1);
  EXPECT_EQ(issued()[0].lines, (std::vector<std::string>{"Stand-Dev   :   0.000     must be >   0.000"}));
}

TEST_F(BoundsTest, ExcludedValueAndTwoSidedBounds) {
  EXPECT_EQ(check(1, 0.0, DISDST.GenPareto, DISSEQ.SigKsiPLow, {1.0, 0.0, 0.0}), 1);
  EXPECT_EQ(allLines(), (std::vector<std::string>{"KsiP        :   0.000     must not be =   0.000"}));
  issued().clear();
  // Checking goes on after the first bad parameter, and both lines are reported. The count 0.5 is
  // under its inclusive minimum of 1, while the probability 1.0 fails a strict upper bound.
  EXPECT_EQ(check(1, 0.0, DISDST.Binomial, DISSEQ.NProbab, {0.5, 1.0}), 1);
  EXPECT_EQ(allLines(), (std::vector<std::string>{"Number      :  0.5000     cannot be <   1.000",
                                                  "Probability :   1.000     must be <   1.000"}));
  issued().clear();
  // Below the lower bound the upper bound is not tested.
  EXPECT_EQ(check(1, 0.0, DISDST.Binomial, DISSEQ.NProbab, {3.0, -0.5}), 1);
  EXPECT_EQ(allLines(), (std::vector<std::string>{"Probability : -0.5000     must be >   0.000"}));
}

TEST_F(BoundsTest, LargeDiscreteParametersPass) {
  // The log-space computations of the binomial and Poisson need n = 1100 and
  // a mean of 1000 to come through the checks untouched.
  EXPECT_EQ(check(1, 0.0, DISDST.Binomial, DISSEQ.NProbab, {1100.0, 0.3}), 0);
  EXPECT_EQ(check(1, 0.0, DISDST.Poisson, DISSEQ.Mean, {1000.0}), 0);
  // Option 2 adds an argument, and 950 passes against a mean of 1000.
  EXPECT_EQ(check(2, 950.0, DISDST.Poisson, DISSEQ.Mean, {1000.0}), 0);
  EXPECT_TRUE(issued().empty());
}

TEST_F(BoundsTest, EveryViolatedConstraintIsReported) {
  EXPECT_EQ(check(1, 0.0, DISDST.Beta, DISSEQ.RTLim, {2.0, 1.0, 0.0, 1.0}), 1);
  // With R = 2 and T = 1 two separate constraints fail, and each issues its own message with the
  // operands in its own order. Stopping at the first would leave only one.
  ASSERT_EQ(issued().size(), 2u);
  EXPECT_EQ(issued()[0].lines, (std::vector<std::string>{"T must be greater than or equal to R",
                                                         "T           :   1.000", "R           :   2.000"}));
  EXPECT_EQ(issued()[1].lines,
            (std::vector<std::string>{"Parameter T <= R", "R           :   2.000", "T           :   1.000"}));
  EXPECT_EQ(issued()[1].stars, 1);
}

TEST_F(BoundsTest, RestrictedConstraintsApplyOnlyToTheirDistributions) {
  // The values are Low = 0, Most-Likely = 2 and Upper = 1, so exactly one ordering is broken: the
  // mode lies above the upper bound.
  const std::vector<double> values = {0.0, 2.0, 1.0};
  int ntested = 0;
  // Filling f with -99 makes entries that DISCKC did not write stand out. It stores one constraint
  // value for each constraint tested, in the order tested.
  std::vector<double> f(MDISCO, -99.0);
  int status = -9;
  DISCKC(1, DISDST.Triangle, DISSEQ.LowMostLUp, values, 0.0, ntested, f, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ntested, 3);  // 153, 156, 158; the Beta constraint 169 is skipped
  EXPECT_EQ(f[2], -1.0);  // Upper-Bound - Most-Likely
  ASSERT_EQ(issued().size(), 1u);
  EXPECT_EQ(issued()[0].lines[0], "Upper-Bound must be greater than or equal to Most-Likely");

  issued().clear();
  // The same sequence and values under Beta bring in the fourth constraint. It holds, so the
  // status of 1 still comes from the mode above the upper bound, and the negative option keeps
  // that silent.
  DISCKC(-1, DISDST.Beta, DISSEQ.LowMostLUp, values, 0.0, ntested, f, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ntested, 4);
  // 169: (Upp + 4 Mode - 5 Low)(4 Mode + Low + 5 Upp) - (Upp - Low)^2 = 9*13 - 1
  EXPECT_DOUBLE_EQ(f[3], 116.0);
  EXPECT_TRUE(issued().empty());
}

TEST_F(BoundsTest, ArgumentTestLeavesBoundsAlone) {
  // Both ends are strict for the argument: 1.0 on the upper limit and 0.0 on the lower are each
  // refused, and 0.5 between them passes.
  EXPECT_EQ(check(2, 1.0, DISDST.Uniform, DISSEQ.Limits, {0.0, 1.0}), 1);
  EXPECT_EQ(allLines(), (std::vector<std::string>{"Upper-Bound must be greater than Argument",
                                                  "Upper-Bound :   1.000", "Argument    :   1.000"}));
  issued().clear();
  EXPECT_EQ(check(2, 0.0, DISDST.Uniform, DISSEQ.Limits, {0.0, 1.0}), 1);
  EXPECT_EQ(issued()[0].lines[0], "Argument must be greater than Lower-Bound");
  issued().clear();
  EXPECT_EQ(check(2, 0.5, DISDST.Uniform, DISSEQ.Limits, {0.0, 1.0}), 0);
  // A negative rate violates its bound, but the argument test does not look.
  EXPECT_EQ(check(2, 0.5, DISDST.Exponential, DISSEQ.RateLow, {-1.0, 0.0}), 0);
  EXPECT_TRUE(issued().empty());
  // Option 1 tests the bound and leaves the argument constraint alone.
  EXPECT_EQ(check(1, -5.0, DISDST.Exponential, DISSEQ.RateLow, {-1.0, 0.0}), 1);
  EXPECT_EQ(issued().size(), 1u);
  issued().clear();
  // The rate -1 breaks its bound and the argument -5 lies below the lower limit 0. Option 3 makes
  // both tests and issues two messages, where option 1 above issued one.
  EXPECT_EQ(check(3, -5.0, DISDST.Exponential, DISSEQ.RateLow, {-1.0, 0.0}), 1);
  EXPECT_EQ(issued().size(), 2u);
}

TEST_F(BoundsTest, SilentOptionLeavesTheBufferAlone) {
  // A line already waiting in the message buffer must survive a silent check that finds
  // violations. Reading it back, followed by a length of -1 for an empty buffer, shows that
  // nothing was removed or added.
  MSGPUT("kept line");
  EXPECT_EQ(check(-1, 0.0, DISDST.Beta, DISSEQ.RTLim, {2.0, 1.0, 0.0, 1.0}), 1);
  EXPECT_TRUE(issued().empty());
  std::string text;
  int length = 0;
  MSGGETLIN(text, length);
  EXPECT_EQ(text, "kept line");
  MSGGETLIN(text, length);
  EXPECT_EQ(length, -1);
}

TEST_F(BoundsTest, CorrelationSequenceElementChecks) {
  // For two variables the list holds one correlation, two standard deviations and two means. A
  // correlation of exactly 1 is refused, and the negative second deviation is reported as well
  // rather than hidden by the first failure.
  EXPECT_EQ(check(1, 0.0, DISDST.MultiNormal, DISSEQ.CorStDMean, {1.0, 1.0, -1.0, 0.0, 0.0}), 1);
  EXPECT_EQ(allLines(), (std::vector<std::string>{"Corr-1-2    :   1.000     must be between -1 and 1",
                                                  "StDev-2     :  -1.000     must be positive"}));
  issued().clear();
  EXPECT_EQ(check(-1, 0.0, DISDST.MultiNormal, DISSEQ.CorStDMean, {0.5, 1.0, 2.0, 0.0, 0.0}), 0);
}

TEST_F(BoundsTest, CovarianceSequenceElementChecks) {
  // The list starts with variance 4, covariance 6.5 and variance 9. A covariance may not exceed
  // sqrt(4 * 9) = 6 in size, so 6.5 fails and the message shows the limits -6 and 6.
  EXPECT_EQ(check(1, 0.0, DISDST.MultiNormal, DISSEQ.CovarMean, {4.0, 6.5, 9.0, 0.0, 0.0}), 1);
  const std::vector<std::string> lines = allLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 12), "Covar-1-2   ");
  EXPECT_NE(lines[0].find("6.500"), std::string::npos);
  EXPECT_NE(lines[0].find("-6.000"), std::string::npos);
  EXPECT_NE(lines[0].find("and   6.000"), std::string::npos);
  issued().clear();
  // A non-positive variance is reported and its covariances are not tested.
  EXPECT_EQ(check(1, 0.0, DISDST.MultiNormal, DISSEQ.CovarMean, {4.0, 100.0, 1.0, -1.0, 0.5, 9.0, 0, 0, 0}),
            1);
  // The matrix is stored row by row from the diagonal: 4, 100, 1, then -1, 0.5, then 9. Variance 2
  // is -1, so the covariances 100 and 0.5 that involve it are skipped. Covariance 1 between
  // variables 1 and 3 is within sqrt(4 * 9) = 6, which leaves a single message.
  EXPECT_EQ(allLines().size(), 1u);
  EXPECT_EQ(allLines()[0].substr(0, 12), "Covar-2-2   ");
  issued().clear();
  // The elements of a Cholesky factor get no such check, so negative diagonal entries pass here.
  EXPECT_EQ(check(1, 0.0, DISDST.MultiNormal, DISSEQ.CholMean, {-1.0, 5.0, -3.0, 0, 0}), 0);
}

TEST_F(BoundsTest, IllegalSequenceAndShortValueLists) {
  // An unknown sequence number gives status 2, where a violated bound or constraint gives 1.
  EXPECT_EQ(check(1, 0.0, DISDST.Normal, 16, {1.0, 1.0}), 2);
  EXPECT_EQ(allLines(), (std::vector<std::string>{"Illegal input sequence number:         16 in DISPM"}));
  issued().clear();
  // Fewer values than the sequence has parameters: refused, never read beyond.
  EXPECT_EQ(check(1, 0.0, DISDST.Beta, DISSEQ.RTLim, {2.0, 3.0}), 1);
  EXPECT_EQ(allLines(),
            (std::vector<std::string>{"Too few values:          2 given,          4 needed in DISCKP"}));
  issued().clear();
  // Positions count from 1, so the second operand would be read from a third value that the
  // two-element list does not have. DISTOC must answer -1 instead of reading it.
  const int positions[2] = {-1, 3};
  double f = 0.0;
  int status = 0;
  DISTOC(1, DISCNS.ArgAboveLow, positions, std::vector<double>{1.0, 2.0}, 0.0, f, status);
  EXPECT_EQ(status, -1);
}

TEST_F(BoundsTest, ConstraintFunctionsAtKnownPoints) {
  struct Case {
    int function;
    std::vector<double> x;
    double value;
  };
  // Some rows can be followed by hand. Function 10 at (0.5, 0.1, 0, 1) is 0.5 * 0.5 - 0.1^2 =
  // 0.24, the room a variance has between two limits. Function 11 takes a coefficient of variation
  // instead: 0.5 * 1.5 - (0.5 * 0.2)^2 = 0.74. The two Hermite rows lie on either side of kurtosis
  // 3, where h is formed differently.
  const Case cases[] = {
      {1, {3, 1}, 2},
      {2, {1, 2, 3}, 2},
      {3, {1, 2, 3}, 0},
      {4, {2, 1, 3}, 1},
      {5, {1, 2, 3}, -4},
      {6, {4.5, 1}, 2},
      {7, {0.7, 3.0}, -1e-6},
      {8, {0.0, 3.0000005}, -1e-6},
      {9, {2, -3}, -6},
      {10, {0.5, 0.1, 0, 1}, 0.24},
      {11, {-0.5, 0.2, -1, 1}, 0.74},
      {13, {1, 2, 5}, 2},
      {14, {-2, 0.5, 1, 4}, 2},
      {15, {1, 4}, 3},
      // Hermite, kurtosis 3 + 2 (h = (2 - 1)/18) and 2 (h = -1/24), no skewness.
      {7, {0.0, 5.0}, -12.0 / 18.0 * (1.0 - 3.0 / 18.0)},
      {7, {0.0, 2.0}, -12.0 * (-1.0 / 24.0) * (3.0 / 24.0 - 1.0)},
  };
  for (const Case& c : cases) {
    double value = 0.0;
    int status = -9;
    DISFU(c.function, c.x, value, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(value, c.value, 1e-12) << c.function;
  }
  // Function 16: probability content of [x4, x3] of N(x1, x2) against Boost.
  const boost::math::normal_distribution<double> n(1.0, 2.0);
  double value = 0.0;
  int status = 0;
  // The upper limit comes third and the lower fourth, so swapping them would turn the probability
  // negative.
  DISFU(16, std::vector<double>{1.0, 2.0, 4.0, -0.5}, value, status);
  EXPECT_NEAR(value, boost::math::cdf(n, 4.0) - boost::math::cdf(n, -0.5), 1e-14);
  DISFU(17, std::vector<double>{1.0, 2.0}, value, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(allLines(), (std::vector<std::string>{"Illegal function number:         17 in DISFU"}));
  issued().clear();
  // Function 10 needs four values, and two are refused with status 1.
  DISFU(10, std::vector<double>{1.0, 2.0}, value, status);
  EXPECT_EQ(status, 1);
}

TEST_F(BoundsTest, DerivativesMatchCentralDifferences) {
  // Each point has four values, and functions with fewer arguments use the leading ones. The
  // second coordinates 1.3, 2.2 and 3.6 put the Hermite functions on both sides of kurtosis 3.
  const std::vector<std::vector<double>> points = {
      {0.7, 1.3, -0.4, 2.1}, {-0.3, 3.6, 0.2, 5.0}, {0.4, 2.2, 1.5, -0.8}};
  for (int function = 1; function <= DIS_NFUNC; ++function) {
    for (const std::vector<double>& p : points) {
      std::vector<double> x = p;
      // Function 16 is given its own point, with a positive standard deviation of 1.7 and an upper
      // limit above the lower one.
      if (function == 16) x = {0.3, 1.7, 2.0, -1.0};
      std::vector<double> d(4, 0.0);
      int status = -9;
      DISDFU(function, x, d, status);
      ASSERT_EQ(status, 0);
      // The number of arguments is listed by hand and falls back to 3. A function added under
      // DIS_NFUNC enters this loop by itself, so its count must be added here if it is not 3.
      const int arity =
          function == 1 || function == 6 || function == 7 || function == 8 || function == 9 || function == 15
              ? 2
              : (function == 10 || function == 11 || function == 14 || function == 16 ? 4 : 3);
      for (int i = 0; i < arity; ++i) {
        const double h = 1e-5 * std::max(1.0, std::fabs(x[static_cast<std::size_t>(i)]));
        std::vector<double> up = x;
        std::vector<double> dn = x;
        up[static_cast<std::size_t>(i)] += h;
        dn[static_cast<std::size_t>(i)] -= h;
        double fu = 0.0;
        double fd = 0.0;
        DISFU(function, up, fu, status);
        DISFU(function, dn, fd, status);
        EXPECT_NEAR(d[static_cast<std::size_t>(i)], (fu - fd) / (2 * h), 2e-5)
            << "function " << function << " d/dx" << i + 1;
      }
    }
  }
}

TEST_F(BoundsTest, ConstraintDerivativesThroughThePositionMap) {
  // Constraint 173 over Mu-Sigma-Lim: (Mu, Sigma, Upper, Lower) = values 1, 2, 4, 3.
  int count = 0;
  int positions[MDISCP] = {};
  int status = -9;
  DISCOP(DISSEQ.MuSigmaLim, 4, count, positions, status);
  ASSERT_EQ(count, 4);
  // The values are in sequence order, with Low before Upp, but d follows the operands of the
  // constraint. That is why d[2] below belongs to the upper limit although values[2] is the lower
  // one.
  const std::vector<double> values = {1.0, 2.0, -0.5, 4.0};  // Mu, Sigma, Low, Upp
  std::vector<double> d(4, 0.0);
  DISDCO(DISCNS.TruncNormalContent, std::span<const int>(positions, 4), values, 0.0, d, status);
  EXPECT_EQ(status, 0);
  const boost::math::normal_distribution<double> n;
  // The standardized limits are u = 1.5 and l = -0.75. The derivatives are normal densities there,
  // divided by Sigma = 2 by the chain rule, with a minus sign for the lower limit because raising
  // it removes probability.
  const double u = (4.0 - 1.0) / 2.0;
  const double l = (-0.5 - 1.0) / 2.0;
  EXPECT_NEAR(d[2], boost::math::pdf(n, u) / 2.0, 1e-14);   // d/dUpper
  EXPECT_NEAR(d[3], -boost::math::pdf(n, l) / 2.0, 1e-14);  // d/dLower
  DISDCO(999, std::span<const int>(positions, 4), values, 0.0, d, status);
  EXPECT_EQ(status, -1);
}

TEST_F(BoundsTest, BoundCheckReportsIllegalParameters) {
  int status = 0;
  // The first parameter is legal and 1.0 satisfies its bound, so the -1 comes from the unknown
  // number 99, which the message names.
  DISCKB(std::vector<int>{DISPRM.StandDev, 99}, std::vector<double>{1.0, 1.0}, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(allLines(), (std::vector<std::string>{"Illegal parameter number:         99 in DISBPM"}));
}

}  // namespace
