// Tests of the second derivatives of function variables by their arguments: formulas by second
// differences, integration functions, response surfaces, library functions, and refused entries.
#include "analysis/form/derivatives/function_second_derivatives.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/derivatives/finite_difference_increments.hpp"
#include "analysis/setup/variables/function_variables.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "testsupport/analysis/function_model_support.hpp"

namespace kestra {
namespace {
namespace fsdtest {

using fnmodel::standInPair;
using fnmodel::StandInPair;

class SecondDerivativesTest : public fnmodel::FunctionModelTest {
 protected:
  void SetUp() override {
    fnmodel::FunctionModelTest::SetUp();
    ASSERT_EQ(evaluate(), 0) << flatMessages();
  }

  // D2FPFU of NAME for COORDS with the given increments INC of P and the
  // first derivatives FIN.
  std::vector<double> second(const std::string& name, const std::vector<int>& coords,
                             const std::vector<int>& p, const std::vector<double>& inc,
                             const std::vector<int>& l1, const std::vector<int>& l2,
                             const std::vector<double>& fin, int& status) {
    std::vector<double> out(coords.size() * l1.size() * l2.size(), -7.0);
    D2FPFU(false, 2, &VZVAON, &FNARIN, var(name), coords, p, inc, l1, l2, contextV(), contextZ(), fin, out,
           status);
    return out;
  }
};

TEST_F(SecondDerivativesTest, SecondDerivativesFormulaBySecondDifferences) {
  // Prod = a b at (2, 3), first derivatives the forward differences with the
  // same step h: b and a. d2/da2 = d2/db2 = 0, d2/da db = 1.
  const double h = 1e-3, a = 2.0, b = 3.0;
  int status = -1;
  const std::vector<double> s = second("P", {1}, {1, 2}, {h, h}, {1, 2}, {1, 2}, {b, a}, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(s[0], 0.0, 1e-7);
  EXPECT_NEAR(s[1], 1.0, 1e-7);
  EXPECT_NEAR(s[2], 1.0, 1e-7);
  EXPECT_NEAR(s[3], 0.0, 1e-7);
}

TEST_F(SecondDerivativesTest, SecondDerivativesIntegrationFunctionOnTheRunsEvaluator) {
  // Area = S (U^2 - L^2) / 2 at L 0.5, U 2, S 3; forward-difference first
  // derivatives with step h. The same input value twice is moved by 2h. The
  // library query is never asked.
  const double h = 1e-2, lo = 0.5, up = 2.0, sl = 3.0;
  const std::vector<double> fin = {-sl * (2 * lo + h) / 2, sl * (2 * up + h) / 2, (up * up - lo * lo) / 2};
  standInPair() = StandInPair{};
  int status = -1;
  const std::vector<double> s = second("I", {1}, {1, 2, 3}, {h, h, h}, {2, 3}, {2, 1}, fin, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(s[0], sl, 1e-6);             // (U, U)
  EXPECT_NEAR(s[1], up + h / 2, 1e-6);     // (S, U)
  EXPECT_NEAR(s[2], 0.0, 1e-6);            // (U, L)
  EXPECT_NEAR(s[3], -(lo + h / 2), 1e-6);  // (S, L)
  EXPECT_EQ(standInPair().valueCalls + standInPair().gradientCalls + standInPair().secondCalls, 0);
}

TEST_F(SecondDerivativesTest, SecondDerivativesResponseSurfaceIsExactWhateverTheIncrements) {
  for (double h : {1e-3, 0.5}) {
    int status = -1;
    const std::vector<double> s = second("S", {1}, {1}, {h}, {1}, {1}, {0.0}, status);
    ASSERT_EQ(status, 0) << flatMessages();
    EXPECT_NEAR(s[0], 2.0, 1e-9) << h;
  }
}

TEST_F(SecondDerivativesTest, SecondDerivativesLibraryFunctionByWhatItDelivers) {
  // Pair at (2, 3): c1 = x y, c2 = x + y^2; S(c, i, j) for (x, y) x (x, y).
  const double x = 2.0, y = 3.0, h = 1e-3;
  const std::vector<double> exact = {0.0, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0, 2.0};
  struct Case {
    int grad;
    std::vector<double> fin;  // c fastest, then P
    int valueCalls, gradientCalls, secondCalls;
  };
  const Case cases[] = {{2, {y, 1.0, x, 2 * y}, 0, 0, 1},
                        {1, {y, 1.0, x, 2 * y}, 2, 2, 0},
                        {0, {y, 1.0, x, 2 * y + h}, 4, 0, 0}};
  for (const Case& c : cases) {
    standInPair() = StandInPair{};
    standInPair().grad = c.grad;
    int status = -1;
    const std::vector<double> s = second("PR", {1, 2}, {1, 2}, {h, h}, {1, 2}, {1, 2}, c.fin, status);
    ASSERT_EQ(status, 0) << c.grad << flatMessages();
    for (std::size_t k = 0; k < exact.size(); ++k) EXPECT_NEAR(s[k], exact[k], 1e-7) << c.grad << " " << k;
    EXPECT_EQ(standInPair().valueCalls, c.valueCalls) << c.grad;
    EXPECT_EQ(standInPair().gradientCalls, c.gradientCalls) << c.grad;
    EXPECT_EQ(standInPair().secondCalls, c.secondCalls) << c.grad;
  }
}

TEST_F(SecondDerivativesTest, SecondDerivativesFlagOnTheSecondCoordinateFails) {
  for (int grad : {0, 1, 2}) {
    standInPair() = StandInPair{};
    standInPair().grad = grad;
    standInPair().flag = 7;
    clearLines();
    int status = -1;
    second("PR", {1, 2}, {1, 2}, {1e-3, 1e-3}, {1}, {2}, {3.0, 1.0, 2.0, 6.0}, status);
    EXPECT_EQ(status, 1) << grad;
    const std::string m = flatMessages();
    EXPECT_NE(m.find("Coordinate no. 2: C2: Error status: 7"), std::string::npos) << m;
    EXPECT_EQ(m.find("Coordinate no. 1"), std::string::npos) << m;
  }
}

TEST_F(SecondDerivativesTest, SecondDerivativesAnEntryOutsideTheParameterListFails) {
  int status = -1;
  second("P", {1}, {1}, {1e-3}, {1}, {2}, {12.0}, status);
  EXPECT_EQ(status, 1);
}

}  // namespace fsdtest
}  // namespace
}  // namespace kestra
