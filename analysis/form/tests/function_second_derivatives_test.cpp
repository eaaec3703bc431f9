#include "analysis/form/function_second_derivatives.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/finite_difference_increments.hpp"
#include "analysis/function_variables.hpp"
#include "analysis/tests/derivative_model_support.hpp"
#include "analysis/variable_steps.hpp"
#include "base/blank_text.hpp"
#include "functions/function_queries.hpp"
#include "functions/integration_records.hpp"
#include "functions/surface_records.hpp"

namespace kestra {
namespace {
namespace fsdtest {

// The stand-in plug-in: function 1 of its first sublibrary is "Pair", two
// coordinates of (x, y): c1 = x y, c2 = x + y^2. GRAD is its "FUNCGRAD"
// answer; "DFUNC" and "D2FUNC" answer in closed form; FLAG is the error flag
// it puts on coordinate 2. Every call is counted by its code.
struct SdPlugin {
  int grad = 0;
  int flag = 0;
  int values = 0, firsts = 0, seconds = 0;
};
SdPlugin& sdPlugin() {
  static SdPlugin p;
  return p;
}

void sdPut(char* field, int length, const std::string& text) {
  for (int i = 0; i < length; ++i)
    field[i] = i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : ' ';
}

extern "C" void sdTestEvaldl(char* code, int*, int*, char*, int* ncoord, int* coords, int* narg, double* args,
                             int* n1, int* list1, double*, int* n2, int* list2, double*, int* n3, int* list3,
                             double*, int* ians, char* text, double* values, double* d1, double* d2, int* flags,
                             int lcode, int, int ltext) {
  const std::string c(trimBlanks(std::string_view(code, static_cast<std::size_t>(lcode))));
  flags[0] = 0;
  const double x = *narg > 0 ? args[0] : 0.0;
  const double y = *narg > 1 ? args[1] : 0.0;
  auto flagOf = [&](int j) { return coords[j] == 2 ? sdPlugin().flag : 0; };
  if (c == "FUNCVAL") {
    ++sdPlugin().values;
    for (int j = 0; j < *ncoord; ++j) {
      values[j] = coords[j] == 1 ? x * y : x + y * y;
      flags[j] = flagOf(j);
    }
    return;
  }
  if (c == "DFUNC") {
    ++sdPlugin().firsts;
    for (int i = 0; i < *n1; ++i)
      for (int j = 0; j < *ncoord; ++j) {
        const bool byX = list1[i] == 1;
        d1[j + *ncoord * i] = coords[j] == 1 ? (byX ? y : x) : (byX ? 1.0 : 2.0 * y);
        flags[j] = flagOf(j);
      }
    return;
  }
  if (c == "D2FUNC") {
    ++sdPlugin().seconds;
    for (int k = 0; k < *n3; ++k)
      for (int i = 0; i < *n2; ++i)
        for (int j = 0; j < *ncoord; ++j) {
          const bool mixed = list2[i] != list3[k];
          const bool byYY = list2[i] == 2 && list3[k] == 2;
          d2[j + *ncoord * (i + *n2 * k)] = coords[j] == 1 ? (mixed ? 1.0 : 0.0) : (byYY ? 2.0 : 0.0);
          flags[j] = flagOf(j);
        }
    return;
  }
  *ians = 0;
  sdPut(text, ltext, "");
  if (c == "SUBLNAME") sdPut(text, ltext, "Plugs");
  if (c == "FUNCNAME") sdPut(text, ltext, "Pair");
  if (c == "COORDNAME") sdPut(text, ltext, "C" + std::to_string(coords[0]));
  if (c == "ARGNAME") sdPut(text, ltext, "Arg" + std::to_string(list1[0]));
  if (c == "FUNCNCOORD") *ians = 2;
  if (c == "FUNCNARG") *ians = 2;
  if (c == "FUNCGRAD") *ians = sdPlugin().grad;
}

// P = Cube(2, 3) with Cube(a, b) = a^2 b; I = Area(0.5, 2, 3), the integral
// of t s from L to T; S = Surf(1.5), the surface of Quad(a, b) = a^2 + b at
// (1, 2) in a with its square term; PR = Pair(2, 3); the event compares
// their sum with X.
class SecondDerivativesTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    FUNLIBBIND(&sdTestEvaldl);
    sdPlugin() = SdPlugin{};
    makeFormula("Cube", {"a", "b"}, "a*a*b");
    makeFormula("Mul", {"t", "s"}, "t*s");
    makeFormula("Quad", {"a", "b"}, "a*a + b");
    makeFormula("Sum5", {"a", "b", "c", "d", "e"}, "a + b + c + d + e");
    makeDistribution("X", "Normal", "Mean-StD", {0.0, 1.0});
    INTFDEF d;
    d.name = "Area";
    d.desc = "Area under Mul";
    d.argNames = {"Low", "Up", "Slope"};
    d.argDescs = {"Lower end", "Upper end", "Slope"};
    d.integrand = "Mul";
    d.argTexts = {"Integrator", "Slope"};
    d.lower = "Low";
    d.upper = "Up";
    d.tolerance = 1e-12;
    int status = 1;
    PDCRINTF(d, status);
    ASSERT_EQ(status, 0) << flatMessages();
    RSUFDEF s;
    s.name = "Surf";
    s.desc = "Surface of Quad";
    s.argNames = {"x"};
    s.argDescs = {"Only argument"};
    s.approximated = "Quad";
    s.lines = {"1, x, D, 0.1", "2"};
    setFunctionOptionReader([](std::string_view, std::string_view, int, std::string_view, int, int& ival,
                               double& dval, std::string& text, int& st) {
      ival = 0;
      dval = 0.0;
      text.clear();
      st = 0;
    });
    PDCRRSUF(s, status);
    setFunctionOptionReader({});
    ASSERT_EQ(status, 0) << flatMessages();
    modeltest::makeFunction("Pair", 2, 2, {}, 6, 1);
    makeFunctionVariable("P", "Cube", {"", ""}, {2.0, 3.0});
    makeFunctionVariable("I", "Area", {"", "", ""}, {0.5, 2.0, 3.0});
    makeFunctionVariable("S", "Surf", {""}, {1.5});
    {
      const std::vector<std::string> args = {"", ""};
      const std::vector<int> coord = {-1, -1};
      const std::vector<double> dbl = {2.0, 3.0};
      int error = 0;
      PICRFV("PR", "Two coordinates", "Pair", 2, args, coord, dbl, error);
      ASSERT_EQ(error, 0) << flatMessages();
    }
    {
      const std::vector<std::string> args = {"P", "I", "S", "PR", "X"};
      const std::vector<int> coord = {-1, -1, -1, 1, -1};
      const std::vector<double> dbl = {0.0, 0.0, 0.0, 0.0, 0.0};
      int error = 0;
      PICRFV("G", "The sum", "Sum5", 1, args, coord, dbl, error);
      ASSERT_EQ(error, 0) << flatMessages();
    }
    runOn("G");
    ASSERT_EQ(evaluate(), 0) << flatMessages();
  }

  // D2FPFU of NAME for COORDS with the given increments INC of P and the
  // first derivatives FIN.
  std::vector<double> second(const std::string& name, const std::vector<int>& coords, const std::vector<int>& p,
                             const std::vector<double>& inc, const std::vector<int>& l1, const std::vector<int>& l2,
                             const std::vector<double>& fin, int& status) {
    std::vector<double> out(coords.size() * l1.size() * l2.size(), -7.0);
    D2FPFU(false, 2, &VZVAON, &FNARIN, var(name), coords, p, inc, l1, l2, contextV(), contextZ(), fin, out, status);
    return out;
  }
};

TEST_F(SecondDerivativesTest, SecondDerivativesFormulaBySecondDifferences) {
  // Cube = a^2 b at (2, 3), first derivatives the forward differences with
  // the same step h: (2a + h) b and a^2.
  const double h = 1e-3, a = 2.0, b = 3.0;
  int status = -1;
  const std::vector<double> s =
      second("P", {1}, {1, 2}, {h, h}, {1, 2}, {1, 2}, {(2 * a + h) * b, a * a}, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(s[0], 2 * b, 1e-7) << "the same input twice: moved by 2h";
  EXPECT_NEAR(s[1], 2 * a + h, 1e-7);
  EXPECT_NEAR(s[2], 2 * a + h, 1e-7);
  EXPECT_NEAR(s[3], 0.0, 1e-7);
}

TEST_F(SecondDerivativesTest, SecondDerivativesIntegrationFunctionOnTheRunsEvaluator) {
  // Area = S (U^2 - L^2) / 2 at L 0.5, U 2, S 3; forward-difference first
  // derivatives with step h. The library query is never asked.
  const double h = 1e-2, lo = 0.5, up = 2.0, sl = 3.0;
  const std::vector<double> fin = {-sl * (2 * lo + h) / 2, sl * (2 * up + h) / 2, (up * up - lo * lo) / 2};
  sdPlugin() = SdPlugin{};
  int status = -1;
  const std::vector<double> s = second("I", {1}, {1, 2, 3}, {h, h, h}, {2, 3}, {2, 1}, fin, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(s[0], sl, 1e-6);            // (U, U)
  EXPECT_NEAR(s[1], up + h / 2, 1e-6);    // (S, U)
  EXPECT_NEAR(s[2], 0.0, 1e-6);           // (U, L)
  EXPECT_NEAR(s[3], -(lo + h / 2), 1e-6); // (S, L)
  EXPECT_EQ(sdPlugin().values + sdPlugin().firsts + sdPlugin().seconds, 0);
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
    int values, firsts, seconds;
  };
  const Case cases[] = {{2, {y, 1.0, x, 2 * y}, 0, 0, 1},
                        {1, {y, 1.0, x, 2 * y}, 2, 2, 0},
                        {0, {y, 1.0, x, 2 * y + h}, 4, 0, 0}};
  for (const Case& c : cases) {
    sdPlugin() = SdPlugin{};
    sdPlugin().grad = c.grad;
    int status = -1;
    const std::vector<double> s = second("PR", {1, 2}, {1, 2}, {h, h}, {1, 2}, {1, 2}, c.fin, status);
    ASSERT_EQ(status, 0) << c.grad << flatMessages();
    for (std::size_t k = 0; k < exact.size(); ++k) EXPECT_NEAR(s[k], exact[k], 1e-7) << c.grad << " " << k;
    EXPECT_EQ(sdPlugin().values, c.values) << c.grad;
    EXPECT_EQ(sdPlugin().firsts, c.firsts) << c.grad;
    EXPECT_EQ(sdPlugin().seconds, c.seconds) << c.grad;
  }
}

TEST_F(SecondDerivativesTest, SecondDerivativesFlagOnTheSecondCoordinateFails) {
  for (int grad : {0, 1, 2}) {
    sdPlugin() = SdPlugin{};
    sdPlugin().grad = grad;
    sdPlugin().flag = 7;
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
