// Tests of the asymptotic second-order probability (Breitung's and Hohenbichler's forms on a
// parabola, the refused curvatures) and of its small symmetric-matrix numerics.
#include "analysis/system/second_order/asymptotic_second_order.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "work_areas/numeric_limits.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/system/tests/second_order/second_order_fixtures.hpp"
#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace {
namespace asotest {

using namespace kestra;
namespace fx = second_order_fixtures;

class AsymptoticTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 5, mstaru = 5;
    ALERTS(0, nstars, mstaru);
    MCHINI();
    WkResetUse();
    saved_ = Yoptns();
    Yoptns().normalLogSelector = 2;
    GTFRRV(mark_);
  }
  void TearDown() override {
    int after = 0;
    GTFRRV(after);
    EXPECT_EQ(after, mark_);  // the work space comes back
    Yoptns() = saved_;
  }
  // ln P2 by the curvatures (LG 1) and by the determinant of the diagonal
  // matrix holding them (LG 0); both must agree.
  double both(int method, double beta, const std::vector<double>& kappa, int& ier) {
    Yoptns().sormVariant = method;
    const int n = static_cast<int>(kappa.size());
    std::vector<double> q(static_cast<std::size_t>(n * n), 0.0);
    for (int i = 0; i < n; ++i) q[static_cast<std::size_t>(i * n + i)] = kappa[static_cast<std::size_t>(i)];
    double lp1 = 0, cf1 = 0, lp0 = 0, cf0 = 0;
    int ier0 = 0;
    YPARQU(n, beta, q, kappa, lp1, cf1, 1, ier);
    YPARQU(n, beta, q, kappa, lp0, cf0, 0, ier0);
    if (ier == 0 && ier0 == 0) {
      EXPECT_NEAR(lp0, lp1, 1e-13);
      EXPECT_NEAR(cf0, cf1, 1e-13);
      EXPECT_NEAR(cf1, lp1 - std::log(0.5 * std::erfc(beta / std::sqrt(2.0))), 1e-12);
    }
    return lp1;
  }
  std::string shown() const {
    std::string all;
    for (const auto& line : capture_.lines()) all += line + "\n";
    return all;
  }

  testsupport::MessageCapture capture_;
  YOPTNS saved_;
  int mark_ = 0;
};

}  // namespace asotest

using SormAsymptotic = asotest::AsymptoticTest;

TEST_F(SormAsymptotic, BreitungAndHohenbichlerOnTheParabola) {
  // g = 3 - u2 + 0.05 u1^2: one curvature 0.1 at beta 3; and its mirror
  // g = 3 - u2 - 0.1 u1^2 with curvature -0.2, where the correction raises P.
  struct Case {
    int method;
    double beta;
    std::vector<double> kappa;
    double expected;
  };
  const Case cases[] = {
      {1, 3.0, {0.1}, asotest::fx::kBreitungKappa01},
      {2, 3.0, {0.1}, asotest::fx::kHohenbichlerKappa01},
      {1, 3.0, {-0.2}, asotest::fx::kBreitungKappaM02},
      {2, 3.0, {-0.2}, asotest::fx::kHohenbichlerKappaM02},
      {1, 2.0, {0.3, -0.1}, asotest::fx::kBreitungTwo},
      {2, 2.0, {0.3, -0.1}, asotest::fx::kHohenbichlerTwo},
      {1, -1.5, {-0.2}, asotest::fx::kBreitungNegativeBeta},
  };
  for (const Case& c : cases) {
    int ier = -1;
    const double lp = both(c.method, c.beta, c.kappa, ier);
    ASSERT_EQ(ier, 0);
    EXPECT_NEAR(std::exp(lp), c.expected, 1e-13 * c.expected) << c.method << " " << c.kappa[0];
  }
  EXPECT_LT(asotest::fx::kBreitungKappa01, asotest::fx::kPhiMinus3);   // positive curvature: less
  EXPECT_GT(asotest::fx::kBreitungKappaM02, asotest::fx::kPhiMinus3);  // negative curvature: more
}

TEST_F(SormAsymptotic, NoCurvatureOrNoMethodLeavesTheFirstOrderProbability) {
  for (int method : {0, 1, 2}) {
    int ier = -1;
    const double lp = both(method, 3.0, {0.0, 0.0}, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_NEAR(lp, std::log(asotest::fx::kPhiMinus3), 1e-13);
  }
  kestra::Yoptns().sormVariant = 1;
  double lp = 0, cf = 1;
  int ier = -1;
  std::vector<double> none(1, 0.0);
  kestra::YPARQU(0, 2.0, none, none, lp, cf, 1, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(cf, 0.0);
}

TEST_F(SormAsymptotic, MillsRatioAtZero) {
  int ier = -1;
  const double lp = both(2, 0.0, {0.5}, ier);
  ASSERT_EQ(ier, 0);
  const double psi = 2.0 / std::sqrt(2.0 * M_PI);  // phi(0)/PHI(0) = 0.79788...
  EXPECT_NEAR(lp, std::log(0.5) - 0.5 * std::log(1.0 + 0.5 * psi), 1e-13);
}

TEST_F(SormAsymptotic, CurvatureAtTheLowerLimitIsRefusedWithAMessage) {
  int ier = 0;
  both(1, 3.0, {-1.0 / 3.0}, ier);
  EXPECT_EQ(ier, 9611);
  EXPECT_NE(shown().find("Error in second order reliability calculation:"), std::string::npos);
  EXPECT_NE(shown().find("A curvature: -3.33333E-01 violates the lower limit:-3.33333E-01"),
            std::string::npos)
      << shown();
  // The determinant form reports the non-positive determinant.
  kestra::Yoptns().sormVariant = 1;
  std::vector<double> q = {-0.5};
  double lp = 7, cf = 7;
  kestra::YPARQU(1, 3.0, q, q, lp, cf, 0, ier);
  EXPECT_EQ(ier, 9612);  // the diagonal of I + 3Q is negative
  EXPECT_EQ(lp, 7.0);
  EXPECT_EQ(q[0], -0.5);  // restored
}

TEST_F(SormAsymptotic, AFactorThatCannotBeToldFromZeroIsRefused) {
  // A ring of nearest points leaves one factor 1 + beta kappa at 0 give or
  // take the differences' error: at or below 0.01 it is refused like 0 (9611, or 9612 or 9613 in the
  // determinant form), and with psi = beta the message says the design point is no minimum. Each matrix is
  // diag(kappa, 0.1) turned by 30 degrees, so that the determinant form meets the small factor inside a full
  // matrix.
  struct Case {
    int method;
    double factor;  // 1 + 3 kappa of the small curvature
    bool refused;
    bool notMinimum;
  };
  const Case cases[] = {
      {1, 0.001, true, true},
      {1, -0.001, true, true},
      {1, 0.009, true, true},
      {1, 0.02, false, false},
      // psi = phi(3)/PHI(-3) = 3.2831...: 1 + psi kappa = -0.0022 at a design
      // point that is a minimum, so the formula alone is refused.
      {2, 0.08, true, false},
      {2, 0.5, false, false},
  };
  const double c30 = std::cos(M_PI / 6.0), s30 = std::sin(M_PI / 6.0);
  for (const Case& c : cases) {
    capture_.clear();
    kestra::Yoptns().sormVariant = c.method;
    const double kappa = (c.factor - 1.0) / 3.0;
    const std::vector<double> q = {kappa * c30 * c30 + 0.1 * s30 * s30, (kappa - 0.1) * c30 * s30,
                                   (kappa - 0.1) * c30 * s30, kappa * s30 * s30 + 0.1 * c30 * c30};
    const std::vector<double> eig = {kappa, 0.1};
    for (int lg : {1, 0}) {
      std::vector<double> m = q;
      double lp = 7, cf = 7;
      int ier = -1;
      kestra::YPARQU(2, 3.0, m, eig, lp, cf, lg, ier);
      if (!c.refused) {
        ASSERT_EQ(ier, 0) << c.factor << " " << lg;
        const double psi = c.method == 1 ? 3.0 : asotest::fx::kPhi3Density / asotest::fx::kPhiMinus3;
        const double expected = asotest::fx::kPhiMinus3 / std::sqrt((1.0 + psi * kappa) * (1.0 + psi * 0.1));
        EXPECT_NEAR(std::exp(lp), expected, 1e-12 * expected) << c.factor << " " << lg;
        continue;
      }
      // The determinant form: a negative factor may already fail the determinant.
      if (lg == 1)
        EXPECT_EQ(ier, 9611) << c.factor;
      else
        EXPECT_TRUE(ier == 9612 || ier == 9613) << ier << " " << c.factor;
      EXPECT_EQ(lp, 7.0);                                              // not set
      for (const std::size_t i : {0U, 1U, 3U}) EXPECT_EQ(m[i], q[i]);  // the lower triangle restored
    }
    const std::string text = shown();
    if (c.refused) {
      EXPECT_NE(text.find("Error in second order reliability calculation:"), std::string::npos);
    }
    EXPECT_EQ(text.find("The design point is not a minimum of the distance to the") != std::string::npos,
              c.notMinimum)
        << c.method << " " << c.factor << "\n"
        << text;
  }
}

TEST_F(SormAsymptotic, DeterminantFormOfAFullMatrixMatchesItsEigenvalues) {
  kestra::Yoptns().sormVariant = 2;
  const int n = 3;
  std::vector<double> q = {0.2, 0.05, -0.03, 99, -0.1, 0.02, 99, 99, 0.15};  // lower triangle read
  std::vector<double> full = {0.2, 0.05, -0.03, 0.05, -0.1, 0.02, -0.03, 0.02, 0.15};
  std::vector<double> eig(3);
  int ier = -1;
  kestra::YEIGWT(n, full, eig, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_LE(eig[0], eig[1]);
  EXPECT_LE(eig[1], eig[2]);
  EXPECT_NEAR(eig[0] + eig[1] + eig[2], 0.25, 1e-15);  // the trace
  double lp1 = 0, cf1 = 0, lp0 = 0, cf0 = 0;
  kestra::YPARQU(n, 2.5, q, eig, lp1, cf1, 1, ier);
  ASSERT_EQ(ier, 0);
  const std::vector<double> before = q;
  kestra::YPARQU(n, 2.5, q, eig, lp0, cf0, 0, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_NEAR(cf0, cf1, 1e-13);
  for (int j = 0; j < n; ++j)
    for (int i = j; i < n; ++i)
      EXPECT_EQ(q[static_cast<std::size_t>(j * n + i)], before[static_cast<std::size_t>(j * n + i)]);
}

TEST_F(SormAsymptotic, EigenvaluesOfKnownMatrices) {
  // Diagonal: sorted ascending, the matrix unchanged.
  std::vector<double> d = {3.0, 0, 0, 0, -1.0, 0, 0, 0, 2.0};
  const std::vector<double> copy = d;
  std::vector<double> eig(3);
  int ier = -1;
  kestra::YEIGWT(3, d, eig, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(eig, (std::vector<double>{-1.0, 2.0, 3.0}));
  EXPECT_EQ(d, copy);
  // The second-difference matrix: eigenvalues 2 - 2 cos(k pi / (n + 1)).
  const int n = 6;
  std::vector<double> t(n * n, 0.0);
  for (int i = 0; i < n; ++i) {
    t[static_cast<std::size_t>(i * n + i)] = 2.0;
    if (i + 1 < n)
      t[static_cast<std::size_t>(i * n + i + 1)] = t[static_cast<std::size_t>((i + 1) * n + i)] = -1.0;
  }
  const std::vector<double> tcopy = t;
  std::vector<double> ev(n);
  kestra::YEIGWT(n, t, ev, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(t, tcopy);
  for (int k = 1; k <= n; ++k)
    EXPECT_NEAR(ev[static_cast<std::size_t>(k - 1)], 2.0 - 2.0 * std::cos(k * M_PI / (n + 1)), 1e-14);
}

TEST_F(SormAsymptotic, DeterminantOfSemidefiniteMatrices) {
  struct Case {
    int n;
    std::vector<double> m;
    double det;
    int ier;
  };
  const Case cases[] = {
      {3, {2, 0, 0, 0, 3, 0, 0, 0, 0.5}, 3.0, 0},                 // diagonal: the product
      {2, {4, 1, 1, 2}, 7.0, 0},                                  // full
      {2, {0, 5, 5, -1}, 0.0, 0},                                 // zero diagonal first
      {2, {1, 1, 1, 1}, 0.0, 0},                                  // singular semidefinite
      {2, {1, 0, 0, -2}, 0.0, 9402},                              // negative diagonal
      {2, {1, 2, 2, 1}, 0.0, 9498},                               // off-diagonal too large
      {3, {1, 0.9, 0.9, 0.9, 1, -0.9, 0.9, -0.9, 1}, 0.0, 9499},  // indefinite correlation
  };
  for (const Case& c : cases) {
    std::vector<double> m = c.m;
    double det = -5;
    int ier = -1;
    kestra::YDETPS(c.n, m, det, ier);
    EXPECT_EQ(ier, c.ier) << c.m[1];
    if (c.ier == 0) {
      EXPECT_NEAR(det, c.det, 1e-14);
    }
    for (int j = 0; j < c.n; ++j)
      for (int i = j; i < c.n; ++i)
        EXPECT_EQ(m[static_cast<std::size_t>(j * c.n + i)], c.m[static_cast<std::size_t>(j * c.n + i)]);
  }
  // A singular matrix gives YPARQU's non-positive determinant.
  kestra::Yoptns().sormVariant = 1;
  std::vector<double> q = {-1.0 / 3.0, 0.0, 0.0, 0.0};
  double lp = 0, cf = 0;
  int ier = -1;
  kestra::YPARQU(2, 3.0, q, q, lp, cf, 0, ier);
  EXPECT_EQ(ier, 9613);
}

}  // namespace
