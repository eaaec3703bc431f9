// Tests of Brent's zero finder against closed forms and published roots.
#include "numerics/root_finding.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace kestra {
namespace {

struct Root {
  const char* name;
  std::function<double(double)> f;
  double ax, bx;
  double root;
};

TEST(RootFindingTest, FindsKnownRoots) {
  const Root cases[] = {
      {"sqrt2", [](double x) { return x * x - 2.0; }, 0.0, 2.0, std::numbers::sqrt2},
      {"reversed bracket", [](double x) { return x * x - 2.0; }, 2.0, 0.0, std::numbers::sqrt2},
      {"Dottie number", [](double x) { return std::cos(x) - x; }, 0.0, 1.0, 0.73908513321516064166},
      {"Wallis cubic", [](double x) { return x * x * x - 2.0 * x - 5.0; }, 2.0, 3.0, 2.0945514815423265915},
      {"steep exp", [](double x) { return std::exp(x) - 1e5; }, 0.0, 20.0, std::log(1e5)},
      // The 97.5% point of the standard normal distribution (scipy norm.ppf(0.975)).
      {"normal quantile", [](double x) { return 0.5 * std::erfc(-x / std::numbers::sqrt2) - 0.975; }, -10.0,
       10.0, 1.959963984540054},
      {"flat cubic", [](double x) { return (x - 1.0) * (x - 1.0) * (x - 1.0); }, 0.0, 3.0, 1.0},
  };
  for (const Root& c : cases) {
    for (double tol : {1e-6, 1e-10, 0.0}) {
      const double x = SVROOTBR(c.ax, c.bx, c.f, tol);
      // The bracket shrinks to 4 D1(4)|x| + tol around the root.
      const double bound = 4.0 * 2.220446049250314e-16 * std::fabs(c.root) + tol;
      const double slack = std::string(c.name) == "flat cubic" ? 1e-5 : 0.0;  // a triple root
      EXPECT_NEAR(x, c.root, bound + slack) << c.name << " tol " << tol;
    }
  }
}

TEST(RootFindingTest, ZeroAtAnEndIsReturnedAsIs) {
  int calls = 0;
  const auto f = [&](double x) {
    ++calls;
    return x - 1.0;
  };
  EXPECT_EQ(SVROOTBR(3.0, 1.0, f, 1e-10), 1.0);
  EXPECT_EQ(calls, 2);  // F(BX) = 0: no further evaluation
  calls = 0;
  EXPECT_EQ(SVROOTBR(1.0, 3.0, f, 1e-10), 1.0);
  EXPECT_EQ(calls, 2);  // F(AX) = 0 becomes the current point
}

TEST(RootFindingTest, EvaluatesTheLeftEndFirst) {
  std::vector<double> seen;
  const auto f = [&](double x) {
    seen.push_back(x);
    return x - 0.25;
  };
  SVROOTBR(-1.0, 4.0, f, 1e-12);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], -1.0);
  EXPECT_EQ(seen[1], 4.0);
}

// The reverse-communication step is the one routine behind SVROOTBR: driven by
// hand it hands out exactly the points SVROOTBR evaluates after the two ends,
// and ends at the same root.
TEST(RootFindingTest, StepsByReverseCommunicationAsTheDriverDoes) {
  const auto f = [](double x) { return x * x * x - 2.0 * x - 5.0; };
  std::vector<double> driven;
  const double viaDriver = SVROOTBR(
      2.0, 3.0,
      [&](double x) {
        driven.push_back(x);
        return f(x);
      },
      1e-12);
  std::array<double, kBrentZeroStateSize> state{};
  std::vector<double> stepped = {2.0, 3.0};
  int status = 0;
  double x = 0.0;
  double root = brentZeroStep(2.0, f(2.0), 3.0, f(3.0), x, 0.0, 1e-12, state, status);
  while (status == 1) {
    stepped.push_back(x);
    root = brentZeroStep(0.0, 0.0, 0.0, 0.0, x, f(x), 1e-12, state, status);
  }
  EXPECT_EQ(stepped, driven);
  EXPECT_EQ(root, viaDriver);
  // The real root of Wallis's cubic x^3 - 2x - 5.
  EXPECT_NEAR(root, 2.0945514815423265915, 1e-12);
}

TEST(RootFindingTest, StepEndsAtOnceOnAZeroAtAnEnd) {
  std::array<double, kBrentZeroStateSize> state{};
  int status = 0;
  double x = -7.0;
  EXPECT_EQ(brentZeroStep(0.0, -1.0, 2.0, 0.0, x, 0.0, 1e-10, state, status), 2.0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(x, -7.0);  // no point handed out
}

}  // namespace
}  // namespace kestra
