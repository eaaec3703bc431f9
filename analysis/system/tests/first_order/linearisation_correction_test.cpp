// The second-order correction on the rows of the multinormal stage's
// linearisation table: the second derivative of the shifted first coordinate
// against mpmath's numerical derivatives, the rank-one curvature of one row
// against the curvature of the implicit curve, the Lagrangian curvature of two
// rows in three coordinates and the asymptotic correction of method 2
// (fixtures of gen_second_order_correction.py), and the refusals and edge
// cases of the two variants.
#include "analysis/system/first_order/linearisation_correction.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "work_areas/numeric_limits.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "work_areas/linearisation_table.hpp"
#include "analysis/system/second_order/second_order_approximation.hpp"
#include "analysis/system/tests/second_order_correction_fixtures.hpp"
#include "analysis/system/tests/second_order_stand_ins.hpp"
#include "work_areas/work_areas.hpp"

namespace {
namespace lincortest {

using namespace kestra;
namespace fx = second_order_correction_fixtures;
namespace si = second_order_stand_ins;

// Row k of the table (width 3) has the coefficients of coordinates 1 to k:
// row 1 (1.0), row 2 (0.3, -0.9), row 3 (0, 0.6, 0.8), free of the first
// coordinate. The two-row cases replace rows 2 and 3 by (0.8, 0.6) and
// (-0.5, 0.3, 0.9). Constants 0.1, 0.2, 0.3.
const double kRows[3][3] = {{1.0, 0.0, 0.0}, {0.3, -0.9, 0.0}, {0.0, 0.6, 0.8}};

void setRow(int k, std::vector<double> a) {
  for (std::size_t i = 0; i < a.size(); ++i)
    RW(Ylintab().coefficients + Ylintab().width * (k - 1) + static_cast<int>(i)) = a[i];
}

void twoRows() {
  setRow(2, {0.8, 0.6});
  setRow(3, {-0.5, 0.3, 0.9});
}

int gakofStatus = 0;

class LinearisationCorrectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MCHINI();
    WkResetUse();
    saved_ = Yoptns();
    savedTable_ = Ylintab();
    Yoptns().componentSource = 0;
    Yoptns().sormVariant = 2;
    Yoptns().normalLogSelector = 2;
    int pc = 0, pb = 0;
    ASSERT_TRUE(RVEC(9, pc, "TEST 1"));
    ASSERT_TRUE(RVEC(3, pb, "TEST 2"));
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) RW(pc + 3 * r + c) = kRows[r][c];
      RW(pb + r) = 0.1 * (r + 1);
    }
    YLINTABWORDS& t = Ylintab();
    t.coefficients = pc;
    t.width = 3;
    t.constants = pb;
    t.offset = fx::kShift;
    gakofStatus = 0;
    SecondOrderRoutes r;
    r.YGAKOF = [](int k, int neq, int nu, std::span<const double> amat, std::span<const double>,
                  std::span<const double> u0, std::span<double> lambda, int& ier) {
      si::multipliers(k, neq, nu, amat, u0, lambda, ier);
      if (gakofStatus) ier = gakofStatus;
    };
    r.YPARQU = [](int n1, double beta, std::span<double> q, std::span<double> e, double& alogp,
                  double& alogcf, int lg,
                  int& ier) { si::asymptotic(n1, beta, q, e, alogp, alogcf, lg, ier); };
    setSecondOrderRoutes(std::move(r));
    GTFRRV(mark_);
  }
  void TearDown() override {
    int now = 0;
    GTFRRV(now);
    EXPECT_EQ(now, mark_) << "the work space is given back";
    Yoptns() = saved_;
    Ylintab() = savedTable_;
    SecondOrderRoutesReset();
  }
  YOPTNS saved_;
  YLINTABWORDS savedTable_;
  int mark_ = 0;
};

// The gradient of row K at U: a_k1·y' and the others.
std::vector<double> gradient(int k, const std::vector<double>& u) {
  double value = 0.0, d2 = 0.0;
  YLIND2(k, static_cast<int>(u.size()), value, u, d2);
  std::vector<double> g(u.size(), 0.0);
  const int row = Ylintab().coefficients + Ylintab().width * (k - 1);
  g[0] = RW(row) * Ylintab().chain;
  for (int i = 1; i < k; ++i) g[static_cast<std::size_t>(i)] = RW(row + i);
  return g;
}

using LinearisationCorrection = LinearisationCorrectionTest;

TEST_F(LinearisationCorrection, SecondDerivativeOfTheShiftedCoordinate) {
  const std::vector<double> u = {1.2, -0.7};
  double value = 0.0, d2 = 0.0;
  YLIND2(2, 2, value, u, d2);
  EXPECT_NEAR(Ylintab().shifted, fx::kY, 1e-12);
  EXPECT_NEAR(Ylintab().chain, fx::kDy, 1e-12);
  EXPECT_NEAR(d2, 0.3 * fx::kD2y, 1e-11);
  EXPECT_NEAR(value, 0.3 * fx::kY - 0.9 * -0.7 - 0.2, 1e-12);
}

TEST_F(LinearisationCorrection, RankOneCurvatureAlongTheTangentBasis) {
  const std::vector<double> u = {1.2, -0.7, 0.4};
  // Two orthonormal columns with first-row elements 0.6 and 0.8·s.
  const double s = std::sqrt(0.5);
  const std::vector<double> t = {0.6, 0.8, 0.0, 0.8 * s, -0.6 * s, s};
  std::vector<double> e = {9.0, 9.0};
  twoRows();
  YLINCV(3, u, 3, t, 2, e);
  EXPECT_NEAR(e[0], -0.5 * fx::kD2y * (0.36 + 0.32), 1e-11);
  EXPECT_EQ(e[1], 0.0);
  // No tangent space: only E(1), set to 0.
  e = {9.0, 9.0};
  YLINCV(3, u, 3, t, 0, e);
  EXPECT_EQ(e[0], 0.0);
  EXPECT_EQ(e[1], 9.0);
  // A basis orthogonal to the first axis: curvature 0 whatever D2.
  const std::vector<double> t0 = {0.0, 1.0, 0.0};
  YLINCV(3, u, 3, t0, 1, e);
  EXPECT_EQ(e[0], 0.0);
}

TEST_F(LinearisationCorrection, OneRowMatchesTheImplicitCurve) {
  const std::vector<double> u = {1.2, -0.7};
  const std::vector<double> g = gradient(2, u);
  std::vector<double> eig = {9.0, 9.0};
  double alogcf = 99.0;
  int status = -1;
  YAPPC2(2, u, 2, 2.5, g, alogcf, eig, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(eig[0], fx::kOneRowCurvature, 1e-11);
  EXPECT_NEAR(alogcf, fx::kOneRowCorrection, 1e-10);
  // The same through the dispatch of one constraint.
  const int cut[1] = {2}, kinds[1] = {1};
  double viaDispatch = 99.0;
  YAPPRX(1, 0, cut, kinds, u, 2, 2.5, g, viaDispatch, eig, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(viaDispatch, alogcf);
}

TEST_F(LinearisationCorrection, OneRowRefusalsAndNothingToDo) {
  const std::vector<double> u = {1.2, -0.7};
  const std::vector<double> g = gradient(2, u);
  std::vector<double> eig = {9.0, 9.0};
  double alogcf = 99.0;
  int status = -1;
  Yoptns().componentSource = 1;
  YAPPC2(2, u, 2, 2.5, g, alogcf, eig, status);
  EXPECT_EQ(status, 7020);
  EXPECT_EQ(alogcf, 99.0);
  Yoptns().componentSource = 0;
  Yoptns().sormVariant = 0;
  YAPPC2(2, u, 2, 2.5, g, alogcf, eig, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(alogcf, 0.0);
  EXPECT_EQ(eig[0], 9.0);
  Yoptns().sormVariant = 2;
  const std::vector<double> zero = {0.0, 0.0};
  alogcf = 99.0;
  YAPPC2(2, u, 2, 2.5, zero, alogcf, eig, status);
  EXPECT_EQ(status, 7021);
  EXPECT_EQ(alogcf, 0.0);
  // A curvature below -1/psi: the asymptotic formula's status.
  alogcf = 99.0;
  YAPPC2(2, u, 2, 2.5, std::vector<double>{g[0] * 0.01, g[1] * 0.01}, alogcf, eig, status);
  EXPECT_EQ(status, 9611);
  EXPECT_EQ(alogcf, 0.0);
}

TEST_F(LinearisationCorrection, TwoRowsLagrangianCurvature) {
  twoRows();
  const std::vector<double> u = {1.2, -0.7, 0.4};
  const std::vector<double> g3 = gradient(2, u), g4 = gradient(3, u);
  std::vector<double> grad(g3);
  grad.insert(grad.end(), g4.begin(), g4.end());
  const std::vector<int> cut = {2, 3}, kinds = {1, 1};
  std::vector<double> eig = {9.0, 9.0, 9.0};
  double alogcf = 99.0;
  int status = -1;
  YAPPRX(2, 0, cut, kinds, u, 3, 2.2, grad, alogcf, eig, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(eig[0], fx::kTwoRowCurvature, 1e-11);
  EXPECT_NEAR(alogcf, fx::kTwoRowCorrection, 1e-10);
  // BETA = 0 leaves the last row's unscaled curvature.
  YAPPD2(2, cut, u, 3, 0.0, grad, alogcf, eig, status);
  EXPECT_EQ(status, 0);
  // The last row's E(1) on the same tangent (its first row squared is
  // independent of the sign of the basis vector).
  double value = 0.0, d2 = 0.0;
  YLIND2(3, 3, value, u, d2);
  const double c1 = g3[1] * g4[2] - g3[2] * g4[1], c2 = g3[2] * g4[0] - g3[0] * g4[2],
               c3 = g3[0] * g4[1] - g3[1] * g4[0];
  EXPECT_NEAR(eig[0], d2 * c1 * c1 / (c1 * c1 + c2 * c2 + c3 * c3), 1e-12);
}

TEST_F(LinearisationCorrection, TwoRowsRefusalsAndEdgeCases) {
  const std::vector<double> u = {1.2, -0.7, 0.4};
  const std::vector<double> g5 = gradient(3, u);
  twoRows();
  const std::vector<double> g3 = gradient(2, u), g4 = gradient(3, u);
  std::vector<double> grad(g3);
  grad.insert(grad.end(), g4.begin(), g4.end());
  const std::vector<int> cut = {2, 3};
  std::vector<double> eig = {9.0, 9.0, 9.0};
  double alogcf = 99.0;
  int status = -1;
  struct Case {
    int source, k, nu;
    double beta;
    int status;
  };
  const Case cases[] = {
      {1, 2, 3, 2.2, 7030}, {0, 2, 3, -1.0, 7031}, {0, 0, 3, 2.2, 7032}, {0, 2, 1, 2.2, 7033}};
  for (const Case& c : cases) {
    Yoptns().componentSource = c.source;
    alogcf = 99.0;
    YAPPD2(c.k, cut, u, c.nu, c.beta, grad, alogcf, eig, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(alogcf, 0.0);
  }
  Yoptns().componentSource = 0;
  // As many rows as coordinates: no tangent space.
  YAPPD2(2, cut, u, 2, 2.2, grad, alogcf, eig, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(alogcf, 0.0);
  // A positive multiplier of an inequality.
  gakofStatus = 9300;
  YAPPD2(2, cut, u, 3, 2.2, grad, alogcf, eig, status);
  EXPECT_EQ(status, 7035);
  EXPECT_EQ(alogcf, 0.0);
  gakofStatus = 0;
  // Dependent gradients.
  std::vector<double> twice(g3);
  for (double x : g3) twice.push_back(2.0 * x);
  YAPPD2(2, cut, u, 3, 2.2, twice, alogcf, eig, status);
  EXPECT_EQ(status, 7034);
  // A row free of the first coordinate has curvature 0: active alone it
  // needs no correction.
  setRow(3, {0.0, 0.6, 0.8});
  eig = {9.0, 9.0, 9.0};
  YAPPC2(3, u, 3, 2.2, g5, alogcf, eig, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(eig[0], 0.0);
  EXPECT_EQ(alogcf, 0.0);
}

}  // namespace lincortest
}  // namespace
