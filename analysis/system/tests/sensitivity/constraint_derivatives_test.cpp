// Derivatives of a system component's limit state by finite differences,
// against closed forms of a quadratic limit state: G = 3 - b + 0.05·a² +
// 0.1·a·b with a = X1 ~ N(1, 2), b = X2 ~ N(0.5, 0.5), the event G < 0. In U
// the limit state is a quadratic, so every difference formula has a closed
// form, and the second differences are exact. Its formula has exact
// derivatives, so the gradient is the exact one, not the difference.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/event_setup.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/system/sensitivity/constraint_derivatives.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"

namespace kestra {
namespace {
namespace cdtest {

constexpr double kH = 0.1;

// Closed form of the limit state at U with the means M1, M2 (the sign of the
// event applied by the caller).
double gOf(std::array<double, 2> u, double m1 = 1.0, double m2 = 0.5) {
  const double a = m1 + 2.0 * u[0];
  const double b = m2 + 0.5 * u[1];
  return 3.0 - b + 0.05 * a * a + 0.1 * a * b;
}
// Its gradient in U: dG/da = 0.1 a + 0.1 b times 2, dG/db = 0.1 a - 1 times 0.5.
std::array<double, 2> gradOf(std::array<double, 2> u) {
  const double a = 1.0 + 2.0 * u[0];
  const double b = 0.5 + 0.5 * u[1];
  return {2.0 * (0.1 * a + 0.1 * b), 0.5 * (0.1 * a - 1.0)};
}
std::array<double, 2> step(std::array<double, 2> u, int k, double h) {
  u[static_cast<std::size_t>(k)] += h;
  return u;
}

class ConstraintDerivativesTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    makeDistribution("X1", "Normal", "Mean-StD", {1.0, 2.0});
    makeDistribution("X2", "Normal", "Mean-StD", {0.5, 0.5});
    makeFormula("Quad", {"a", "b"}, "3 - b + 0.05*a*a + 0.1*a*b");
    makeFunctionVariable("G", "Quad", {"X1", "X2"});
    runOn("G");
    ASSERT_EQ(GTCXNV(2, 0), 2);
    vOf("X1") = u_[0];
    vOf("X2") = u_[1];
    ASSERT_EQ(evaluate(), 0) << flatMessages();
    sign_ = SESIGN(1);
    z_.assign(contextZ().begin(), contextZ().end());
    STIOPT("XFS2DI", 1);
  }

  // The U point in the layout of the context's V vector.
  std::vector<double> uVector() const {
    std::vector<double> u(2);
    u[static_cast<std::size_t>(GTVVIX(var("X1"), 1) - 1)] = u_[0];
    u[static_cast<std::size_t>(GTVVIX(var("X2"), 1) - 1)] = u_[1];
    return u;
  }
  static int vix(const char* name) { return GTVVIX(var(name), 1) - 1; }

  void expectContextUnchanged() const {
    const std::span<double> now = contextZ();
    for (std::size_t i = 0; i < z_.size(); ++i) EXPECT_EQ(now[i], z_[i]) << "Z " << i;
  }

  std::array<double, 2> u_{0.3, -0.2};
  double sign_ = 1.0;
  std::vector<double> z_;
};

TEST_F(ConstraintDerivativesTest, ConstraintDerivativesValueGradientAndIncrementedValues) {
  std::vector<double> u = uVector();
  double g = 0.0;
  std::vector<double> gradient(2), ginc(2);
  int status = -1;
  const int marks[2] = {GTFRRV(status), 0};
  DCDV(1, 2, GTCXNZ(2, 0), u, z_, kH, g, gradient, ginc, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(g, sign_ * gOf(u_), 1e-12);
  for (int k = 0; k < 2; ++k) {
    const int i = k == 0 ? vix("X1") : vix("X2");
    const double plus = gOf(step(u_, k, kH));
    EXPECT_NEAR(ginc[static_cast<std::size_t>(i)], sign_ * plus, 1e-12) << k;
    EXPECT_NEAR(gradient[static_cast<std::size_t>(i)], sign_ * gradOf(u_)[static_cast<std::size_t>(k)], 1e-14)
        << k;
  }
  expectContextUnchanged();
  EXPECT_EQ(u, uVector());
  int now = 0;
  EXPECT_EQ(GTFRRV(now), marks[0]);  // the increment record given back
}

TEST_F(ConstraintDerivativesTest, ConstraintDerivativesIncrementRecordKeepsOnlyChangedValues) {
  std::vector<double> u = uVector();
  const std::span<const int> list = IWS(GTVPDL(var("G")), GTVNPD(var("G")) + 1);
  int status = -1;
  YBINCR(2, u, static_cast<int>(list.size()), list, kH, status);
  ASSERT_EQ(status, 0);
  const int table = Anptrb().PZINCR;
  const int k = GTVVIX(var("X1"), 1);
  // X1 and G change when u of X1 moves; X2 does not.
  EXPECT_EQ(IW(table + 3 * (k - 1)), 2);
  double zx1 = 0.0, zx2 = 0.0, zg = 0.0;
  YZINVL(var("X1"), 1, k, zx1);
  YZINVL(var("X2"), 1, k, zx2);
  YZINVL(var("G"), 1, k, zg);
  EXPECT_NEAR(zx1, 1.0 + 2.0 * (u_[0] + kH), 1e-12);
  EXPECT_EQ(zx2, zOf("X2"));
  EXPECT_NEAR(zg, gOf(step(u_, 0, kH)), 1e-12);
  // The point of X2, walked after that of X1, starts from the context's
  // values again: X1 is unchanged there and G has only X2 moved.
  const int k2 = GTVVIX(var("X2"), 1);
  EXPECT_EQ(IW(table + 3 * (k2 - 1)), 2);
  YZINVL(var("X1"), 1, k2, zx1);
  YZINVL(var("G"), 1, k2, zg);
  EXPECT_EQ(zx1, zOf("X1"));
  EXPECT_NEAR(zg, gOf(step(u_, 1, kH)), 1e-12);
  EXPECT_EQ(u, uVector());
}

// The Hessian of the quadratic: d²/du1² = 0.05·2·4 = 0.4, d²/du1du2 =
// 0.1·2·0.5 = 0.1, d²/du2² = 0; exact for central and forward diagonals.
TEST_F(ConstraintDerivativesTest, ConstraintDerivativesHessianCentralAndForward) {
  for (const int option : {1, 2}) {
    STIOPT("XFS2DI", option);
    std::vector<double> u = uVector();
    double g = 0.0;
    std::vector<double> gradient(2), ginc(2), hessian(4, -1.0);
    int status = -1;
    DCDV(1, 2, GTCXNZ(2, 0), u, z_, kH, g, gradient, ginc, status);
    ASSERT_EQ(status, 0);
    D2CDV(1, 2, GTCXNZ(2, 0), u, z_, kH, g, ginc, hessian, status);
    ASSERT_EQ(status, 0);
    const std::size_t a = static_cast<std::size_t>(vix("X1"));
    const std::size_t b = static_cast<std::size_t>(vix("X2"));
    EXPECT_NEAR(hessian[a + 2 * a], sign_ * 0.4, 1e-9) << option;
    EXPECT_NEAR(hessian[b + 2 * b], 0.0, 1e-9) << option;
    EXPECT_NEAR(hessian[a + 2 * b], sign_ * 0.1, 1e-9) << option;
    EXPECT_EQ(hessian[a + 2 * b], hessian[b + 2 * a]) << option;
    expectContextUnchanged();
    EXPECT_EQ(u, uVector());
  }
}

TEST_F(ConstraintDerivativesTest, ConstraintDerivativesDependantsAndPredecessorsOfPairs) {
  const int nvar = GTCXNR(2, 0);
  const std::span<const int> sequence = IWS(GTCXSQ(2, 0), nvar);
  std::vector<int> list(static_cast<std::size_t>(nvar));
  int count = 0;
  int status = -1;
  const std::vector<int> pairs = {var("X2"), 1, var("X1"), 2};
  DRVPSQ("POST", 2, pairs, nvar, sequence, count, list, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(list[2], var("G"));  // the common dependant once, last in calculation order
  DRVPSQ("PRE", 1, std::vector<int>{var("G"), 1}, nvar, sequence, count, list, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(list[2], var("G"));
}

// The change of the value and of the gradient for the mean of X1 raised by
// dp, at the fixed point of U; the parameter and the point put back.
TEST_F(ConstraintDerivativesTest, ConstraintDerivativesParameterChangesOfValueAndGradient) {
  const double dp = 0.05;
  const std::vector<int> pairs = {var("X1"), 1};
  std::vector<double> u = uVector();
  double g = 0.0;
  std::vector<double> gradient(2), ginc(2);
  int status = -1;
  DCDV(1, 2, GTCXNZ(2, 0), u, z_, kH, g, gradient, ginc, status);
  ASSERT_EQ(status, 0);
  double gplus = 0.0, derivative = 0.0;
  CINCP(1, 1, pairs, GTCXNZ(2, 0), 2, u, z_, dp, g, gplus, derivative, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(gplus, sign_ * gOf(u_, 1.0 + dp), 1e-12);
  EXPECT_NEAR(derivative, sign_ * (gOf(u_, 1.0 + dp) - gOf(u_)) / dp, 1e-9);
  EXPECT_EQ(GTVINV(var("X1"), 1), 1.0);
  expectContextUnchanged();

  std::vector<double> dg(2, -1.0);
  D2DVDP(1, 2, GTCXNZ(2, 0), 1, pairs, u, z_, g, ginc, kH, gplus, dp, dg, status);
  ASSERT_EQ(status, 0);
  for (int k = 0; k < 2; ++k) {
    const auto up = step(u_, k, kH);
    const double expected = ((gOf(up, 1.0 + dp) - gOf(u_, 1.0 + dp)) - (gOf(up) - gOf(u_))) / (dp * kH);
    EXPECT_NEAR(dg[static_cast<std::size_t>(k == 0 ? vix("X1") : vix("X2"))], sign_ * expected, 1e-7) << k;
  }
  EXPECT_EQ(GTVINV(var("X1"), 1), 1.0);
  expectContextUnchanged();
  EXPECT_EQ(u, uVector());
}

// A reversed component changes the sign of both changes; method 2 leaves
// the gradient change at 0.
TEST_F(ConstraintDerivativesTest, ConstraintDerivativesDriverSignAndMethod) {
  const double dp = 0.05;
  const std::vector<int> pairs = {var("X2"), 1};
  std::vector<double> u = uVector();
  double g = 0.0;
  std::vector<double> gradient(2), ginc(2);
  int status = -1;
  DCDV(1, 2, GTCXNZ(2, 0), u, z_, kH, g, gradient, ginc, status);
  ASSERT_EQ(status, 0);
  struct Case {
    int method;
    int type;
  };
  const Case cases[] = {{1, 1}, {1, 3}, {2, 1}};
  for (const Case& c : cases) {
    const double sigma = c.type == 3 ? -1.0 : 1.0;
    std::vector<double> gval = {sigma * g};
    std::vector<double> guic = {sigma * ginc[0], sigma * ginc[1]};
    const std::vector<double> guicBefore = guic;
    std::vector<double> dg(1, -1.0), dgrad(2, -1.0);
    DCDP(c.method, 1, 1, 1, pairs, 2, GTCXNZ(2, 0), std::vector<int>{1}, std::vector<int>{1},
         std::vector<int>{c.type}, std::vector<int>{1}, u, z_, gval, guic, kH, dp, dg, dgrad, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(dg[0], sigma * sign_ * (gOf(u_, 1.0, 0.5 + dp) - gOf(u_)) / dp, 1e-9);
    const std::size_t b = static_cast<std::size_t>(vix("X2"));
    const std::size_t a = static_cast<std::size_t>(vix("X1"));
    // d/dm2 of the gradient: d²g/du1dm2 = 0.1·2 = 0.2, d²g/du2dm2 = 0.
    EXPECT_NEAR(dgrad[a], c.method == 2 ? 0.0 : sigma * sign_ * 0.2, 1e-7);
    EXPECT_NEAR(dgrad[b], 0.0, 1e-7);
    EXPECT_EQ(guic, guicBefore);
  }
  expectContextUnchanged();
}

}  // namespace cdtest
}  // namespace
}  // namespace kestra
