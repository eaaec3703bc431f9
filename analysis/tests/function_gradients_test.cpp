/*
 * Checks the derivatives that FNGRAD returns for four kinds of function: a formula, an integral, a
 * response surface and a function of a bound library. The fixture builds one model with a variable
 * of each kind and a sum G over them, and the helper gradient evaluates FNGRAD at a variable's own
 * input values. Results are compared with closed forms, and for the integral and the surface also
 * with central differences. The library is a callback in this code whose answers and call counters
 * sit in one static record, so a test that changes or counts them resets that record first.
 */
#include "analysis/function_gradients.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/function_variables.hpp"
#include "analysis/tests/derivative_model_support.hpp"
#include "base/blank_text.hpp"
#include "functions/integration_records.hpp"
#include "functions/surface_records.hpp"

namespace kestra {
namespace fgtest {

// The stand-in plug-in: function 1 of its first sublibrary is "Pair", two
// coordinates of two arguments (x, y): c1 = x y, c2 = x + y^2. Its
// "FUNCGRAD" answer is GRAD; "DFUNC" answers the derivatives in closed form;
// FLAG is the error flag it puts on coordinate 2.
struct FgPlugin {
  int grad = 0;
  int flag = 0;
  int valueCalls = 0;
  int gradientCalls = 0;
};
// The callback has no parameter for user data, so its settings and counters live in one static
// object shared by all tests of the process; SetUp resets it.
FgPlugin& fgPlugin() {
  static FgPlugin p;
  return p;
}

// Fills a fixed-length field without a terminating zero: "Pair" in a field of 6 becomes "Pair" and
// two blanks, and longer text is cut at the length.
void fgPut(char* field, int length, const std::string& text) {
  for (int i = 0; i < length; ++i)
    field[i] = i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : ' ';
}

// The text lengths come by value after all other arguments, as Fortran passes them. The code
// arrives without a terminator and perhaps padded, so it is trimmed before the comparisons. Value
// and derivative requests return early; what follows them answers the descriptive queries.
extern "C" void fgTestEvaldl(char* code, int*, int*, char*, int* ncoord, int* coords, int* narg, double* args,
                             int* n1, int* list1, double*, int*, int*, double*, int*, int*, double*,
                             int* ians, char* text, double* values, double* d1, double*, int* flags,
                             int lcode, int, int ltext) {
  const std::string c(trimBlanks(std::string_view(code, static_cast<std::size_t>(lcode))));
  flags[0] = 0;
  const double x = *narg > 0 ? args[0] : 0.0;
  const double y = *narg > 1 ? args[1] : 0.0;
  if (c == "FUNCVAL") {
    ++fgPlugin().valueCalls;
    // Results follow the order of the request, not the coordinate number: a call for coordinate 2
    // alone puts x + y^2 in values[0].
    for (int j = 0; j < *ncoord; ++j) {
      values[j] = coords[j] == 1 ? x * y : x + y * y;
      flags[j] = coords[j] == 2 ? fgPlugin().flag : 0;
    }
    return;
  }
  if (c == "DFUNC") {
    ++fgPlugin().gradientCalls;
    for (int i = 0; i < *n1; ++i)
      for (int j = 0; j < *ncoord; ++j) {
        const bool byX = list1[i] == 1;
        // The coordinate runs fastest, so with two coordinates the derivative of the second by the
        // second listed argument lands at 1 + 2 * 1 = 3.
        d1[j + *ncoord * i] = coords[j] == 1 ? (byX ? y : x) : (byX ? 1.0 : 2.0 * y);
        flags[j] = coords[j] == 2 ? fgPlugin().flag : 0;
      }
    return;
  }
  *ians = 0;
  // Blank text and 0 are the answer to any code not matched below.
  fgPut(text, ltext, "");
  if (c == "SUBLNAME") fgPut(text, ltext, "Plugs");
  if (c == "FUNCNAME") fgPut(text, ltext, "Pair");
  if (c == "COORDNAME") fgPut(text, ltext, "C" + std::to_string(coords[0]));
  if (c == "ARGNAME") fgPut(text, ltext, "Arg" + std::to_string(list1[0]));
  if (c == "FUNCNCOORD") *ians = 2;
  if (c == "FUNCNARG") *ians = 2;
  if (c == "FUNCGRAD") *ians = fgPlugin().grad;
}

// P = Prod(2, 3) with Prod(a, b) = a b; I = Area(0.5, 2, 3), the integral of
// t s from L to T; S = Surf(1.5), the surface of Quad(a, b) = a^2 + b at
// (1, 2) in a with its square term; PR = Pair(2, 3). The event compares the
// sum of the four (PR's first coordinate) and a standard normal X.
class FunctionGradientsTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    FUNLIBBIND(&fgTestEvaldl);
    fgPlugin() = FgPlugin{};
    makeFormula("Prod", {"a", "b"}, "a*b");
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
    // The central differences in the Leibniz test divide by 2e-4, so an integration error of 1e-12
    // grows to about 5e-9, still far below their margin of 1e-6.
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
    // The approximated function has no options: a reader that answers none.
    setFunctionOptionReader([](std::string_view, std::string_view, int, std::string_view, int, int& ival,
                               double& dval, std::string& text, int& st) {
      ival = 0;
      dval = 0.0;
      text.clear();
      st = 0;
    });
    PDCRRSUF(s, status);
    // The reader is taken out before the assertion, because a failing ASSERT leaves SetUp at once
    // and would keep it installed.
    setFunctionOptionReader({});
    ASSERT_EQ(status, 0) << flatMessages();
    modeltest::makeFunction("Pair", 2, 2, {}, 6, 1);
    makeFunctionVariable("P", "Prod", {"", ""}, {2.0, 3.0});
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
      // The coordinate 1 selects PR's first coordinate, so G is 6 + 5.625 + 4.25 + 6 + X. Through
      // these names G reaches every variable under test, which is why the run on G comes last.
      const std::vector<std::string> args = {"P", "I", "S", "PR", "X"};
      const std::vector<int> coord = {-1, -1, -1, 1, -1};
      const std::vector<double> dbl = {0.0, 0.0, 0.0, 0.0, 0.0};
      int error = 0;
      PICRFV("G", "The sum", "Sum5", 1, args, coord, dbl, error);
      ASSERT_EQ(error, 0) << flatMessages();
    }
    runOn("G");
  }
  void TearDown() override { derivtest::DerivativeModelTest::TearDown(); }

  // FNGRAD of variable NAME at its own input values.
  std::vector<double> gradient(const std::string& name, const std::vector<int>& lc,
                               const std::vector<int>& lreq, const std::vector<double>& dx,
                               const std::vector<double>& f0, int& status) {
    const int n = var(name);
    // The fill value -7 shows whether FNGRAD wrote an element; there is one element per pair of
    // coordinate and argument.
    std::vector<double> g(lc.size() * lreq.size(), -7.0);
    FNGRAD(n, RWS(GTVPUP(n), GTVNIN(n)), lc, lreq, dx, f0, g, status);
    return g;
  }
};

TEST_F(FunctionGradientsTest, FunctionGradientsFormulaByForwardDifferences) {
  const int p = var("P");
  const int before = FNCGET(p, "FUNC");
  int status = -1;
  const std::vector<double> g = gradient("P", {1}, {1, 2}, {0.001, 0.001}, {6.0}, status);
  ASSERT_EQ(status, 0);
  // The product is linear in each argument, so a forward difference has no truncation error:
  // (2.001 * 3 - 6) / 0.001 = 3.
  EXPECT_NEAR(g[0], 3.0, 1e-9);
  EXPECT_NEAR(g[1], 2.0, 1e-9);
  // One evaluation per argument; the base value 6 is handed in and not computed again.
  EXPECT_EQ(FNCGET(p, "FUNC"), before + 2);
}

TEST_F(FunctionGradientsTest, FunctionGradientsIntegralByTheLeibnizRule) {
  // I = S (T^2 - L^2) / 2: dI/dL = -S L (the integrand at L), dI/dT = S T
  // (at T), dI/dS = (T^2 - L^2) / 2 (the integral's difference, bounds held).
  const double f0 = 3.0 * (4.0 - 0.25) / 2.0;
  int status = -1;
  const std::vector<double> g = gradient("I", {1}, {1, 2, 3}, {1e-3, 1e-3, 1e-3}, {f0}, status);
  ASSERT_EQ(status, 0) << flatMessages();
  // With L = 0.5, T = 2 and S = 3 these are -3 * 0.5, 3 * 2 and (4 - 0.25) / 2.
  EXPECT_NEAR(g[0], -1.5, 1e-9);
  EXPECT_NEAR(g[1], 6.0, 1e-9);
  EXPECT_NEAR(g[2], 1.875, 1e-6);
  // Against central differences of the integral itself.
  const int n = var("I");
  std::vector<double> x(RWS(GTVPUP(n), 3).begin(), RWS(GTVPUP(n), 3).end());
  // The integral is at most quadratic in each argument, so central differences add no truncation
  // error and the step need not be tiny.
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
  // The increment 0 is accepted here because the surface is differentiated analytically; the base
  // value is 1.5^2 + 2 = 4.25.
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
  // The wider margin covers the forward difference of y^2, which gives 6 + 1e-6 at y = 3. FUNC
  // grows by 2 and not 4 although each call returns two coordinates, and the single DFUNC call
  // raises FPAR by 2.
  const Case cases[] = {
      {"FUNCGRAD 2: one DFUNC call", 2, 1e-12, 0, 1, 0, 2},
      {"FUNCGRAD 0: two value calls", 0, 1e-5, 2, 0, 2, 0},
  };
  for (const Case& c : cases) {
    fgPlugin() = FgPlugin{};
    fgPlugin().grad = c.grad;
    const int func = FNCGET(pr, "FUNC");
    const int fpar = FNCGET(pr, "FPAR");
    int status = -1;
    const std::vector<double> g = gradient("PR", {1, 2}, {1, 2}, {1e-6, 1e-6}, {6.0, 11.0}, status);
    ASSERT_EQ(status, 0) << c.name << flatMessages();
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(g[k], expected[k], c.tolerance) << c.name << " " << k;
    EXPECT_EQ(fgPlugin().valueCalls, c.values) << c.name;
    EXPECT_EQ(fgPlugin().gradientCalls, c.gradients) << c.name;
    EXPECT_EQ(FNCGET(pr, "FUNC") - func, c.func) << c.name;
    EXPECT_EQ(FNCGET(pr, "FPAR") - fpar, c.fpar) << c.name;
  }
}

TEST_F(FunctionGradientsTest, FunctionGradientsFlaggedLibraryCoordinateFails) {
  for (int grad : {0, 2}) {
    fgPlugin() = FgPlugin{};
    fgPlugin().grad = grad;
    // Only coordinate 2 carries the flag, so one bad coordinate must fail the whole gradient,
    // whether it is reported by FUNCVAL or by DFUNC.
    fgPlugin().flag = 4;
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
    // The first increment is usable, so the untouched first element shows that all increments are
    // checked before any derivative is stored.
    EXPECT_EQ(g, (std::vector<double>{-7.0, -7.0})) << name;
    EXPECT_NE(flatMessages().find("No usable increment for argument 2"), std::string::npos) << flatMessages();
  }
  // The reset leaves grad at 0, which selects the differences, the path that divides by the
  // increment.
  fgPlugin() = FgPlugin{};
  int status = -1;
  gradient("PR", {1, 2}, {1}, {0.0}, {6.0, 11.0}, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(fgPlugin().valueCalls, 0);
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
