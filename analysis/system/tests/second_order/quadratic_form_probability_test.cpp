// Tests of the exact probability and density of a quadratic form in standard normal variables
// against parabolic closed forms and direct integration, and of the refused forms.
#include "analysis/system/second_order/quadratic_form_probability.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "work_areas/numeric_limits.hpp"
#include "analysis/system/tests/second_order/second_order_fixtures.hpp"
#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"

namespace {
namespace qdrtest {

using namespace kestra;
namespace fx = second_order_fixtures;
using Vec = std::vector<double>;

class QuadraticFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 5, mstaru = 5;
    ALERTS(0, nstars, mstaru);
    MCHINI();
    WkResetUse();
    GTFRRV(mark_);
  }
  void TearDown() override {
    int after = 0;
    GTFRRV(after);
    EXPECT_EQ(after, mark_);  // the work space comes back
  }
  // QDRFRM on the caller's data; the result, its status and the eigenvalues.
  double run(int mode, int form, double beta, const Vec& u, const Vec& alpha, int m, const Vec& a, int& ier) {
    const int n = static_cast<int>(alpha.size());
    eig_.assign(static_cast<std::size_t>(n), -99.0);
    double res = -99.0;
    QDRFRM(mode, form, beta, n, u, alpha, m, a, eig_, res, ier);
    return res;
  }
  Vec eig_;
  int mark_ = 0;
};

double phiUpper(double x) { return 0.5 * std::erfc(x / std::sqrt(2.0)); }

}  // namespace qdrtest

using SormQuadraticForm = qdrtest::QuadraticFormTest;

TEST_F(SormQuadraticForm, ExactParabolicProbabilities) {
  // FORM 2: Q = beta - y_N + sum lambda_j y_j^2, against direct integration.
  struct Case {
    double beta;
    qdrtest::Vec a;
    double expected;
  };
  const Case cases[] = {
      {3.0, {0.05}, qdrtest::fx::kParabolicLambda005},  // g = 3 - u2 + 0.05 u1^2
      {3.0, {-0.1}, qdrtest::fx::kParabolicLambdaM01},  // curvature -0.2
      {2.0, {0.15, 0.0, 0.0, -0.05}, qdrtest::fx::kParabolicTwo},
  };
  for (const Case& c : cases) {
    const int m = c.a.size() == 1 ? 1 : 2;
    const qdrtest::Vec alpha(static_cast<std::size_t>(m + 1), 0.0);
    int ier = -1;
    const double res = run(1, 2, c.beta, alpha, alpha, m, c.a, ier);
    ASSERT_EQ(ier, 0);
    EXPECT_NEAR(std::exp(res), c.expected, 1e-5 * c.expected) << c.a[0];
    EXPECT_EQ(eig_.back(), 0.0);
  }
  EXPECT_LT(qdrtest::fx::kParabolicLambda005, qdrtest::fx::kHohenbichlerKappa01);
}

TEST_F(SormQuadraticForm, NoCurvatureGivesTheFirstOrderProbabilityAndDensity) {
  const qdrtest::Vec zero = {0.0, 0.0};
  const qdrtest::Vec a = {0.0};
  int ier = -1;
  double res = run(1, 2, 3.0, zero, zero, 1, a, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_NEAR(std::exp(res), qdrtest::fx::kPhiMinus3, 1e-5 * qdrtest::fx::kPhiMinus3);
  res = run(2, 2, 3.0, zero, zero, 1, a, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_NEAR(std::exp(res), qdrtest::fx::kPhi3Density, 1e-5 * qdrtest::fx::kPhi3Density);
  const qdrtest::Vec curved = {0.05};
  res = run(2, 2, 3.0, zero, zero, 1, curved, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_NEAR(std::exp(res), qdrtest::fx::kParabolicDensityLambda005,
              1e-5 * qdrtest::fx::kParabolicDensityLambda005);
}

TEST_F(SormQuadraticForm, TaylorAndDiagonalFormsAgainstDirectIntegration) {
  int ier = -1;
  // Mixed eigenvalue signs (a zero-free form whose stationary value decides the ray).
  double res = run(1, 1, 2.0, {1.2, 1.6}, {0.6, 0.8}, 2, {0.1, 0.05, 0.05, -0.08}, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_NEAR(std::exp(res), qdrtest::fx::kTaylorMixed, 1e-5 * qdrtest::fx::kTaylorMixed);
  EXPECT_LT(eig_[0], 0.0);
  EXPECT_GT(eig_[1], 0.0);
  // Both eigenvalues positive, a large probability: the trapezoid levels are
  // accepted after 100 evaluations once the relative change is below 1%, here
  // at a change of 0.35%, so the result holds to a few parts in 10^4.
  res = run(1, 1, 0.5, {0.5, 0.0}, {1.0, 0.0}, 2, {0.3, 0.1, 0.1, 0.2}, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_NEAR(std::exp(res), qdrtest::fx::kTaylorPositive, 5e-4 * qdrtest::fx::kTaylorPositive);
  // Diagonal form: only the diagonal of A counts.
  res = run(1, 3, 2.5, {2.0, 1.5}, {0.8, 0.6}, 2, {0.12, 7.0, 7.0, -0.04}, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_NEAR(std::exp(res), qdrtest::fx::kDiagonalForm, 1e-5 * qdrtest::fx::kDiagonalForm);
  EXPECT_EQ(eig_, (qdrtest::Vec{0.12, -0.04}));
}

TEST_F(SormQuadraticForm, LinearTaylorFormIsTheFirstOrderProbability) {
  // A = 0 and U = beta alpha: Q = beta - alpha'u, P = PHI(-beta).
  int ier = -1;
  const double res = run(1, 1, 1.0, {0.6, 0.8}, {0.6, 0.8}, 2, {0.0, 0.0, 0.0, 0.0}, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_NEAR(std::exp(res), qdrtest::phiUpper(1.0), 1e-5 * qdrtest::phiUpper(1.0));
}

TEST_F(SormQuadraticForm, EigenvalueBelowTheLimitIsRefused) {
  int ier = -1;
  double res = run(1, 2, 2.0, {0.0, 0.0}, {0.0, 0.0}, 1, {-0.6}, ier);
  EXPECT_EQ(ier, 2);
  EXPECT_EQ(res, -99.0);  // not set
  res = run(1, 2, 2.0, {0.0, 0.0}, {0.0, 0.0}, 1, {-0.49}, ier);
  EXPECT_EQ(ier, 0);  // just above -1.01/beta the integral still exists
  EXPECT_GT(res, std::log(qdrtest::phiUpper(2.0)));
}

TEST_F(SormQuadraticForm, FormThatIsNotANumberIsAFailure) {
  // A curvature that is not a number (a failed difference upstream): the
  // eigenvalues of the parabolic form cannot be found (IER 4), the Taylor
  // and diagonal forms give no convergent integral (IER 3); either way the
  // result stays unset instead of being a NaN reported as success.
  struct Case {
    int form;
    int m;
    int ier;
  };
  for (const Case c : {Case{1, 3, 3}, Case{2, 2, 4}, Case{3, 3, 3}}) {
    SCOPED_TRACE(c.form);
    qdrtest::Vec a(static_cast<std::size_t>(c.m * c.m), 0.1);
    a[0] = std::nan("");
    int ier = -1;
    const double res = run(1, c.form, 3.0, {0.0, 0.0, 3.0}, {0.0, 0.0, 1.0}, c.m, a, ier);
    EXPECT_EQ(ier, c.ier);
    EXPECT_EQ(res, -99.0);
  }
}

TEST_F(SormQuadraticForm, ComplementedFormForALargeProbabilityAndItsDensity) {
  // BETA = -2 and no curvature: P(Q <= 0) = PHI(2). The scaler at the saddle
  // point of Q is about 0.54, that of -Q about 1.31, so -Q is integrated and
  // the result complemented. The density of -Q at 0 is that of Q: phi(2),
  // never ln(1 - f).
  const qdrtest::Vec zero = {0.0, 0.0};
  const qdrtest::Vec a = {0.0};
  int ier = -1;
  double res = run(1, 2, -2.0, zero, zero, 1, a, ier);
  ASSERT_EQ(ier, 0);
  const double p = 1.0 - qdrtest::phiUpper(2.0);
  EXPECT_NEAR(std::exp(res), p, 1e-5 * p);
  res = run(2, 2, -2.0, zero, zero, 1, a, ier);
  ASSERT_EQ(ier, 0);
  const double f = std::exp(-2.0) / std::sqrt(2.0 * M_PI);
  EXPECT_NEAR(std::exp(res), f, 1e-5 * f);
}

}  // namespace
