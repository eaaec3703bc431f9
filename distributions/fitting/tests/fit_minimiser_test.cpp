// The one-dimensional minimiser of the fits: the points it asks for at the
// start of each mode, its step rule, searches whose minimum is known in
// closed form (also nested), and the ends of searches that cannot succeed.
#include "distributions/fitting/fit_minimiser.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace kestra {
namespace {

struct Search {
  int mode = 1;
  double tol = 1e-6;
  double start = 0.0;
  double step = 1.0;
  double low = 0.0, upp = 0.0;
  bool llow = false, lupp = false;
};

struct Outcome {
  double x = 0.0;
  int status = 0;
  std::vector<double> asked;  // every point the search asked for, in order
  int calls = 0;
};

Outcome minimise(Search s, const std::function<double(double)>& f, int maxCalls = 10000) {
  FitMinState state;
  Outcome out;
  int status = 0;
  double x = 0.0, fx = 0.0;
  do {
    FITMIN(s.mode, s.tol, s.start, s.step, s.low, s.upp, s.llow, s.lupp, x, fx, status, state);
    ++out.calls;
    if (status >= 1) {
      out.asked.push_back(x);
      fx = f(x);
    }
  } while (status >= 1 && out.calls < maxCalls);
  out.x = x;
  out.status = status;
  return out;
}

TEST(FitMinimiserTest, AParabolaIsBracketedAndItsVertexTakenOnTheFifthCall) {
  const Outcome o = minimise({.mode = 1, .tol = 1e-6, .start = 1.0, .step = 1.0},
                             [](double x) { return (x - 3.0) * (x - 3.0); });
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.calls, 5);
  EXPECT_EQ(o.x, 3.0);
  EXPECT_EQ(o.asked, (std::vector<double>{1.0, 2.0, 4.0, 3.0}));
}

TEST(FitMinimiserTest, EachModeStartsWithItsPoints) {
  struct Case {
    Search search;
    bool worseAtSecond;
    std::array<double, 3> points;
    double stepAfter;
  };
  const Case cases[] = {
      // Downward from an upper limit of 0 with a lower limit of -10.
      {{.mode = 3, .step = 1.0, .low = -10.0, .upp = 0.0, .llow = true}, false, {-2.0, -1.0, -0.1}, 0.1},
      {{.mode = 3, .step = 1.0, .low = -10.0, .upp = 0.0, .llow = true}, true, {-2.0, -1.0, -3.0}, 2.0},
      // A first step that would pass the lower limit is cut to a fifth of the range.
      {{.mode = 3, .step = 6.0, .low = -10.0, .upp = 0.0, .llow = true}, false, {-4.0, -2.0, -0.2}, 0.2},
      // Multiplicative steps from 1: 1, 2, then a quarter or the double of 2.
      {{.mode = 1, .start = 1.0, .step = 0.0}, true, {1.0, 2.0, 0.5}, 0.0},
      {{.mode = 1, .start = 1.0, .step = 0.0}, false, {1.0, 2.0, 4.0}, 0.0},
      {{.mode = 1, .start = 1.0, .step = 0.0, .upp = 3.0, .lupp = true}, false, {1.0, 2.0, 2.9}, 0.0},
      // Upward from a lower limit of 0.
      {{.mode = 2, .step = 1.0, .low = 0.0}, true, {1.0, 2.0, 0.1}, 0.1},
      {{.mode = 2, .step = 1.0, .low = 0.0}, false, {1.0, 2.0, 4.0}, 2.0},
  };
  for (const auto& c : cases) {
    Search s = c.search;
    FitMinState state;
    int status = 0;
    double x = 0.0;
    std::vector<double> asked;
    for (int call = 0; call < 3; ++call) {
      // The value at the second point is worse or better than at the first.
      const double f = call == 0 ? 0.0 : (call == 1 ? 1.0 : (c.worseAtSecond ? 2.0 : 0.5));
      FITMIN(s.mode, 1e-6, s.start, s.step, s.low, s.upp, s.llow, s.lupp, x, f, status, state);
      ASSERT_EQ(status, call + 1);
      asked.push_back(x);
    }
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_DOUBLE_EQ(asked[i], c.points[i]) << "mode " << s.mode << " point " << i;
    EXPECT_DOUBLE_EQ(s.step, c.stepAfter) << "mode " << s.mode;
  }
}

TEST(FitMinimiserTest, TheStepRuleTakesTheMidpointOfEqualEnds) {
  const std::array<double, 3> p{1.0, 2.0, 4.0};
  double x = -7.0;
  FITMNX(p, std::array<double, 3>{5.0, -1.0, 5.0}, 1, 3, false, 0.0, false, 0.0, 1e-6, x);
  EXPECT_EQ(x, 2.5);
  FITMNX(p, std::array<double, 3>{5.0, 9.0, 5.0}, 0, 2, false, 0.0, false, 0.0, 1e-6, x);
  EXPECT_EQ(x, 2.5);
  // Both ends 0: no flatness test (0/0), the shape rules apply: a rising
  // triple moves down by twice its width.
  x = -7.0;
  FITMNX(p, std::array<double, 3>{0.0, 1.0, 0.0}, 0, 2, false, 0.0, false, 0.0, 1e-6, x);
  EXPECT_NE(x, 2.5);
  // A parabola's vertex within a bracket, as it lies.
  FITMNX(p, std::array<double, 3>{4.0, 1.0, 1.0}, 1, 3, false, 0.0, false, 0.0, 1e-6, x);
  EXPECT_EQ(x, 3.0);
}

TEST(FitMinimiserTest, SearchesEndAtClosedFormMinima) {
  struct Case {
    Search search;
    double (*f)(double);
    double minimum;  // closed form
  };
  const Case cases[] = {
      // x - 2 ln x: minimum at 2; the domain's end is an active limit, as a
      // rising triple steps below its lowest point by twice its width.
      {{.mode = 1, .tol = 1e-10, .start = 10.0, .step = 0.0, .low = 0.0, .llow = true},
       [](double x) { return x - 2.0 * std::log(x); },
       2.0},
      // cosh(x - 0.7): minimum at 0.7, searched upward from -5.
      {{.mode = 2, .tol = 1e-10, .step = 0.5, .low = -5.0, .llow = true},
       [](double x) { return std::cosh(x - 0.7); },
       0.7},
      // exp(x) - 3x: minimum at ln 3, searched downward from 10.
      {{.mode = 3, .tol = 1e-10, .step = 1.0, .low = -20.0, .upp = 10.0, .llow = true, .lupp = true},
       [](double x) { return std::exp(x) - 3.0 * x; },
       std::log(3.0)},
      // A minimum on the lower limit is approached from inside.
      {{.mode = 2, .tol = 1e-10, .step = 1.0, .low = 1.0, .llow = true}, [](double x) { return x; }, 1.0},
  };
  for (const auto& c : cases) {
    const Outcome o = minimise(c.search, c.f);
    EXPECT_EQ(o.status, 0);
    EXPECT_NEAR(o.x, c.minimum, 1e-4 * (1.0 + std::abs(c.minimum))) << "mode " << c.search.mode;
    EXPECT_LT(o.calls, 200);
  }
}

TEST(FitMinimiserTest, NestedSearchesKeepTheirOwnRecords) {
  // min over a of (a - 1)^2 + min over b of (b - 2a)^2 + 1: a = 1; the inner
  // search runs to its end at every outer point.
  int inner = 0;
  const Outcome o = minimise({.mode = 1, .tol = 1e-9, .start = 0.2, .step = 0.5}, [&](double a) {
    const Outcome in = minimise({.mode = 1, .tol = 1e-9, .start = 0.0, .step = 1.0},
                                [a](double b) { return (b - 2.0 * a) * (b - 2.0 * a) + 1.0; });
    EXPECT_EQ(in.status, 0);
    EXPECT_NEAR(in.x, 2.0 * a, 1e-4);
    ++inner;
    return (a - 1.0) * (a - 1.0) + (in.x - 2.0 * a) * (in.x - 2.0 * a) + 1.0;
  });
  EXPECT_EQ(o.status, 0);
  EXPECT_NEAR(o.x, 1.0, 1e-4);
  EXPECT_GT(inner, 3);
}

TEST(FitMinimiserTest, SearchesThatCannotSucceedEndRatherThanRunOn) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // Equal values everywhere: no direction, the midpoint of the first two.
  Outcome o = minimise({.mode = 1, .start = 1.0, .step = 1.0}, [](double) { return 4.0; });
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.x, 1.5);
  EXPECT_EQ(o.calls, 4);
  // A non-finite value at any point fails the search at once.
  for (const double bad : {nan, std::numeric_limits<double>::infinity()}) {
    o = minimise({.mode = 1, .start = 1.0, .step = 1.0}, [bad](double x) { return x > 3.5 ? bad : -x; });
    EXPECT_EQ(o.status, -1);
    EXPECT_LT(o.calls, 10);
    o = minimise({.mode = 1, .start = 1.0, .step = 1.0}, [bad](double) { return bad; });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.calls, 2);
  }
  // A function without a minimum: the search fails within its limit of
  // evaluations or of its table instead of running on.
  o = minimise({.mode = 1, .start = 1.0, .step = 1.0}, [](double x) { return -x; });
  EXPECT_EQ(o.status, -1);
  EXPECT_LE(o.calls, kFitMinMaxEvaluations + 1);
  o = minimise({.mode = 1, .start = 1.0, .step = 1e-3}, [](double x) { return 1.0 / (1.0 + x * x); });
  EXPECT_EQ(o.status, -1);
  EXPECT_LE(o.calls, kFitMinMaxEvaluations + 1);
  // A finished or failed search stays as it is when called again.
  FitMinState state;
  int status = -1;
  double x = 5.0, step = 1.0;
  FITMIN(1, 1e-6, 0.0, step, 0.0, 0.0, false, false, x, 0.0, status, state);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(x, 5.0);
}

}  // namespace
}  // namespace kestra
