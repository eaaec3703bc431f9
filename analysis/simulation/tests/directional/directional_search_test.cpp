// The search along one direction of a directional simulation, on functions of
// the distance along the ray given in closed form: the crossings it finds and
// their signs, the alternating chi-square tail terms against Boost's
// chi-squared distribution, a pair of crossings inside one step (both
// counted), a jump to the far side and back inside one step, the origin on the limit state, Brent's
// refinement, the search radius after a large term, and failed evaluations passed on.
#include "analysis/simulation/directional/directional_search.hpp"

#include <gtest/gtest.h>

#include <boost/math/distributions/chi_squared.hpp>
#include <cmath>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "work_areas/pointer_block.hpp"

namespace kestra {
namespace {
namespace dssearchtest {

// Q(x): the chi-square tail with N degrees of freedom.
double tail(int n, double x) {
  return boost::math::cdf(boost::math::complement(boost::math::chi_squared(static_cast<double>(n)), x));
}

// |dQ(r²)/dr| = 2 r f(r²), f the chi-square density.
double slope(int n, double r) {
  return 2.0 * r * boost::math::pdf(boost::math::chi_squared(static_cast<double>(n)), r * r);
}

// A function of the distance x alone.
DirectionalRayFunction along(std::function<double(double)> f, int* evaluations = nullptr) {
  return [f = std::move(f), evaluations](double x, int, std::span<double>, int& active, double& condition,
                                         int& status) {
    if (evaluations != nullptr) ++*evaluations;
    active = 1;
    condition = 0.0;
    status = 0;
    return f(x);
  };
}

struct Crossing {
  double r;
  int s;
};

class DirectionalSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Anptrb().DS;
    STIOPT("DSSTPM", 3);
    STDOPT("DSSTEP", 0.5);
    STDOPT("DSEXCL", 1e-7);
    STIOPT("DEBUGP", 0);
  }
  void TearDown() override { Anptrb().DS = saved_; }

  // Search words: F0 the value at the origin, the radius and the probability
  // that fixes it.
  static void words(double f0, double bmax = 7.0344838, double pmax = 1e-12) {
    Anptrb().DS.F0 = f0;
    Anptrb().DS.BMAX = bmax;
    Anptrb().DS.PMAX = pmax;
  }

  double observe(int nv, const DirectionalRayFunction& f, int& status) {
    crossings_.clear();
    std::vector<double> direction(static_cast<std::size_t>(nv), 0.0);
    direction[0] = 1.0;
    return directionalObservation(
        nv, direction, f,
        [this](std::span<double>, double r, int, double, int s, int& st) {
          crossings_.push_back({r, s});
          st = 0;
        },
        status);
  }

  DSWORDS saved_;
  std::vector<Crossing> crossings_;
};

TEST_F(DirectionalSearchTest, DirectionalSearchCrossingsAndTailsAgainstTheChiSquareTail) {
  const struct {
    const char* what;
    int nv;
    int stepMode;
    std::function<double(double)> f;
    std::vector<double> roots;
  } cases[] = {
      {"never crossed", 2, 3, [](double x) { return 1.0 + x; }, {}},
      {"one plane, steps throughout", 2, 3, [](double x) { return 3.0 - 0.8 * x; }, {3.75}},
      {"one plane, one step to the radius", 2, 1, [](double x) { return 3.0 - 0.8 * x; }, {3.75}},
      {"one plane, steps until the first crossing", 5, 2, [](double x) { return 3.0 - 0.8 * x; }, {3.75}},
      {"three crossings", 1, 3, [](double x) { return -(x - 1.0) * (x - 2.0) * (x - 3.0); }, {1.0, 2.0, 3.0}},
      // The default search steps on after the first crossing: a single
      // step to the radius would see no sign change past the second.
      {"three crossings, the default search",
       2,
       2,
       [](double x) { return -(x - 1.0) * (x - 2.0) * (x - 3.0); },
       {1.0, 2.0, 3.0}},
      {"three crossings, five coordinates",
       5,
       3,
       [](double x) { return -(x - 1.3) * (x - 2.6) * (x - 4.1); },
       {1.3, 2.6, 4.1}},
      // Both crossings inside one step of 0.5 (from 2.0 to 2.5): only the
      // parabola through 1.5, 2.0 and 2.5 sees them.
      {"pair inside one step", 3, 3, [](double x) { return (x - 2.1) * (x - 2.3); }, {2.1, 2.3}},
      {"pair inside one step, then one step to the radius",
       3,
       2,
       [](double x) { return (x - 2.1) * (x - 2.3); },
       {2.1, 2.3}},
      // The vertex lies before the middle one of the three points (1.5,
      // 2.0, 2.5): the pair lies between the first two.
      {"pair before a step point", 2, 3, [](double x) { return (x - 1.72) * (x - 1.8); }, {1.72, 1.8}},
      // A jump to the far side at 2.1 and the way back at 2.3, inside the
      // step from 2.0 to 2.5 whose ends lie on the near side: the step's
      // change departs from the flat trend before it, and halving finds
      // the far side.
      {"jump and way back inside one step",
       3,
       2,
       [](double x) { return x < 2.1 ? 1.0 : 7.5 * (x - 2.3); },
       {2.1, 2.3}},
      {"jump as the limit state", 3, 2, [](double x) { return x < 2.1 ? 1.0 : -1.0; }, {2.1}},
      {"pair inside one step, then a plane",
       2,
       3,
       [](double x) { return x < 3.0 ? (x - 2.1) * (x - 2.3) : 0.72 - 0.2 * (x - 3.0) * 3.0; },
       {2.1, 2.3, 4.2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    STIOPT("DSSTPM", c.stepMode);
    words(c.f(0.0));
    int status = -1;
    const double p = observe(c.nv, along(c.f), status);
    EXPECT_EQ(status, 0);
    double expected = 0.0;
    double sign = 1.0;
    // Crossings are refined to 1e-7: each term may move by its slope times that.
    double tolerance = 1e-15;
    for (double r : c.roots) {
      expected += sign * tail(c.nv, r * r);
      tolerance += 1e-7 * slope(c.nv, r);
      sign = -sign;
    }
    EXPECT_NEAR(p, expected, tolerance);
    ASSERT_EQ(crossings_.size(), c.roots.size());
    for (std::size_t i = 0; i < c.roots.size(); ++i) {
      EXPECT_NEAR(crossings_[i].r, c.roots[i], 1e-7);
      EXPECT_EQ(crossings_[i].s, i % 2 == 0 ? 1 : -1);
    }
  }
}

TEST_F(DirectionalSearchTest, DirectionalSearchTwoCrossingsInsideTheRadiusAreNotSeenWithOneStep) {
  // One step lands on the radius: no sign change between the origin and the
  // radius, and the parabola needs three points.
  STIOPT("DSSTPM", 1);
  words(1.0);
  int status = -1;
  const double p = observe(2, along([](double x) { return (x - 2.0) * (x - 3.0) / 6.0; }), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(p, 0.0);
  EXPECT_TRUE(crossings_.empty());
}

TEST_F(DirectionalSearchTest, DirectionalSearchOriginOnTheLimitState) {
  const struct {
    const char* what;
    std::function<double(double)> f;
    double expected;
  } cases[] = {
      // Falling to the far side and never coming back: the whole ray counts.
      {"falls, no crossing", [](double x) { return -x; }, 1.0},
      // Falling, then crossing back at 2: 1 - Q(4).
      {"falls, crossing back", [](double x) { return x * x - 2.0 * x; }, 1.0 - tail(2, 4.0)},
      // Rising on the near side, crossing at 2: Q(4).
      {"rises, crossing at 2", [](double x) { return 2.0 * x - x * x; }, tail(2, 4.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    words(0.0);
    int status = -1;
    const double p = observe(2, along(c.f), status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(p, c.expected, 1e-7 * slope(2, 2.0) + 1e-15);
  }
}

TEST_F(DirectionalSearchTest, DirectionalSearchLargeTermShrinksTheRadius) {
  // Q(3.75²) with 2 degrees of freedom is about 8.8e-4, far above PMAX: the
  // radius becomes the distance where the tail is 1e-7 of it,
  // Q(b²) = exp(-b²/2) = 1e-7·q.
  words(3.0);
  int status = -1;
  observe(2, along([](double x) { return 3.0 - 0.8 * x; }), status);
  ASSERT_EQ(status, 0);
  const double q = tail(2, 3.75 * 3.75);
  EXPECT_NEAR(Anptrb().DS.PMAX, q, 1e-15);
  EXPECT_NEAR(Anptrb().DS.BMAX, std::sqrt(-2.0 * std::log(1e-7 * q)), 1e-7);
  // A crossing beyond the new radius is not searched.
  const double bmax = Anptrb().DS.BMAX;
  Anptrb().DS.F0 = bmax + 0.5;  // the new function's value at the origin
  int evaluations = 0;
  const double p = observe(2, along([bmax](double x) { return bmax + 0.5 - x; }, &evaluations), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(p, 0.0);
  EXPECT_LE(evaluations, static_cast<int>(bmax / 0.5) + 2);
}

TEST_F(DirectionalSearchTest, DirectionalSearchTermWhoseFractileCannotBeFormedKeepsTheRadius) {
  // An exclusion of 0 has no fractile: the term counts, the words stay.
  words(1.0, 7.0, 1e-12);
  double p = 0.25;
  DSCHIC(2, 1.0, 0.0, -1, p);
  EXPECT_NEAR(p, 0.25 - tail(2, 1.0), 1e-15);
  EXPECT_EQ(Anptrb().DS.BMAX, 7.0);
  EXPECT_EQ(Anptrb().DS.PMAX, 1e-12);
  // At the origin the tail is 1.
  p = 0.0;
  DSCHIC(3, 0.0, 1e-7, 1, p);
  EXPECT_EQ(p, 1.0);
}

TEST_F(DirectionalSearchTest, DirectionalSearchBrentRefinement) {
  const struct {
    const char* what;
    std::function<double(double)> f;
    double a, b, root, tolerance;
  } cases[] = {
      {"cos x - x", [](double x) { return std::cos(x) - x; }, 0.0, 1.0, 0.7390851332151607, 1e-9},
      // A triple root is found to the cube root of the rounding of its values.
      {"cubic with a flat root", [](double x) { return (x - 1.5) * (x - 1.5) * (x - 1.5); }, 0.0, 4.0, 1.5,
       1e-5},
      {"steep exponential", [](double x) { return std::exp(10.0 * x) - 1e6; }, 0.0, 3.0, std::log(1e6) / 10.0,
       1e-9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double root = 0.0;
    double froot = 0.0;
    int active = 0;
    int status = -1;
    std::vector<double> direction{1.0};
    DSROOT(c.a, c.f(c.a), c.b, c.f(c.b), along(c.f), 1e-10, root, froot, 1, direction, 0, active, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(root, c.root, c.tolerance);
    EXPECT_DOUBLE_EQ(froot, c.f(root));
  }
}

TEST_F(DirectionalSearchTest, DirectionalSearchFailedEvaluationIsPassedOn) {
  for (const int failure : {1, 2, 11}) {
    SCOPED_TRACE(failure);
    words(1.0);
    int status = -1;
    const DirectionalRayFunction f = [failure](double x, int, std::span<double>, int& active, double&,
                                               int& st) {
      active = 1;
      st = x > 2.2 ? failure : 0;
      return 3.0 - x;
    };
    observe(2, f, status);
    EXPECT_EQ(status, failure);
    // A failure of the sensitivities of a crossing ends the search too.
    crossings_.clear();
    std::vector<double> direction{1.0, 0.0};
    directionalObservation(
        2, direction, along([](double x) { return 3.0 - x; }),
        [failure](std::span<double>, double, int, double, int, int& st) { st = failure; }, status);
    EXPECT_EQ(status, failure);
  }
}

TEST_F(DirectionalSearchTest, DirectionalSearchNextCrossingBeyondTheRadius) {
  double xacc = 0.0;
  double x1 = 0.0;
  double f1 = 1.0;
  double x2 = 7.0;
  double f2 = 1.0;
  int active = 0;
  int status = -1;
  std::vector<double> direction{1.0};
  DSNXSL(1, direction, along([](double x) { return 8.0 - x; }), 0.5, 7.0, xacc, x1, f1, x2, f2, active,
         status, 0);
  EXPECT_EQ(status, DSNXSL_NO_CROSSING);
  // No crossing up to the radius, and a failed evaluation, are told apart.
  x2 = 0.0;
  f2 = 8.0;
  DSNXSL(1, direction, along([](double x) { return 8.0 - x; }), 0.5, 7.0, xacc, x1, f1, x2, f2, active,
         status, 0);
  EXPECT_EQ(status, DSNXSL_NO_CROSSING);
  EXPECT_EQ(x2, 7.0);
  x2 = 0.0;
  const DirectionalRayFunction failing = [](double x, int, std::span<double>, int&, double&, int& st) {
    st = x > 3.0 ? 1 : 0;
    return 8.0 - x;
  };
  DSNXSL(1, direction, failing, 0.5, 7.0, xacc, x1, f1, x2, f2, active, status, 0);
  EXPECT_EQ(status, 1);
  // Below the unit roundoff the accuracy is raised to it on a search.
  x2 = 0.0;
  f2 = 1.0;
  DSNXSL(1, direction, along([](double x) { return 1.0 - x; }), 0.5, 7.0, xacc, x1, f1, x2, f2, active,
         status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(xacc, 2.220446049250313e-16);
  EXPECT_NEAR(x1, 1.0, 1e-15);
}

}  // namespace dssearchtest
}  // namespace
}  // namespace kestra
