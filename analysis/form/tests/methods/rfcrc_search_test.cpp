// The RFCRC iteration on limit states whose design points are known in closed
// form, with its counters, its guards and its printed lines.
#include "analysis/form/methods/rfcrc_search.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "results/results.hpp"
#include "testsupport/model/model_support.hpp"

namespace {
namespace rfcrctest {

using kestra::RfcrcCounts;
using kestra::RfcrcEvaluation;
using kestra::RfcrcSettings;

// g(u) = b - a.u with |a| = 1: the design point is b·a.
RfcrcEvaluation linear(std::vector<double> a, double b, int* calls = nullptr) {
  return [a, b, calls](bool gradient, std::span<const double> u, double& g, std::span<double> grad,
                       int& status) {
    if (calls != nullptr) ++*calls;
    g = b;
    for (std::size_t i = 0; i < a.size(); ++i) g -= a[i] * u[i];
    if (gradient) {
      for (std::size_t i = 0; i < a.size(); ++i) grad[i] = -a[i];
    }
    status = 0;
  };
}

// g(u) = 4 - u1·u2: the nearest points are ±(2, 2), beta = 2·sqrt(2).
void hyperbola(bool gradient, std::span<const double> u, double& g, std::span<double> grad, int& status) {
  g = 4.0 - u[0] * u[1];
  if (gradient) {
    grad[0] = -u[1];
    grad[1] = -u[0];
  }
  status = 0;
}

// g(u) = 3 - u1 - 0.25·u2² + 0.05·u1³ ... a curved surface: the design point of
// g(u) = 2.5 - u1 - 0.2·u2² is the nearest point of the parabola
// u1 = 2.5 - 0.2·u2², found from d/du2 (u1² + u2²) = 0: u2² = (2.5·0.4 - 1)/0.08
// is 0 here, so the design point is (2.5, 0) with beta 2.5; with 0.3 in place
// of 0.2: u2² = (2.5·0.6 - 1)/0.18 = 25/9, u1 = 2.5 - 0.3·25/9 = 5/3, beta =
// sqrt(25/9 + 25/9) = 5·sqrt(2)/3.
void parabola(bool gradient, std::span<const double> u, double& g, std::span<double> grad, int& status) {
  g = 2.5 - u[0] - 0.3 * u[1] * u[1];
  if (gradient) {
    grad[0] = -1.0;
    grad[1] = -0.6 * u[1];
  }
  status = 0;
}

struct RfRun {
  std::vector<double> u;
  double beta = 0.0;
  double g = 0.0;
  std::vector<double> grad;
  RfcrcCounts counts;
  int status = -1;
};

RfRun run(const RfcrcEvaluation& evaluate, std::vector<double> start, RfcrcSettings settings = {}) {
  RfRun r;
  const int n = static_cast<int>(start.size());
  r.u.assign(start.size(), 0.0);
  r.grad.assign(start.size(), 0.0);
  kestra::rfcrcIterate(n, start, settings, evaluate, r.u, r.beta, r.g, r.grad, r.counts, r.status);
  return r;
}

RfcrcSettings rf() {
  RfcrcSettings s;
  s.variant = 1;
  return s;
}

}  // namespace rfcrctest
}  // namespace

TEST(RfcrcSearchIteration, LinearLimitStateFromAnyStartEndsAtIterationTwo) {
  using namespace rfcrctest;
  const std::vector<double> a = {0.6, 0.8};
  struct Case {
    double b;
    std::vector<double> start;
  };
  for (const Case& c : {Case{3.0, {0.0, 0.0}}, Case{3.0, {1.0, -2.0}}, Case{-2.0, {0.3, 0.1}},
                        Case{10.0, {5.0, 5.0}}, Case{7.5, {-4.0, 9.0}}}) {
    for (int variant : {1, 2}) {
      RfcrcSettings s;
      s.variant = variant;
      const RfRun r = run(linear(a, c.b), c.start, s);
      ASSERT_EQ(r.status, 0);
      EXPECT_NEAR(r.beta, std::fabs(c.b), 1e-12);
      EXPECT_NEAR(r.u[0], c.b * a[0], 1e-12);
      EXPECT_NEAR(r.u[1], c.b * a[1], 1e-12);
      EXPECT_NEAR(r.g, 0.0, 1e-12);
      EXPECT_EQ(r.grad[0], -0.6);
      EXPECT_EQ(r.counts.iter, 2);
      EXPECT_EQ(r.counts.nfun, 2);
      EXPECT_EQ(r.counts.ngrad, 2);
      EXPECT_EQ(r.counts.stp, 'R');
    }
  }
}

TEST(RfcrcSearchIteration, FirstStepFromTheOriginIsAtMostTenLong) {
  using namespace rfcrctest;
  int calls = 0;
  const RfRun r = run(linear({0.6, 0.8}, 25.0, &calls), {0.0, 0.0}, rf());
  ASSERT_EQ(r.status, 0);
  EXPECT_NEAR(r.beta, 25.0, 1e-12);
  EXPECT_EQ(r.counts.iter, 3);
  EXPECT_EQ(r.counts.nfun, 3);
  EXPECT_EQ(r.counts.ngrad, 3);
  EXPECT_EQ(calls, 3);
}

TEST(RfcrcSearchIteration, NonlinearDesignPoints) {
  using namespace rfcrctest;
  struct Case {
    const char* name;
    RfcrcEvaluation f;
    std::vector<double> start;
    int variant;
    double beta;
    std::vector<double> point;
  };
  const double r2 = 5.0 / 3.0;
  const Case cases[] = {
      {"hyperbola CIRCLE", hyperbola, {0.5, 1.0}, 2, 2.0 * std::sqrt(2.0), {2.0, 2.0}},
      {"hyperbola CIRCLE from afar", hyperbola, {4.0, 0.2}, 2, 2.0 * std::sqrt(2.0), {2.0, 2.0}},
      {"parabola RF", parabola, {0.0, 0.5}, 1, 5.0 * std::sqrt(2.0) / 3.0, {r2, r2}},
      {"parabola CIRCLE", parabola, {0.0, 0.5}, 2, 5.0 * std::sqrt(2.0) / 3.0, {r2, r2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RfcrcSettings s;
    s.variant = c.variant;
    s.eps = 1e-9;
    s.maxit = 200;
    const RfRun r = run(c.f, c.start, s);
    ASSERT_EQ(r.status, 0);
    EXPECT_NEAR(r.beta, c.beta, 1e-8);
    EXPECT_NEAR(r.u[0], c.point[0], 1e-7);
    EXPECT_NEAR(r.u[1], c.point[1], 1e-7);
    EXPECT_NEAR(r.g, 0.0, 1e-8);
    if (c.variant == 1) {
      EXPECT_EQ(r.counts.nfun, r.counts.iter);
    }
  }
}

TEST(RfcrcSearchIteration, RfAloneCyclesOnTheHyperbolaWhereTheCircleStepConverges) {
  using namespace rfcrctest;
  // HL-RF alternates between (2/sqrt(3))·(1, 2) and (2/sqrt(3))·(2, 1) here.
  RfcrcSettings s = rf();
  s.eps = 1e-9;
  s.maxit = 60;
  EXPECT_EQ(run(hyperbola, {0.5, 1.0}, s).status, 1);
  s.variant = 2;
  EXPECT_EQ(run(hyperbola, {0.5, 1.0}, s).status, 0);
}

TEST(RfcrcSearchIteration, CircleStepWhenTheRfStepDoesNotShrink) {
  using namespace rfcrctest;
  // The hyperbola from far along one axis: RF steps oscillate before they
  // shrink, so the circle variant turns on the sphere at least once.
  RfcrcSettings s;
  s.eps = 1e-9;
  s.maxit = 200;
  int calls = 0;
  const RfcrcEvaluation counted = [&](bool gradient, std::span<const double> u, double& g,
                                      std::span<double> grad, int& status) {
    ++calls;
    hyperbola(gradient, u, g, grad, status);
  };
  const RfRun r = run(counted, {4.0, 0.2}, s);
  ASSERT_EQ(r.status, 0);
  EXPECT_NEAR(r.beta, 2.0 * std::sqrt(2.0), 1e-8);
  EXPECT_GT(r.counts.nfun, r.counts.iter);  // arc and ray evaluations were made
  // Every evaluation is counted once: the value-and-gradient ones of the
  // iterations (plus the final one after a circle step) and the value-only ones.
  EXPECT_EQ(calls, r.counts.nfun + (r.counts.ngrad - r.counts.iter));
}

TEST(RfcrcSearchIteration, IterationLimit) {
  using namespace rfcrctest;
  RfcrcSettings s;
  s.maxit = 1;
  int calls = 0;
  const RfRun r = run(linear({1.0, 0.0}, 2.0, &calls), {0.0, 0.0}, s);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(calls, 1);
}

TEST(RfcrcSearchIteration, FailedEvaluationStatusIsHandedBackUnchanged) {
  using namespace rfcrctest;
  for (int failure : {1, 2, 11}) {
    for (int failAt : {1, 2, 4}) {
      int calls = 0;
      const RfcrcEvaluation failing = [&](bool gradient, std::span<const double> u, double& g,
                                          std::span<double> grad, int& status) {
        hyperbola(gradient, u, g, grad, status);
        if (++calls == failAt) status = failure;
      };
      RfcrcSettings s;
      s.eps = 1e-9;
      const RfRun r = run(failing, {4.0, 0.2}, s);
      EXPECT_EQ(r.status, failure);
      EXPECT_EQ(calls, failAt);
    }
  }
}

TEST(RfcrcSearchIteration, SearchesThatCannotGoOnEndWithStatusOne) {
  using namespace rfcrctest;
  // A zero gradient gives the RF step no direction.
  const RfcrcEvaluation flat = [](bool gradient, std::span<const double>, double& g, std::span<double> grad,
                                  int& status) {
    g = 1.0;
    if (gradient) std::fill(grad.begin(), grad.end(), 0.0);
    status = 0;
  };
  EXPECT_EQ(run(flat, {0.5, 0.5}).status, 1);
  // A value that is not a number (here on the ray and the arc, where only
  // values are asked for) ends the search instead of walking on NaN.
  int calls = 0;
  const RfcrcEvaluation nanLater = [&](bool gradient, std::span<const double> u, double& g,
                                       std::span<double> grad, int& status) {
    hyperbola(gradient, u, g, grad, status);
    if (!gradient && ++calls >= 1) g = std::nan("");
  };
  RfcrcSettings s;
  s.eps = 1e-9;
  const RfRun r = run(nanLater, {4.0, 0.2}, s);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(calls, 1);
  // An RF step that does not shrink, with the gradient along u pointing
  // outwards (g falls towards the origin, T = -1): no arc direction.
  const RfcrcEvaluation outward = [](bool gradient, std::span<const double> u, double& g,
                                     std::span<double> grad, int& status) {
    // g = |u|^2 - 200 from (30, 0): the first step (limited to 10) ends at
    // (10, 0), where the gradient points along u.
    g = u[0] * u[0] + u[1] * u[1] - 200.0;
    if (gradient) {
      grad[0] = 2.0 * u[0];
      grad[1] = 2.0 * u[1];
    }
    status = 0;
  };
  RfcrcSettings far = s;
  far.ct = 1e6;
  EXPECT_EQ(run(outward, {30.0, 0.0}, far).status, 1);
}

TEST(RfcrcSearchIteration, ArcBracketThatWouldPassAFullTurnEndsTheSearch) {
  using namespace rfcrctest;
  // Gradients of the hyperbola, but every value-only evaluation lower than
  // the one before: the arc bracket would grow beyond a full turn.
  int valueCalls = 0;
  const RfcrcEvaluation falling = [&](bool gradient, std::span<const double> u, double& g,
                                      std::span<double> grad, int& status) {
    hyperbola(gradient, u, g, grad, status);
    if (!gradient) g = -1.0 * ++valueCalls;
  };
  RfcrcSettings s;
  s.eps = 1e-9;
  const RfRun r = run(falling, {4.0, 0.2}, s);
  EXPECT_EQ(r.status, 1);
  EXPECT_GE(valueCalls, 1);
  EXPECT_LT(valueCalls, 5);  // no evaluation beyond a full turn
}

TEST(RfcrcSearchIteration, PointOnTheSteepestDescentLineSkipsTheArc) {
  using namespace rfcrctest;
  // g = 25 - u1 from the origin: the first step is limited to (10, 0); the
  // next RF step (15) is not shorter than a quarter of it, so a circle step
  // follows, with the gradient exactly along -u: the ray from (10, 0) brings
  // the point to the limit state and the next RF step is short.
  int calls = 0;
  const RfRun r = run(linear({1.0, 0.0}, 25.0, &calls), {0.0, 0.0});
  ASSERT_EQ(r.status, 0);
  EXPECT_NEAR(r.beta, 25.0, 1e-12);
  EXPECT_EQ(r.counts.iter, 3);
  EXPECT_GT(r.counts.nfun, r.counts.iter);  // ray evaluations, no arc
  EXPECT_EQ(calls, r.counts.nfun);
  const RfRun turned = run(linear({0.6, 0.8}, 25.0), {0.0, 0.0});
  ASSERT_EQ(turned.status, 0);
  EXPECT_NEAR(turned.beta, 25.0, 1e-9);
}

namespace {
namespace rfcrcprint {

class RfcrcPrintTest : public kestra::modeltest::ModelTest {
 protected:
  void SetUp() override {
    kestra::modeltest::ModelTest::SetUp();
    newModel();
    std::string none(79, ' ');
    kestra::PIHIST("CLEAR", none);
    kestra::STIOPT("STORES", 1);
    kestra::STIOPT("DBGSCR", 0);
  }
  void TearDown() override {
    kestra::STIOPT("STORES", 0);
    kestra::modeltest::ModelTest::TearDown();
  }
  static std::vector<std::string> history() { return kestra::modeltest::historyLines(); }
};

}  // namespace rfcrcprint

using RfcrcPrintLines = rfcrcprint::RfcrcPrintTest;

TEST_F(RfcrcPrintLines, HeaderOnceThenColumnsAndSilentModes) {
  bool header = true;
  kestra::RFCPRT(0, header, 1, 1.0, 1.0, 1.0, 1, 1, 'R');
  kestra::RFCPRT(4, header, 1, 1.0, 1.0, 1.0, 1, 1, 'R');
  EXPECT_TRUE(header);
  EXPECT_TRUE(history().empty());
  kestra::RFCPRT(2, header, 1, 0.0, 2.5, -3.0, 1, 1, 'R');
  EXPECT_FALSE(header);
  kestra::RFCPRT(1, header, 12, 2.7735009811, 1.234e-5, 6.5e-12, 14, 13, 'C');
  const std::vector<std::string> expected = {
      " ITER     BETA        DELU       FUNV     NFUN NGRAD STP",
      "   1      0.0000    2.50E+00   -3.00E+00    1     1   R",
      "  12      2.7735    1.23E-05    6.50E-12   14    13   C",
  };
  EXPECT_EQ(history(), expected);
}

TEST_F(RfcrcPrintLines, IterationLinesOfALinearRun) {
  using namespace rfcrctest;
  RfcrcSettings s = rf();
  s.printMode = 2;
  const RfRun r = run(linear({0.6, 0.8}, 25.0), {0.0, 0.0}, s);
  ASSERT_EQ(r.status, 0);
  const std::vector<std::string> expected = {
      " ITER     BETA        DELU       FUNV     NFUN NGRAD STP",
      "   1      0.0000    1.00E+01    2.50E+01    1     1   R",
      "   2     10.0000    1.50E+01    1.50E+01    2     2   R",
      "   3     25.0000    0.00E+00    0.00E+00    3     3   R",
  };
  EXPECT_EQ(history(), expected);
}

}  // namespace

TEST(RfcrcSearchIteration, RayThatFlattensTowardsItsRootIsCrossed) {
  using namespace rfcrctest;
  // X1^3 + X2^3 - 18 of two N(10, 5) in the search space, divided by its
  // value at the origin: along the ray of the circle step g falls ten times
  // less steeply than its gradient at the step's start, so steps sized by
  // that gradient shrank with g and never crossed the root (OpenTURNS's FORM:
  // beta 2.2400905740596, both coordinates -1.58398).
  int calls = 0;
  const RfcrcEvaluation cubic = [&](bool gradient, std::span<const double> u, double& g,
                                    std::span<double> grad, int& status) {
    ++calls;
    const double x1 = 10.0 + 5.0 * u[0];
    const double x2 = 10.0 + 5.0 * u[1];
    g = (x1 * x1 * x1 + x2 * x2 * x2 - 18.0) / 1982.0;
    if (gradient) {
      grad[0] = 15.0 * x1 * x1 / 1982.0;
      grad[1] = 15.0 * x2 * x2 / 1982.0;
    }
    status = 0;
  };
  RfcrcSettings s;
  s.eps = 1e-9;
  const RfRun r = run(cubic, {0.0, 0.0}, s);
  ASSERT_EQ(r.status, 0);
  EXPECT_NEAR(r.beta, 2.2400905740596, 1e-8);
  EXPECT_NEAR(r.u[0], r.u[1], 1e-8);
  EXPECT_LT(calls, 100);
}

TEST(RfcrcSearchIteration, RayWithoutARootEndsTheSearch) {
  using namespace rfcrctest;
  // g = 1 + 3 exp(-u1) is above 1 everywhere. From (0.5, 0.5) the RF step
  // lands on the u1 axis, the next RF step does not shrink enough, and the
  // circle step's ray along u1 falls towards 1 without ever changing sign:
  // the ray search gives up after a bounded number of steps.
  long valueCalls = 0;
  const RfcrcEvaluation noRoot = [&](bool gradient, std::span<const double> u, double& g,
                                     std::span<double> grad, int& status) {
    g = 1.0 + 3.0 * std::exp(-u[0]);
    if (gradient) {
      grad[0] = -3.0 * std::exp(-u[0]);
      grad[1] = 0.0;
    } else {
      ++valueCalls;
    }
    status = 0;
  };
  RfcrcSettings s;
  s.ct = 1e6;
  const RfRun r = run(noRoot, {0.5, 0.5}, s);
  EXPECT_EQ(r.status, 1);
  EXPECT_GT(valueCalls, 50L);
  EXPECT_LE(valueCalls, 101L);
}
