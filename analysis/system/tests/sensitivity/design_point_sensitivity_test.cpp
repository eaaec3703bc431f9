// Design-point sensitivity of a linearisation point against design points
// worked in closed form: a hyperplane moved along its normal, a hyperplane
// turned about the origin, a parabolic cylinder shifted across its axis, a
// component entering a second point through its earlier changes, and a
// singular system.
#include "analysis/system/sensitivity/design_point_sensitivity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "work_areas/numeric_limits.hpp"
#include "work_areas/work_areas.hpp"

namespace {
namespace dpstest {

using Vec = std::vector<double>;

class DesignPointSensitivityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestra::MCHINI();
    kestra::STWKCP();
    kestra::WkResetUse();
  }
};

// The inputs of one linearisation point of KACT constraints in NU
// coordinates, one component per constraint.
struct Point {
  int nu;
  int kact;
  std::vector<int> flags;
  std::vector<int> linindex;
  Vec dgdu, d2gu, dg, dgrad, dgnm, alpha, lambda, u;
  Vec du, dbeta, dalpha, dlambda;

  Point(int n, int k)
      : nu(n),
        kact(k),
        flags(static_cast<std::size_t>(k), 1),
        linindex(static_cast<std::size_t>(k)),
        dgdu(static_cast<std::size_t>(n * k)),
        d2gu(static_cast<std::size_t>(n * n * k)),
        dg(static_cast<std::size_t>(k)),
        dgrad(static_cast<std::size_t>(n * k)),
        dgnm(static_cast<std::size_t>(k)),
        alpha(static_cast<std::size_t>(n * k)),
        lambda(static_cast<std::size_t>(k)),
        u(static_cast<std::size_t>(n)),
        du(static_cast<std::size_t>(n * k)),
        dbeta(static_cast<std::size_t>(k)),
        dalpha(static_cast<std::size_t>(n * k)),
        dlambda(static_cast<std::size_t>(k)) {
    for (int i = 0; i < k; ++i) linindex[static_cast<std::size_t>(i)] = i + 1;
  }

  // Gradient G of constraint i: its norm and unit normal follow.
  void gradient(int i, const Vec& g) {
    double s = 0.0;
    for (int k = 0; k < nu; ++k) s += g[static_cast<std::size_t>(k)] * g[static_cast<std::size_t>(k)];
    const double norm = std::sqrt(s);
    dgnm[static_cast<std::size_t>(i)] = norm;
    for (int k = 0; k < nu; ++k) {
      dgdu[static_cast<std::size_t>(i * nu + k)] = g[static_cast<std::size_t>(k)];
      alpha[static_cast<std::size_t>(i * nu + k)] = g[static_cast<std::size_t>(k)] / norm;
    }
  }

  int active() const {
    int m = 0;
    for (int f : flags) m += (f == 1 || f == 2) ? 1 : 0;
    return m;
  }

  int run() {
    int status = -1;
    kestra::XFSDUA(kact, kact, active(), flags, linindex, nu, dgdu, d2gu, dg, dgrad, dgnm, alpha, lambda, u,
                   du, dbeta, dalpha, dlambda, status);
    return status;
  }
};

}  // namespace dpstest

using DesignPointSensitivity = dpstest::DesignPointSensitivityTest;

TEST_F(DesignPointSensitivity, LinearConstraintMovedAlongItsNormal) {
  // g = b + a·u with a = (3, -4, 12), |a| = 13: a change dg of b moves the
  // design point by -dg·a/|a|^2 and the index by dg/|a|.
  dpstest::Point p(3, 1);
  p.gradient(0, {3.0, -4.0, 12.0});
  p.dg = {0.65};
  p.lambda = {0.2};
  p.u = {-0.6, 0.8, -2.4};
  ASSERT_EQ(p.run(), 0);
  const double a[] = {3.0, -4.0, 12.0};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(p.du[static_cast<std::size_t>(k)], -0.65 * a[k] / 169.0, 1e-15);
    EXPECT_NEAR(p.dalpha[static_cast<std::size_t>(k)], 0.0, 1e-15);
  }
  EXPECT_NEAR(p.dbeta[0], 0.05, 1e-15);
  EXPECT_NEAR(p.dlambda[0], 0.65 / 169.0, 1e-15);
}

TEST_F(DesignPointSensitivity, HyperplaneTurnedAboutTheOrigin) {
  // g(u; t) = b - (cos t·u1 + sin t·u2) at t = 0.4: u* = b·(cos t, sin t),
  // lambda = b; turning t moves u* along the circle, the normal turns with
  // it and the index stays.
  const double b = 2.5;
  const double t = 0.4;
  dpstest::Point p(2, 1);
  p.gradient(0, {-std::cos(t), -std::sin(t)});
  p.u = {b * std::cos(t), b * std::sin(t)};
  p.lambda = {b};
  p.dg = {0.0};  // -(-sin t·u1 + cos t·u2) vanishes at u*
  p.dgrad = {std::sin(t), -std::cos(t)};
  ASSERT_EQ(p.run(), 0);
  EXPECT_NEAR(p.du[0], -b * std::sin(t), 1e-14);
  EXPECT_NEAR(p.du[1], b * std::cos(t), 1e-14);
  EXPECT_NEAR(p.dalpha[0], std::sin(t), 1e-14);
  EXPECT_NEAR(p.dalpha[1], -std::cos(t), 1e-14);
  EXPECT_NEAR(p.dbeta[0], 0.0, 1e-14);
}

TEST_F(DesignPointSensitivity, ParabolicCylinderShiftedAcrossItsAxis) {
  // g = b - u1 + k/2·(u2 - s)^2 at s = 0: u* = (b, 0), lambda = b, and
  // du2/ds = b·k/(1 + b·k), dalpha2/ds = -k/(1 + b·k), dbeta/ds = 0.
  const double b = 3.0;
  const double kappa = 0.2;
  dpstest::Point p(2, 1);
  p.gradient(0, {-1.0, 0.0});
  p.d2gu = {0.0, 0.0, 0.0, kappa};
  p.u = {b, 0.0};
  p.lambda = {b};
  p.dg = {0.0};
  p.dgrad = {0.0, -kappa};
  ASSERT_EQ(p.run(), 0);
  EXPECT_NEAR(p.du[0], 0.0, 1e-14);
  EXPECT_NEAR(p.du[1], b * kappa / (1.0 + b * kappa), 1e-14);
  EXPECT_NEAR(p.dalpha[0], 0.0, 1e-14);
  EXPECT_NEAR(p.dalpha[1], -kappa / (1.0 + b * kappa), 1e-14);
  EXPECT_NEAR(p.dbeta[0], 0.0, 1e-14);
}

TEST_F(DesignPointSensitivity, WithoutHessiansTheChangeIsFirstOrder) {
  // The cylinder above with no Hessian handed in: du2 = b·k, dalpha2 = -k.
  const double b = 3.0;
  const double kappa = 0.2;
  dpstest::Point p(2, 1);
  p.gradient(0, {-1.0, 0.0});
  p.u = {b, 0.0};
  p.lambda = {b};
  p.dgrad = {0.0, -kappa};
  int status = -1;
  kestra::XFSDUA(1, 1, 1, p.flags, p.linindex, 2, p.dgdu, {}, p.dg, p.dgrad, p.dgnm, p.alpha, p.lambda, p.u,
                 p.du, p.dbeta, p.dalpha, p.dlambda, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(p.du[1], b * kappa, 1e-14);
  EXPECT_NEAR(p.dalpha[1], -kappa, 1e-14);
  std::vector<double> dn(1);
  kestra::XFGNDP(1, 1, 2, p.dgdu, {}, p.dgrad, p.dgnm, p.du, dn, status);
  EXPECT_NEAR(dn[0], 0.0, 1e-15);
}

TEST_F(DesignPointSensitivity, ComponentActiveSinceAnEarlierPointEntersByItsNormal) {
  // Point 2 lies on alpha1·u = -(beta1 + dp·dbeta1) (constraint 1, flag 2,
  // its change computed at point 1) and on a2·u = -(b2 + dp·0.3). The
  // minimum-norm point of two planes moves by du = -A'(AA')^-1·db.
  dpstest::Point p(3, 2);
  p.gradient(0, {1.0, 2.0, 2.0});
  p.gradient(1, {0.0, 3.0, -4.0});
  p.flags = {2, 1};
  p.dbeta = {0.7, 0.0};
  p.dg = {0.0, 0.3};
  p.lambda = {1.1, 0.4};
  p.u = {0.5, -0.2, 0.1};
  ASSERT_EQ(p.run(), 0);
  // A = [alpha1; a2], db = (0.7, 0.3).
  const double a1[] = {1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0};
  const double a2[] = {0.0, 3.0, -4.0};
  double g11 = 0.0, g12 = 0.0, g22 = 0.0;
  for (int k = 0; k < 3; ++k) {
    g11 += a1[k] * a1[k];
    g12 += a1[k] * a2[k];
    g22 += a2[k] * a2[k];
  }
  const double det = g11 * g22 - g12 * g12;
  const double l1 = (g22 * 0.7 - g12 * 0.3) / det;
  const double l2 = (g11 * 0.3 - g12 * 0.7) / det;
  for (int k = 0; k < 3; ++k) {
    const double expected = -(a1[k] * l1 + a2[k] * l2);
    EXPECT_NEAR(p.du[static_cast<std::size_t>(3 + k)], expected, 1e-14) << k;
    EXPECT_EQ(p.du[static_cast<std::size_t>(k)], 0.0) << "flag 2 keeps its earlier change";
  }
  EXPECT_NEAR(p.dbeta[1], 0.3 / 5.0, 1e-14);
  EXPECT_EQ(p.dbeta[0], 0.7);
  EXPECT_NEAR(p.dlambda[0], l1, 1e-14);
  EXPECT_NEAR(p.dlambda[1], l2, 1e-14);
}

TEST_F(DesignPointSensitivity, IdenticalActiveGradientsAreSingular) {
  dpstest::Point p(2, 2);
  p.gradient(0, {1.0, 1.0});
  p.gradient(1, {1.0, 1.0});
  p.dg = {0.1, 0.2};
  p.du = {9.0, 9.0, 9.0, 9.0};
  EXPECT_EQ(p.run(), 1);
  for (double x : p.du) EXPECT_EQ(x, 9.0);
}

TEST_F(DesignPointSensitivity, InactiveComponentsTakeNoPart) {
  dpstest::Point p(2, 2);
  p.gradient(0, {0.0, 2.0});
  p.gradient(1, {1.0, 1.0});
  p.flags = {0, 1};
  p.dg = {5.0, 0.4};
  ASSERT_EQ(p.run(), 0);
  EXPECT_NEAR(p.du[2], -0.2, 1e-15);
  EXPECT_NEAR(p.du[3], -0.2, 1e-15);
  EXPECT_EQ(p.du[0], 0.0);
  EXPECT_EQ(p.dbeta[0], 0.0);
}

TEST_F(DesignPointSensitivity, GradientNormChangeOfEqualities) {
  // dn_i = grad g_i·(H_i·du + dG_i)/|grad g_i|, du that of the first
  // constraint; worked by hand.
  const std::vector<double> dgdu = {3.0, 4.0, 1.0, 0.0};
  const std::vector<double> d2gu = {1.0, 2.0, 2.0, -1.0, 0.0, 0.0, 0.0, 0.0};
  const std::vector<double> dgrad = {0.5, 0.0, 0.0, 2.0};
  const std::vector<double> dgnm = {5.0, 1.0};
  const std::vector<double> du = {1.0, 1.0, 7.0, 7.0};
  std::vector<double> dn(2);
  int status = -1;
  kestra::XFGNDP(2, 2, 2, dgdu, d2gu, dgrad, dgnm, du, dn, status);
  ASSERT_EQ(status, 0);
  // H1·du = (3, 1); + dG1 = (3.5, 1); ·(3, 4) = 14.5; /5.
  EXPECT_DOUBLE_EQ(dn[0], 2.9);
  // H2 = 0: dG2 = (0, 2); ·(1, 0) = 0.
  EXPECT_DOUBLE_EQ(dn[1], 0.0);
}

TEST_F(DesignPointSensitivity, LinearSolveRefusesANegligibleConditionEstimate) {
  std::vector<double> a = {2.0, 1.0, 1.0, 3.0};
  std::vector<double> b = {3.0, 5.0};
  std::vector<int> ipvt(2);
  std::vector<double> work(2);
  int status = -1;
  kestra::YLUSOL(a, 2, 2, b, ipvt, work, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(b[0], 0.8, 1e-15);
  EXPECT_NEAR(b[1], 1.4, 1e-15);
  std::vector<double> s = {1.0, 2.0, 2.0, 4.0};
  b = {1.0, 1.0};
  kestra::YLUSOL(s, 2, 2, b, ipvt, work, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(b[0], 1.0);
}

}  // namespace
