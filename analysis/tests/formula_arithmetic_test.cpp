// Formula arithmetic and the integration methods against closed forms.
#include "functions/formulas/formula_arithmetic.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

class FormulaArithmeticTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 3;
    int mstaru = 3;
    ALERTS(0, nstars, mstaru);
  }
  // The lines shown as one text: the stars of the message frame left out,
  // each run of blanks as one.
  std::string flatText() const {
    // A blank is added after each line so that a search can span a line break: "** Division by"
    // and "** zero" become "Division by zero " with one blank at the end. Leading blanks are
    // dropped because flat is still empty.
    std::string flat;
    for (const std::string& line : capture_.lines()) {
      for (const char ch : line + " ") {
        if (ch == '*') continue;
        if (ch == ' ' && (flat.empty() || flat.back() == ' ')) continue;
        flat += ch;
      }
    }
    return flat;
  }
  testsupport::MessageCapture capture_;
};

TEST_F(FormulaArithmeticTest, OperationsAndTheirErrors) {
  // The want value is compared only when the call returns status 0, so in the error rows its 0 is
  // a filler. An empty message is found in any text, so those rows do not prove that nothing was
  // shown.
  struct Case {
    int code;
    std::vector<double> x;
    double want;
    int status;
    const char* message;
  };
  // The exponent 1e20 exceeds a 64-bit integer, and a double of that size is an even whole number,
  // so the sign must come out positive; both sides overflow to infinity and compare equal. Zero to
  // the power zero gives 1, yet a negative base to the power zero is an error.
  const std::vector<Case> cases = {
      {OP_ADD, {2, 3}, 5, 0, ""},
      {OP_SUB, {2, 3}, -1, 0, ""},
      {OP_MUL, {2, 3}, 6, 0, ""},
      {OP_DIV, {3, 2}, 1.5, 0, ""},
      {OP_NEG, {2}, -2, 0, ""},
      {OP_PLUS, {2}, 2, 0, ""},
      {OP_POW, {2, 10}, 1024, 0, ""},
      {OP_POW, {-2, 3}, -8, 0, ""},
      {OP_POW, {-2, -2}, 0.25, 0, ""},
      {OP_POW, {-2, 1e20}, std::pow(2.0, 1e20), 0, ""},
      {OP_POW, {0, 0}, 1, 0, ""},
      {OP_POW, {0, 3}, 0, 0, ""},
      {OP_DIV, {1, 0}, 0, 2, "Error from symbolic calculator: Division by zero attempted"},
      {OP_POW, {0, -1}, 0, 2, "Exponentiation of zero by negative number was attempted"},
      {OP_POW,
       {-8, 1.0 / 3},
       0,
       2,
       "Exponentiation of negative number by a non-integer number was attempted."},
      {OP_POW, {-2, 0}, 0, 2, "Exponentiation of negative number by zero was attempted."},
      {-118, {1, 2}, 0, 1, ""},
      {-110, {1}, 0, 1, ""},
      {5, {1}, 0, 1, ""},
  };
  for (const Case& c : cases) {
    capture_.clear();
    double r = 0;
    int status = -1;
    CALSOP(c.code, c.x, r, status);
    EXPECT_EQ(status, c.status) << c.code;
    if (status == 0) {
      EXPECT_EQ(r, c.want) << c.code;
    }
    const std::string flat = flatText();
    EXPECT_NE(flat.find(c.message), std::string::npos) << flat;
    if (c.status == 2 && c.code == OP_POW) {
      EXPECT_NE(flat.find("Error from formula calculator:"), std::string::npos);
    }
  }
}

// Integrates F over [a, b] with METHOD by the method helpers.
double integrate(int method, double a, double b, double tol, const std::function<double(double)>& F,
                 int& status, int& points) {
  std::array<int, kIntegrationIntWords> I{method, 0, 0, kIntegrationLevels};
  std::array<double, kIntegrationDblWords> D{};
  INTGST("NOFFSET", I, D);
  EXPECT_EQ(I[1], 4);
  EXPECT_EQ(I[2], method == 1 ? 31 : 7);
  D[0] = a;
  D[1] = b;
  D[2] = tol;
  INTGST("INITIALIZE", I, D);
  std::array<double, 2> args{};
  // Positions count from 1, so 2 puts the abscissa in args[1], the element F is given below.
  const int pos[1] = {2};
  double result = 0;
  points = 0;
  // One pass per point: INTGPT sets the abscissa, then INTGUP takes the integrand there and
  // decides whether to go on. The first nonzero status ends the loop, 1 for convergence and 2 when
  // the last level fails, and only then is the result used.
  for (status = 0; status == 0;) {
    INTGPT(I, D, pos, args);
    ++points;
    INTGUP(I, D, F(args[1]), result, status);
  }
  return result;
}

TEST_F(FormulaArithmeticTest, IntegrationMethodsAgainstClosedForms) {
  struct Case {
    std::function<double(double)> f;
    double a, b, want;
  };
  const std::vector<Case> cases = {
      {[](double x) { return x * x; }, 0, 3, 9},
      {[](double x) { return std::exp(x); }, -1, 2, std::exp(2.0) - std::exp(-1.0)},
      {[](double x) { return std::sin(x); }, 0, 3.141592653589793, 2},
      {[](double x) { return 1 / (1 + x * x); }, 0, 1, 3.141592653589793 / 4},
  };
  for (const int method : {1, 2, 3}) {
    for (const Case& c : cases) {
      int status = 0;
      int points = 0;
      const double v = integrate(method, c.a, c.b, 1e-8, c.f, status, points);
      EXPECT_EQ(status, 1) << method;
      EXPECT_NEAR(v, c.want, 1e-6 * std::fabs(c.want)) << method << " " << c.want;
    }
  }
}

TEST_F(FormulaArithmeticTest, ZeroIntegralConvergesAndNoiseFails) {
  int status = 0;
  int points = 0;
  // sin over a whole period: every estimate is (nearly) zero.
  const double v = integrate(
      1, 0, 2 * 3.141592653589793, 1e-10, [](double x) { return std::sin(x) * 1e-40; }, status, points);
  EXPECT_EQ(status, 1);
  EXPECT_NEAR(v, 0, 1e-30);
  EXPECT_LT(points, 1 << 10);
  // sin^2 vanishes at the first abscissae but its integral does not.
  const double s = integrate(
      1, 0, 2 * 3.141592653589793, 1e-10, [](double x) { return std::sin(x) * std::sin(x); }, status, points);
  // At 0, pi and 2 pi the integrand is about zero, so the trapezoid estimates from two and three
  // points agree on 0; stopping there would return 0 in place of pi.
  EXPECT_EQ(status, 1);
  EXPECT_NEAR(s, 3.141592653589793, 1e-8);
  // A discontinuous integrand never meets a tight Romberg test: the last level fails.
  integrate(
      1, 0, 1, 1e-15, [](double x) { return x < 1 / 3.0 ? 0.0 : 1.0; }, status, points);
  EXPECT_EQ(status, 2);
  // The two ends are 2 points and each halving adds the midpoints, 1 + 2 + 4 up to 2048, so twelve
  // halvings give 2 + 4095 = 4097 evaluations.
  EXPECT_EQ(points, (1 << 12) + 1);
}

}  // namespace
}  // namespace kestra
