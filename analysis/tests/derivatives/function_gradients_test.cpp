// Tests of the derivatives of a function variable by its arguments: formulas, integrals by the
// Leibniz rule, response surfaces, library functions, and refused increments and coordinates.
#include "analysis/derivatives/function_gradients.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/setup/variables/function_tables.hpp"
#include "analysis/setup/variables/function_variables.hpp"
#include "testsupport/analysis/function_model_support.hpp"

namespace kestra {
namespace fgtest {

class FunctionGradientsTest : public fnmodel::FunctionModelTest {
 protected:
  // FNGRAD of variable NAME at its own input values.
  std::vector<double> gradient(const std::string& name, const std::vector<int>& lc,
                               const std::vector<int>& lreq, const std::vector<double>& dx,
                               const std::vector<double>& f0, int& status) {
    const int n = var(name);
    std::vector<double> g(lc.size() * lreq.size(), -7.0);
    FNGRAD(n, RWS(GTVPUP(n), GTVNIN(n)), lc, lreq, dx, f0, g, status);
    return g;
  }
};

TEST_F(FunctionGradientsTest, FunctionGradientsFormulaExactOrByForwardDifferences) {
  // At (2, 3): P = a b has its derivatives (3, 2) exactly, counted as one
  // first-derivative evaluation per argument; PC = Prod(a, b) + a calls a
  // function and is differenced, one value per argument, (4, 2) to rounding
  // (linear in each argument). An F0 other than the value at X (a caller
  // differencing from its own base) keeps the differences for P too:
  // (6 + 3 h - 6.5) / h and (6 + 2 h - 6.5) / h.
  struct Case {
    const char* name;
    double f0;
    std::vector<double> expected;
    int func, fpar;
  };
  const double h = 0.001;
  const Case cases[] = {
      {"P", 6.0, {3.0, 2.0}, 0, 2},
      {"PC", 8.0, {4.0, 2.0}, 2, 0},
      {"P", 6.5, {3.0 - 0.5 / h, 2.0 - 0.5 / h}, 2, 0},
  };
  for (const Case& c : cases) {
    const int n = var(c.name);
    const int func = FNCGET(n, "FUNC");
    const int fpar = FNCGET(n, "FPAR");
    int status = -1;
    const std::vector<double> g = gradient(c.name, {1}, {1, 2}, {h, h}, {c.f0}, status);
    ASSERT_EQ(status, 0) << c.name << flatMessages();
    EXPECT_NEAR(g[0], c.expected[0], 1e-9) << c.name << " " << c.f0;
    EXPECT_NEAR(g[1], c.expected[1], 1e-9) << c.name << " " << c.f0;
    EXPECT_EQ(FNCGET(n, "FUNC") - func, c.func) << c.name << " " << c.f0;
    EXPECT_EQ(FNCGET(n, "FPAR") - fpar, c.fpar) << c.name << " " << c.f0;
  }
}

TEST_F(FunctionGradientsTest, FunctionGradientsIntegralByTheLeibnizRule) {
  // I = S (T^2 - L^2) / 2: dI/dL = -S L (the integrand at L), dI/dT = S T
  // (at T), dI/dS = (T^2 - L^2) / 2 (the integral's difference, bounds held).
  const double f0 = 3.0 * (4.0 - 0.25) / 2.0;
  int status = -1;
  const std::vector<double> g = gradient("I", {1}, {1, 2, 3}, {1e-3, 1e-3, 1e-3}, {f0}, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(g[0], -1.5, 1e-9);
  EXPECT_NEAR(g[1], 6.0, 1e-9);
  EXPECT_NEAR(g[2], 1.875, 1e-6);
  // Against central differences of the integral itself.
  const int n = var("I");
  std::vector<double> x(RWS(GTVPUP(n), 3).begin(), RWS(GTVPUP(n), 3).end());
  const double h = 1e-4;
  for (int k = 0; k < 3; ++k) {
    std::vector<double> up = x, down = x;
    up[static_cast<std::size_t>(k)] += h;
    down[static_cast<std::size_t>(k)] -= h;
    double fu = 0.0, fd = 0.0;
    int st = -1;
    SYMINTEVAL(SUBL_INTEGRAL, GTVSUB(n), up, false, 0, 0, fu, st);
    ASSERT_EQ(st, 0);
    SYMINTEVAL(SUBL_INTEGRAL, GTVSUB(n), down, false, 0, 0, fd, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(g[static_cast<std::size_t>(k)], (fu - fd) / (2 * h), 1e-6) << k;
  }
}

TEST_F(FunctionGradientsTest, FunctionGradientsResponseSurfaceAnalytically) {
  // The surface reproduces the quadratic: d(x^2 + 2)/dx = 2 x = 3.
  int status = -1;
  const std::vector<double> g = gradient("S", {1}, {1}, {0.0}, {4.25}, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(g[0], 3.0, 1e-9);
  double up = 0.0, down = 0.0;
  const double h = 1e-4;
  const std::vector<double> xu = {1.5 + h}, xd = {1.5 - h};
  FNRSEV(GTVSUB(var("S")), xu, up, status);
  ASSERT_EQ(status, 0);
  FNRSEV(GTVSUB(var("S")), xd, down, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(g[0], (up - down) / (2 * h), 1e-7);
}

TEST_F(FunctionGradientsTest, FunctionGradientsLibraryFunctionAnalyticOrByDifferences) {
  const int pr = var("PR");
  // Derivatives of (x y, x + y^2) at (2, 3), coordinate fastest: by x (3, 1),
  // by y (2, 6).
  const std::vector<double> expected = {3.0, 1.0, 2.0, 6.0};
  struct Case {
    const char* name;
    int grad;
    double tolerance;
    int values, gradients, func, fpar;
  };
  const Case cases[] = {
      {"FUNCGRAD 2: one DFUNC call", 2, 1e-12, 0, 1, 0, 2},
      {"FUNCGRAD 0: two value calls", 0, 1e-5, 2, 0, 2, 0},
  };
  for (const Case& c : cases) {
    fnmodel::standInPair() = fnmodel::StandInPair{};
    fnmodel::standInPair().grad = c.grad;
    const int func = FNCGET(pr, "FUNC");
    const int fpar = FNCGET(pr, "FPAR");
    int status = -1;
    const std::vector<double> g = gradient("PR", {1, 2}, {1, 2}, {1e-6, 1e-6}, {6.0, 11.0}, status);
    ASSERT_EQ(status, 0) << c.name << flatMessages();
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(g[k], expected[k], c.tolerance) << c.name << " " << k;
    EXPECT_EQ(fnmodel::standInPair().valueCalls, c.values) << c.name;
    EXPECT_EQ(fnmodel::standInPair().gradientCalls, c.gradients) << c.name;
    EXPECT_EQ(FNCGET(pr, "FUNC") - func, c.func) << c.name;
    EXPECT_EQ(FNCGET(pr, "FPAR") - fpar, c.fpar) << c.name;
  }
}

TEST_F(FunctionGradientsTest, FunctionGradientsFlaggedLibraryCoordinateFails) {
  for (int grad : {0, 2}) {
    fnmodel::standInPair() = fnmodel::StandInPair{};
    fnmodel::standInPair().grad = grad;
    fnmodel::standInPair().flag = 4;
    clearMessages();
    int status = -1;
    gradient("PR", {1, 2}, {1}, {1e-6}, {6.0, 11.0}, status);
    EXPECT_EQ(status, 1) << grad;
    EXPECT_NE(flatMessages().find("not properly returned"), std::string::npos) << flatMessages();
    EXPECT_NE(flatMessages().find("Error status: 4"), std::string::npos) << flatMessages();
  }
}

TEST_F(FunctionGradientsTest, FunctionGradientsZeroIncrementIsRefused) {
  // Never divided by: refused before any evaluation, G not written.
  for (const char* name : {"P", "I"}) {
    clearMessages();
    int status = -1;
    const std::vector<double> g = gradient(name, {1}, {1, 2}, {0.001, 0.0}, {1.0}, status);
    EXPECT_EQ(status, 1) << name;
    EXPECT_EQ(g, (std::vector<double>{-7.0, -7.0})) << name;
    EXPECT_NE(flatMessages().find("No usable increment for argument 2"), std::string::npos) << flatMessages();
  }
  fnmodel::standInPair() = fnmodel::StandInPair{};
  int status = -1;
  gradient("PR", {1, 2}, {1}, {0.0}, {6.0, 11.0}, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(fnmodel::standInPair().valueCalls, 0);
}

TEST_F(FunctionGradientsTest, FunctionGradientsWorkSpaceGivenBack) {
  int imark = 0, rmark = 0;
  const int ibefore = GTFRIV(imark);
  const int rbefore = GTFRRV(rmark);
  int status = -1;
  gradient("P", {1}, {1, 2}, {0.001, 0.001}, {6.0}, status);
  gradient("PR", {1, 2}, {1, 2}, {1e-6, 1e-6}, {6.0, 11.0}, status);
  gradient("S", {1}, {1}, {0.0}, {4.25}, status);
  EXPECT_EQ(GTFRIV(imark), ibefore);
  EXPECT_EQ(GTFRRV(rmark), rbefore);
}

}  // namespace fgtest
}  // namespace kestra
