// The cheap checks of a found design point on limit states whose nearest
// points are known in closed form: a saddle of the quartic, a local minimum
// below a step, the second design point of a parabola, the four branches of a
// series system; and no doubt at true single design points (a hyperplane, a
// mildly curved paraboloid, a hundred-dimensional hyperplane).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "analysis/form/results/design_point_checks.hpp"

namespace kestra {
namespace {
namespace checkstest {

using Limit = std::function<double(std::span<const double>)>;

struct Case {
  const char* name;
  Limit g;
  std::vector<double> point;     // the point the search stopped at
  std::vector<double> gradient;  // of g there
  bool nearer;                   // a nearer failing point must be found
  bool elsewhere;                // another region must be found
};

double minimum(std::initializer_list<double> v) { return std::min(v); }

std::vector<Case> cases() {
  const double r2 = std::sqrt(2.0);
  // 9 - x1^4 - x2^4 stops on the diagonal at 1.456475: a saddle (its nearest
  // points are (+-sqrt 3, 0) and (0, +-sqrt 3)), and its mirror fails.
  const double d = std::pow(4.5, 0.25);
  const double q = -4.0 * d * d * d;
  // The parabola of Der Kiureghian & Dakessian, b - u2 - 0.5 (u1 - 0.1)^2, at
  // its first design point; the other lies across the u2 axis.
  const double a1 = -2.740845206, a2 = 0.964799257;
  // Waarts' four branches (k = 6) at the design point of the first.
  const double w = 3.0 / r2;
  std::vector<double> line100(100, 0.3), grad100(100, -0.1);
  return {
      {"quartic saddle",
       [](std::span<const double> u) { return 9 - std::pow(u[0], 4) - std::pow(u[1], 4); },
       {d, d},
       {q, q},
       true,
       true},
      {"step below its smooth branch",
       [](std::span<const double> u) { return u[1] >= 1.0 ? 2.5 - u[0] : 4.0 - u[0]; },
       {4.0, 0.0},
       {-1.0, 0.0},
       true,
       false},
      {"parabola's second design point",
       [](std::span<const double> u) { return 5 - u[1] - 0.5 * (u[0] - 0.1) * (u[0] - 0.1); },
       {a1, a2},
       {-(a1 - 0.1), -1.0},
       false,
       true},
      {"four branches",
       [r2](std::span<const double> u) {
         const double s = u[0] - u[1];
         const double t = (u[0] + u[1]) / r2;
         return minimum({3 + 0.1 * s * s - t, 3 + 0.1 * s * s + t, s + 6 / r2, -s + 6 / r2});
       },
       {w, w},
       {-1 / r2, -1 / r2},
       false,
       true},
      {"hyperplane",
       [](std::span<const double> u) { return 3 - 0.6 * u[0] - 0.8 * u[1]; },
       {1.8, 2.4},
       {-0.6, -0.8},
       false,
       false},
      {"paraboloid curved a little",
       [](std::span<const double> u) { return 3 - u[0] - 0.1 * u[1] * u[1]; },
       {3.0, 0.0},
       {-1.0, 0.0},
       false,
       false},
      {"hyperplane in 100 dimensions",
       [](std::span<const double> u) {
         double s = 0.0;
         for (double x : u) s += x;
         return 3 - 0.1 * s;
       },
       line100, grad100, false, false},
  };
}

TEST(DesignPointChecksTest, DoubtsWhereAFailingPointShowsThemAndNoneElsewhere) {
  for (const Case& c : cases()) {
    int calls = 0;
    const ProbeEvaluator evaluate = [&](std::span<const double> u, double& v) {
      ++calls;
      v = c.g(u);
      return ProbeAnswer::kValue;
    };
    bool stopped = true;
    const std::vector<DesignPointDoubt> doubts =
        checkDesignPoint(c.point, c.g(c.point), c.gradient, evaluate, stopped);
    EXPECT_FALSE(stopped) << c.name;
    bool nearer = false, elsewhere = false;
    double beta = 0.0;
    for (double x : c.point) beta += x * x;
    beta = std::sqrt(beta);
    for (const DesignPointDoubt& doubt : doubts) {
      // Every doubt stands on a point that fails, at the distance it says.
      EXPECT_LT(doubt.value, 0.0) << c.name;
      if (doubt.kind == DesignPointDoubtKind::kNearer) {
        nearer = true;
        EXPECT_LT(doubt.distance, beta) << c.name;
      } else {
        elsewhere = true;
        EXPECT_NEAR(doubt.distance, std::sqrt(beta * beta + 2 * std::log(2.0)), 1e-9) << c.name;
        EXPECT_GT(doubt.angle, 30.0) << c.name;
      }
      EXPECT_FALSE(designPointDoubtLines(doubt, beta).empty());
    }
    EXPECT_EQ(nearer, c.nearer) << c.name;
    EXPECT_EQ(elsewhere, c.elsewhere) << c.name;
    // About 5n + 1 evaluations at most.
    EXPECT_LE(calls, 5 * static_cast<int>(c.point.size()) + 1) << c.name;
  }
}

// Every probe evaluated was told ahead, in the order evaluated: each kind's
// evaluations are the first points of its list, and a list is told before
// any of its points is evaluated, so that a caller may evaluate the list's
// points side by side and hand the answers out in order.
TEST(DesignPointChecksTest, ProbesAreToldAheadInTheOrderEvaluated) {
  for (const Case& c : cases()) {
    std::vector<std::vector<std::vector<double>>> told;
    std::vector<std::size_t> taken;
    const ProbesAhead ahead = [&](const std::vector<std::vector<double>>& probes) {
      EXPECT_FALSE(probes.empty()) << c.name;
      told.push_back(probes);
      taken.push_back(0);
    };
    const ProbeEvaluator evaluate = [&](std::span<const double> u, double& v) {
      EXPECT_FALSE(told.empty()) << c.name;
      if (told.empty()) return ProbeAnswer::kStop;
      const std::size_t j = taken.back()++;
      EXPECT_LT(j, told.back().size()) << c.name;
      if (j < told.back().size()) {
        EXPECT_TRUE(std::ranges::equal(told.back()[j], u)) << c.name;
      }
      v = c.g(u);
      return ProbeAnswer::kValue;
    };
    bool stopped = false;
    const std::vector<DesignPointDoubt> doubts =
        checkDesignPoint(c.point, c.g(c.point), c.gradient, evaluate, stopped, ahead);
    EXPECT_LE(told.size(), 2u) << c.name;
    // A list whose evaluations end early ends at a doubt.
    std::size_t early = 0;
    for (std::size_t k = 0; k < told.size(); ++k) early += taken[k] < told[k].size() ? 1 : 0;
    EXPECT_LE(early, doubts.size()) << c.name;
  }
}

TEST(DesignPointChecksTest, NoProbesWhereTheOriginFailsAndAStopEndsThem) {
  int calls = 0;
  const ProbeEvaluator count = [&](std::span<const double>, double& v) {
    ++calls;
    v = -1.0;
    return ProbeAnswer::kValue;
  };
  bool stopped = false;
  // The gradient points away from the origin: the origin is in failure.
  const std::vector<double> u = {1.0, 0.0}, away = {1.0, 0.0};
  EXPECT_TRUE(checkDesignPoint(u, 0.0, away, count, stopped).empty());
  EXPECT_EQ(calls, 0);
  const ProbeEvaluator stop = [&](std::span<const double>, double&) {
    ++calls;
    return ProbeAnswer::kStop;
  };
  const std::vector<double> back = {-1.0, 0.0};
  EXPECT_TRUE(checkDesignPoint(u, 0.0, back, stop, stopped).empty());
  EXPECT_TRUE(stopped);
  EXPECT_EQ(calls, 1);
}

}  // namespace checkstest
}  // namespace
}  // namespace kestra
