// Tests of the reverse-communication SQP optimiser NLPQLRC: the published
// optima of the test problems, the protocol's transitions and failure codes,
// the damped update, and runs nested inside another run's evaluations.
#include "optimisers/nlpql.hpp"

#include "optimisers/tests/nlpql_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

namespace kestra {
namespace {

using namespace optimiser_tests;

TEST(OptimisersNlpql, PublishedOptimaOfTheTestProblems) {
  std::printf("%-16s %6s %6s %6s\n", "problem", "iter", "values", "grads");
  for (const NlpProblem& p : nlpProblems()) {
    SCOPED_TRACE(p.name);
    NlpqlRun run = makeRun(p);
    Counts c = drive(p, run);
    EXPECT_EQ(run.RESCOD, 0);
    EXPECT_EQ(run.STATE, NLPQL_START);
    EXPECT_NEAR(p.f(run.X), p.fstar, 1e-6 * (1.0 + std::fabs(p.fstar)));
    for (int i = 0; i < p.n; ++i)
      EXPECT_NEAR(run.X[static_cast<std::size_t>(i)], p.xstar[static_cast<std::size_t>(i)], 1e-4);
    EXPECT_LE(run.CVIOL, 1e-9);
    std::printf("%-16s %6d %6d %6d\n", p.name.c_str(), run.ITER, c.values, c.gradients);
  }
}

// Scaling of the objective and the constraints does not change the optimum.
TEST(OptimisersNlpql, ScaledRunsReachTheSameOptimum) {
  for (const NlpProblem& p : nlpProblems()) {
    SCOPED_TRACE(p.name);
    NlpqlRun run = makeRun(p);
    run.SCALF = true;
    run.SCALG.assign(static_cast<std::size_t>(p.m), true);
    drive(p, run);
    EXPECT_EQ(run.RESCOD, 0);
    EXPECT_NEAR(p.f(run.X), p.fstar, 1e-6 * (1.0 + std::fabs(p.fstar)));
  }
}

// An NLPQL run inside the value answers of another run gives the same result
// as the two runs apart: the line-search state belongs to each run's record.
TEST(OptimisersNlpql, NestedRunEqualsSeparateRuns) {
  const NlpProblem outer = nlpProblem("HS71");
  const NlpProblem inner = nlpProblem("FORM quadratic");
  NlpqlRun outerAlone = makeRun(outer);
  Counts ca = drive(outer, outerAlone);
  NlpqlRun innerAlone = makeRun(inner);
  drive(inner, innerAlone);

  NlpqlRun outerNested = makeRun(outer);
  int nestedRuns = 0;
  Counts cn = drive(outer, outerNested, [&] {
    NlpqlRun innerRun = makeRun(inner);
    drive(inner, innerRun);
    EXPECT_EQ(innerRun.X, innerAlone.X);
    EXPECT_EQ(innerRun.ITER, innerAlone.ITER);
    ++nestedRuns;
  });
  EXPECT_GT(nestedRuns, 1);
  EXPECT_EQ(outerNested.X, outerAlone.X);
  EXPECT_EQ(outerNested.ITER, outerAlone.ITER);
  EXPECT_EQ(cn.values, ca.values);
}

// Protocol edge cases.
TEST(OptimisersNlpql, StartMovesXIntoTheBoundsAndAsksForEverything) {
  NlpqlRun run(3, 0, 0);
  run.X = {-5.0, 0.5, 9.0};
  run.XL = {0.0, 0.0, 2.0};
  run.XU = {1.0, 1.0, 1.0};  // XL > XU: the upper bound wins
  run.RESCOD = 0;
  NLPQLRC(run);
  EXPECT_EQ(run.STATE, NLPQL_VALUES_AND_GRADIENTS);
  EXPECT_EQ(run.X, Vec({0.0, 0.5, 1.0}));
  EXPECT_EQ(run.RESCOD, 0);
  EXPECT_EQ(run.ITER, 0);
}

TEST(OptimisersNlpql, OptimalStartEndsAtTheFirstIterationReport) {
  NlpProblem p = nlpProblem("FORM linear");
  p.x0 = p.xstar;
  NlpqlRun run = makeRun(p);
  Counts c = drive(p, run);
  EXPECT_EQ(run.RESCOD, 0);
  EXPECT_EQ(run.ITER, 1);
  EXPECT_EQ(c.values, 1);
  EXPECT_EQ(c.gradients, 1);
}

TEST(OptimisersNlpql, FailureCodes) {
  {
    SCOPED_TRACE("MAXIT 0");
    const NlpProblem p = nlpProblem("HS6");
    NlpqlRun run = makeRun(p);
    run.MAXIT = 0;
    drive(p, run);
    EXPECT_EQ(run.RESCOD, NLPQL_ITERATION_LIMIT);
    EXPECT_EQ(run.STATE, NLPQL_ITERATION);
  }
  {
    SCOPED_TRACE("MAXFUN 1: the first trial ends the run");
    const NlpProblem p = nlpProblem("HS6");
    NlpqlRun run = makeRun(p);
    run.MAXFUN = 1;
    drive(p, run);
    EXPECT_EQ(run.RESCOD, NLPQL_LINE_SEARCH);
    EXPECT_EQ(run.STATE, NLPQL_VALUES);
    for (int i = 0; i < 2; ++i)  // X is the first trial point X0 + D
      EXPECT_EQ(run.X[static_cast<std::size_t>(i)],
                run.X0[static_cast<std::size_t>(i)] + run.D[static_cast<std::size_t>(i)]);
  }
  {
    SCOPED_TRACE("CONV 0 never converges");
    const NlpProblem p = nlpProblem("FORM linear");
    NlpqlRun run = makeRun(p);
    run.CONV = 0;
    run.MAXIT = 5;
    drive(p, run);
    EXPECT_GT(run.RESCOD, 0);
  }
  {
    SCOPED_TRACE("caller's failure at the first answer comes back unchanged");
    const NlpProblem p = nlpProblem("FORM linear");
    NlpqlRun run = makeRun(p);
    run.X = {0.0, 0.0};
    NLPQLRC(run);
    answerValues(p, run);
    answerGradients(p, run);
    run.RESCOD = 1;
    NLPQLRC(run);
    EXPECT_EQ(run.RESCOD, 1);
    EXPECT_EQ(run.STATE, NLPQL_ITERATION);
  }
  {
    SCOPED_TRACE("inconsistent constraints: x1 >= 1 and -x1 >= 0");
    NlpProblem p = nlpProblem("FORM linear");
    p.m = 2;
    p.me = 0;
    p.g = [](const Vec& u, Vec& g) { g = {u[0] - 1, -u[0]}; };
    p.dg = [](const Vec&, std::vector<Vec>& d) { d = {{1.0, 0.0}, {-1.0, 0.0}}; };
    NlpqlRun run = makeRun(p);
    drive(p, run);
    EXPECT_EQ(run.RESCOD, NLPQL_INCONSISTENT);
    EXPECT_EQ(run.STATE, NLPQL_VALUES_AND_GRADIENTS);
  }
}

// A failure signal at a trial point shortens the step by exactly 0.2 and
// leaves the slope; the run still reaches the optimum.
TEST(OptimisersNlpql, FailureSignalShortensTheStep) {
  const NlpProblem p = nlpProblem("FORM linear 3");
  NlpqlRun run = makeRun(p);
  run.X = p.x0;
  run.XL = p.xl;
  run.XU = p.xu;
  bool signalled = false;
  for (int calls = 0; calls < 1000; ++calls) {
    NLPQLRC(run);
    if (run.RESCOD > 0 || run.STATE == NLPQL_START) break;
    if (run.STATE == NLPQL_ITERATION) continue;
    if (run.STATE == NLPQL_VALUES && !signalled) {
      signalled = true;
      double alpha = run.ALPHA;
      double slope = run.SLOPE;
      run.RESCOD = NLPQL_EVALUATION_FAILED;
      NLPQLRC(run);
      EXPECT_EQ(run.RESCOD, 0);
      EXPECT_EQ(run.STATE, NLPQL_VALUES);
      EXPECT_DOUBLE_EQ(run.ALPHA, 0.2 * alpha);
      EXPECT_EQ(run.SLOPE, slope);
    }
    int k = run.STATE % 10;
    if (k == 1 || k == 3) answerValues(p, run);
    if (k == 2 || k == 3) answerGradients(p, run);
  }
  EXPECT_TRUE(signalled);
  EXPECT_EQ(run.RESCOD, 0);
  EXPECT_NEAR(p.f(run.X), p.fstar, 1e-8);
}

// A gradient that points the wrong way (as a differenced one does near the
// optimum, where its error outweighs the true slope) makes the merit
// function rise along every step the line search tries. The line search
// then gives up after MAXFUN trial points, failed evaluations counted with
// the others, with X at the last trial, instead of shortening the step
// until it vanishes hundreds of trials later.
TEST(OptimisersNlpql, LineSearchEndsAfterMaxfunTrials) {
  NlpProblem p;
  p.name = "gradient of the wrong sign";
  p.n = 2;
  p.x0 = {1.0, 0.5};
  p.xl = {-10.0, -10.0};
  p.xu = {10.0, 10.0};
  p.f = [](const Vec& x) { return x[0] * x[0] + x[1] * x[1]; };
  p.df = [](const Vec& x, Vec& d) { d = {-2 * x[0], -2 * x[1]}; };
  p.g = [](const Vec&, Vec& g) { g.clear(); };
  p.dg = [](const Vec&, std::vector<Vec>& d) { d.clear(); };
  struct Case {
    int maxfun;
    bool failing;  // every trial point's evaluation fails
    int trials;    // trial points answered before the line search gives up
  };
  const Case cases[] = {{2, false, 1},   {3, false, 3}, {10, false, 10},
                        {25, false, 25}, {2, true, 2},  {10, true, 10}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "MAXFUN " << k.maxfun << (k.failing ? ", failing" : ""));
    NlpqlRun run(2, 0, 0);
    run.MAXFUN = k.maxfun;
    // The caller's failure signal travels in RESCOD; the values written
    // beside it are not read.
    const Counts c = drive(p, run, [&] {
      if (k.failing && run.STATE == NLPQL_VALUES) run.RESCOD = NLPQL_EVALUATION_FAILED;
    });
    const int trials = c.values - 1;  // the first answer is the start's
    EXPECT_EQ(run.RESCOD, NLPQL_LINE_SEARCH);
    EXPECT_EQ(run.STATE, NLPQL_VALUES);
    EXPECT_EQ(trials, k.trials);
    EXPECT_EQ(run.ITER, 1);
    for (int i = 0; i < 2; ++i) {
      const auto u = static_cast<std::size_t>(i);
      EXPECT_DOUBLE_EQ(run.X[u], run.X0[u] + run.ALPHA * run.D[u]);
    }
  }
}

// The damped update keeps the secant condition C_new·s = y_damped with
// s'y_damped = 0.2·s'Cs, also when the curvature along s is negative.
TEST(OptimisersNlpql, DampedUpdateMeetsTheSecantCondition) {
  // One variable: minimise -x² + x⁴/4 from x = 0.4 has negative curvature
  // near the start. Watch the first update with C = 1.
  NlpProblem p;
  p.name = "negative curvature";
  p.n = 2;
  p.x0 = {0.4, 0.0};
  p.xl = {-10.0, -10.0};
  p.xu = {10.0, 10.0};
  p.f = [](const Vec& x) { return -x[0] * x[0] + 0.25 * std::pow(x[0], 4) + x[1] * x[1]; };
  p.df = [](const Vec& x, Vec& d) { d = {-2 * x[0] + std::pow(x[0], 3), 2 * x[1]}; };
  p.g = [](const Vec&, Vec& g) { g.clear(); };
  p.dg = [](const Vec&, std::vector<Vec>& d) { d.clear(); };
  NlpqlRun run(2, 0, 0);
  run.X = p.x0;
  run.XL = p.xl;
  run.XU = p.xu;
  run.ACC = 1e-12;
  for (int calls = 0; calls < 100; ++calls) {
    NLPQLRC(run);
    if (run.STATE == NLPQL_GRADIENTS) {
      // Before the answer: s = ALPHA·D, C·s = ALPHA·CD, s'Cs = ALPHA²·DCD.
      Vec s = {run.ALPHA * run.D[0], run.ALPHA * run.D[1]};
      Vec cs = {run.ALPHA * run.CD[0], run.ALPHA * run.CD[1]};
      double scs = run.ALPHA * run.ALPHA * run.DCD;
      Vec gl0 = run.GL0;
      Vec c0 = run.C;
      answerGradients(p, run);
      NLPQLRC(run);  // update and next subproblem
      Vec y = {run.DF[0] - gl0[0], run.DF[1] - gl0[1]};
      double sy = s[0] * y[0] + s[1] * y[1];
      ASSERT_LT(sy, 0.2 * scs);  // the damped branch
      double theta = 0.8 * scs / (scs - sy);
      Vec yd = {theta * y[0] + (1 - theta) * cs[0], theta * y[1] + (1 - theta) * cs[1]};
      EXPECT_NEAR(s[0] * yd[0] + s[1] * yd[1], 0.2 * scs, 1e-14);
      for (int i = 0; i < 2; ++i) {
        double cns =
            run.C[static_cast<std::size_t>(i)] * s[0] + run.C[static_cast<std::size_t>(2 + i)] * s[1];
        EXPECT_NEAR(cns, yd[static_cast<std::size_t>(i)], 1e-12);
      }
      EXPECT_EQ(run.C[1], run.C[2]);  // symmetric
      (void)c0;
      return;
    }
    int k = run.STATE % 10;
    if (k == 1 || k == 3) answerValues(p, run);
    if (k == 2 || k == 3) answerGradients(p, run);
  }
  FAIL() << "no gradient request";
}

}  // namespace
}  // namespace kestra
