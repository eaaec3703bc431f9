// Tests of the printing SQP optimiser: the published optima of the test
// problems with the full and the factored matrix, the entry's checks, the
// failure codes, and a run nested inside another run's callback.
#include "optimisers/sqp_printing.hpp"

#include "optimisers/tests/sqp_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace kestra {
namespace {

using namespace optimiser_tests;

TEST(OptimisersSqpPrinting, PublishedOptimaOfTheTestProblems) {
  std::printf("%-16s %4s %6s %6s %6s %5s | %4s %6s %6s\n", "problem", "LQL", "ifail", "nfunc", "ngrad", "nql",
              "", "f-cb", "g-cb");
  for (bool lql : {true, false}) {
    for (const NlpProblem& p : nlpProblems()) {
      SCOPED_TRACE(p.name + (lql ? " full" : " factored"));
      SqpSetup s = sqpSetup(p);
      SqpCalls calls;
      double f = 0.0;
      int ifail = runSqp(sqpSingleEventInstance(problemCallback(p, &calls), [](std::string_view) {}), s, f,
                         1e-10, 10, 100, 0, lql);
      EXPECT_EQ(ifail, 0);
      EXPECT_NEAR(f, p.fstar, 1e-6 * (1.0 + std::fabs(p.fstar)));
      for (int i = 0; i < p.n; ++i)
        EXPECT_NEAR(s.x[static_cast<std::size_t>(i)], p.xstar[static_cast<std::size_t>(i)], 1e-4);
      std::printf("%-16s %4s %6d %6d %6d %5d | %4s %6d %6d\n", p.name.c_str(), lql ? "T" : "F", ifail,
                  s.kwa[0], s.kwa[1], s.kwa[3], "", calls.values + calls.both, calls.gradients + calls.both);
    }
  }
}

// A run started inside another run's callback (same instance) gives the same
// result as the two runs apart.
TEST(OptimisersSqpPrinting, NestedRunEqualsSeparateRuns) {
  const NlpProblem outer = nlpProblem("HS71");
  const NlpProblem inner = nlpProblem("FORM cubic");
  auto runAlone = [](const NlpProblem& p, SqpSetup& s) {
    double f = 0.0;
    return runSqp(sqpSingleEventInstance(problemCallback(p), [](std::string_view) {}), s, f, 1e-10, 10, 100,
                  0, true);
  };
  SqpSetup outerAlone = sqpSetup(outer);
  ASSERT_EQ(runAlone(outer, outerAlone), 0);
  SqpSetup innerAlone = sqpSetup(inner);
  ASSERT_EQ(runAlone(inner, innerAlone), 0);

  SqpSetup outerNested = sqpSetup(outer);
  SqpCallback plain = problemCallback(outer);
  int nested = 0;
  SqpCallback withInner = [&](int mode, int& ncall, int m, int me, int mmax, int n, double& f,
                              std::span<double> g, std::span<double> df, std::span<double> dg,
                              std::span<const double> x, std::span<const bool> vf, std::span<const bool> gf,
                              int& status) {
    SqpSetup s = sqpSetup(inner);
    EXPECT_EQ(runAlone(inner, s), 0);
    EXPECT_EQ(s.x, innerAlone.x);
    EXPECT_EQ(s.kwa[0], innerAlone.kwa[0]);
    ++nested;
    plain(mode, ncall, m, me, mmax, n, f, g, df, dg, x, vf, gf, status);
  };
  double f = 0.0;
  EXPECT_EQ(runSqp(sqpSingleEventInstance(withInner, [](std::string_view) {}), outerNested, f, 1e-10, 10, 100,
                   0, true),
            0);
  EXPECT_GT(nested, 2);
  EXPECT_EQ(outerNested.x, outerAlone.x);
  EXPECT_EQ(outerNested.kwa[0], outerAlone.kwa[0]);
  EXPECT_EQ(outerNested.u, outerAlone.u);
}

// The entry's checks, each before any evaluation.
TEST(OptimisersSqpPrinting, EntryChecks) {
  const NlpProblem p = nlpProblem("HS21");
  struct Case {
    const char* what;
    int nmaxDelta, mnn2Delta, waDelta, kwaLength, activeDelta;
    int ifail;
  };
  const Case cases[] = {
      {"NMAX = N", -1, 0, 0, 41, 0, 6},
      {"MNN2 = M + 2N", 0, -2, 0, 41, 0, 6},
      {"WA one short", 0, 0, -1, 41, 0, 5},
      {"KWA of 18 words", 0, 0, 0, 18, 0, 5},
      {"ACTIVE of 2·MMAX+15 words", 0, 0, 0, 41, -1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SqpSetup s = sqpSetup(p);
    SqpCalls calls;
    int lwa = c.waDelta < 0 ? sqpWaLength(s.m, s.n, s.mmax) - 1 : static_cast<int>(s.wa.size());
    s.kwa.assign(static_cast<std::size_t>(c.kwaLength), 0);
    int ifail = 0;
    double f = 0.0;
    SQPENT(sqpSingleEventInstance(problemCallback(p, &calls), [](std::string_view) {}), s.m, s.me, s.mmax,
           s.n, s.nmax + c.nmaxDelta, s.mnn2 + c.mnn2Delta, s.x, f, s.g, s.df, s.dg, s.u, s.xl, s.xu, s.c,
           s.d, 1e-10, -1.0, 10, 100, 0, 0, ifail,
           std::span<double>(s.wa).subspan(0, static_cast<std::size_t>(lwa)), s.kwa,
           s.active().subspan(0, static_cast<std::size_t>(s.lactiv - 1 + c.activeDelta)), true, true);
    EXPECT_EQ(ifail, c.ifail);
    EXPECT_EQ(calls.values + calls.gradients + calls.both, 0);
  }
}

// The integer work array must hold the subproblem's active constraints, up to
// N + 1 of them from word 18 on: a large problem with too short a KWA is
// refused instead of overrunning it.
TEST(OptimisersSqpPrinting, ShortKwaForManyVariablesIsRefused) {
  NlpProblem p;
  p.name = "30 variables";
  p.n = 30;
  p.x0.assign(30, 1.0);
  p.xl.assign(30, -kFree);
  p.xu.assign(30, kFree);
  p.f = [](const Vec& x) {
    double s = 0.0;
    for (double v : x) s += (v - 2) * (v - 2);
    return s;
  };
  p.df = [](const Vec& x, Vec& d) {
    d.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) d[i] = 2 * (x[i] - 2);
  };
  p.g = [](const Vec&, Vec& g) { g.clear(); };
  p.dg = [](const Vec&, std::vector<Vec>& d) { d.clear(); };
  SqpSetup s = sqpSetup(p);
  s.kwa.assign(41, 0);  // N + 18 = 48 words are needed
  double f = 0.0;
  std::vector<std::string> lines;
  EXPECT_EQ(
      runSqp(sqpSingleEventInstance(problemCallback(p), [&](std::string_view t) { lines.emplace_back(t); }),
             s, f, 1e-10, 10, 100, 1, true),
      5);
  EXPECT_EQ(lines.back(), "        **LENGTH OF KWA TOO SHORT. SHOULD BE AT LEAST 48");
  s.kwa.assign(48, 0);
  EXPECT_EQ(runSqp(sqpSingleEventInstance(problemCallback(p), [](std::string_view) {}), s, f, 1e-10, 10, 100,
                   0, true),
            0);
  EXPECT_NEAR(f, 0.0, 1e-10);
}

// More than 200 constraints: the augmented Lagrangian's activity table is
// sized by the run, so nothing is written past it.
TEST(OptimisersSqpPrinting, ManyConstraints) {
  NlpProblem p;
  p.name = "250 constraints";
  p.n = 2;
  p.m = 250;
  p.me = 0;
  p.x0 = {0.0, 0.0};
  p.xl.assign(2, -kFree);
  p.xu.assign(2, kFree);
  p.f = [](const Vec& x) { return (x[0] - 3) * (x[0] - 3) + (x[1] - 1) * (x[1] - 1); };
  p.df = [](const Vec& x, Vec& d) { d = {2 * (x[0] - 3), 2 * (x[1] - 1)}; };
  // g_j = (j + 2) - x1 - x2 >= 0: only the first (x1 + x2 <= 2) binds.
  p.g = [](const Vec& x, Vec& g) {
    g.resize(250);
    for (int j = 0; j < 250; ++j) g[static_cast<std::size_t>(j)] = (j + 2) - x[0] - x[1];
  };
  p.dg = [](const Vec&, std::vector<Vec>& d) { d.assign(250, Vec{-1.0, -1.0}); };
  SqpSetup s = sqpSetup(p);
  double f = 0.0;
  EXPECT_EQ(runSqp(sqpSingleEventInstance(problemCallback(p), [](std::string_view) {}), s, f, 1e-10, 10, 100,
                   0, true),
            0);
  EXPECT_NEAR(s.x[0], 2.0, 1e-6);  // the projection of (3, 1) onto x1 + x2 = 2
  EXPECT_NEAR(s.x[1], 0.0, 1e-6);
}

// Callback statuses keep their own codes: a failure with status 1 or 2 is not
// taken for IFAIL 1 (iteration limit) or 2 (direction not profitable).
TEST(OptimisersSqpPrinting, CallbackStatusesHaveTheirOwnCodes) {
  const NlpProblem p = nlpProblem("HS71");
  for (int status : {1, 2, 11}) {
    for (int failAt : {1, 2, 5}) {  // the start, the first trial point, later
      SCOPED_TRACE(::testing::Message() << "status " << status << " at call " << failAt);
      SqpSetup s = sqpSetup(p);
      SqpCallback base = problemCallback(p);
      int calls = 0;
      SqpCallback failing = [&](int mode, int& ncall, int m, int me, int mmax, int n, double& f,
                                std::span<double> g, std::span<double> df, std::span<double> dg,
                                std::span<const double> x, std::span<const bool> vf, std::span<const bool> gf,
                                int& st) {
        base(mode, ncall, m, me, mmax, n, f, g, df, dg, x, vf, gf, st);
        if (++calls == failAt) st = status;
      };
      std::vector<std::string> lines;
      double f = 0.0;
      int ifail = runSqp(sqpSingleEventInstance(failing, [&](std::string_view t) { lines.emplace_back(t); }),
                         s, f, 1e-10, 10, 100, 1, true);
      EXPECT_EQ(ifail, sqpCallbackIfail(status));
      EXPECT_LT(ifail, 0);
      EXPECT_EQ(calls, failAt);
      for (const std::string& l : lines) EXPECT_EQ(l.find("FINAL CONVERGENCE"), std::string::npos);
    }
  }
}

TEST(OptimisersSqpPrinting, IterationLimitAndStartPoint) {
  {
    SCOPED_TRACE("MAXIT 1 ends before any subproblem");
    const NlpProblem p = nlpProblem("HS6");
    SqpSetup s = sqpSetup(p);
    double f = 0.0;
    EXPECT_EQ(runSqp(sqpSingleEventInstance(problemCallback(p), [](std::string_view) {}), s, f, 1e-10, 10, 1,
                     0, true),
              1);
    EXPECT_EQ(s.kwa[3], 0);  // NQL
    EXPECT_EQ(s.kwa[0], 1);  // NFUNC
  }
  {
    SCOPED_TRACE("an optimal feasible start converges in iteration 1");
    NlpProblem p = nlpProblem("FORM linear");
    p.x0 = p.xstar;
    SqpSetup s = sqpSetup(p);
    double f = 0.0;
    EXPECT_EQ(runSqp(sqpSingleEventInstance(problemCallback(p), [](std::string_view) {}), s, f, 1e-10, 10,
                     100, 0, true),
              0);
    EXPECT_EQ(s.kwa[0], 1);
    EXPECT_EQ(s.kwa[1], 1);
    EXPECT_EQ(s.kwa[3], 1);
    EXPECT_EQ(s.kwa[2], 1);
  }
  {
    SCOPED_TRACE("a start outside the bounds is moved onto them first");
    NlpProblem p = nlpProblem("HS21");
    SqpSetup s = sqpSetup(p);
    Vec first;
    SqpCallback base = problemCallback(p);
    SqpCallback watch = [&](int mode, int& ncall, int m, int me, int mmax, int n, double& f,
                            std::span<double> g, std::span<double> df, std::span<double> dg,
                            std::span<const double> x, std::span<const bool> vf, std::span<const bool> gf,
                            int& st) {
      if (first.empty()) first.assign(x.begin(), x.end());
      base(mode, ncall, m, me, mmax, n, f, g, df, dg, x, vf, gf, st);
    };
    double f = 0.0;
    runSqp(sqpSingleEventInstance(watch, [](std::string_view) {}), s, f, 1e-10, 10, 100, 0, true);
    EXPECT_EQ(first, Vec({2.0, -1.0}));
  }
}

// A linearisation that cannot hold (the constraint's gradient is zero at the
// start) goes through the subproblem with the extra variable δ and, with δ
// stuck at 1, the augmented-Lagrangian direction; the run still reaches the
// optimum.
TEST(OptimisersSqpPrinting, InconsistentLinearisationUsesDeltaAndTheAugmentedLagrangianDirection) {
  NlpProblem p;
  p.name = "circle";
  p.n = 2;
  p.m = 1;
  p.me = 1;
  p.x0 = {0.0, 0.0};
  p.xl = {-10.0, -10.0};
  p.xu = {10.0, 10.0};
  p.f = [](const Vec& x) { return (x[0] - 2) * (x[0] - 2) + x[1] * x[1]; };
  p.df = [](const Vec& x, Vec& d) { d = {2 * (x[0] - 2), 2 * x[1]}; };
  p.g = [](const Vec& x, Vec& g) { g = {x[0] * x[0] + x[1] * x[1] - 1}; };
  p.dg = [](const Vec& x, std::vector<Vec>& d) { d = {{2 * x[0], 2 * x[1]}}; };
  for (bool lql : {true, false}) {
    SCOPED_TRACE(lql ? "full" : "factored");
    SqpSetup s = sqpSetup(p);
    std::vector<std::string> lines;
    double f = 0.0;
    int ifail =
        runSqp(sqpSingleEventInstance(problemCallback(p), [&](std::string_view t) { lines.emplace_back(t); }),
               s, f, 1e-10, 10, 100, 3, lql);
    EXPECT_EQ(ifail, 0);
    EXPECT_NEAR(s.x[0], 1.0, 1e-6);
    EXPECT_NEAR(s.x[1], 0.0, 1e-6);
    EXPECT_NEAR(f, 1.0, 1e-8);
    auto has = [&](std::string_view text) {
      for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
      return false;
    };
    EXPECT_TRUE(has("        ADDITIONAL VARIABLE TO PREVENT INCONSISTENCY:  DELTA =   1.0000E+00"));
    EXPECT_TRUE(has("        **WARNING: AUGMENTED LAGRANGIAN SEARCH DIRECTION"));
  }
}

// A line search that fails (MAXFUN 1) starts a second run with the L1 merit
// function: no second heading, a second scaling line, counters from 0; its
// own failure is returned as IFAIL 4 and ACTIVE(2·MMAX+6) tells that the run
// ended without the augmented Lagrangian.
TEST(OptimisersSqpPrinting, FailedLineSearchStartsASecondRunWithTheL1Merit) {
  const NlpProblem p = nlpProblem("HS71");
  SqpSetup s = sqpSetup(p);
  std::vector<std::string> lines;
  SqpCalls calls;
  double f = 0.0;
  int ifail = runSqp(
      sqpSingleEventInstance(problemCallback(p, &calls), [&](std::string_view t) { lines.emplace_back(t); }),
      s, f, 1e-10, 1, 100, 1, true);
  EXPECT_EQ(ifail, 4);
  auto count = [&](std::string_view text) {
    int k = 0;
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) ++k;
    return k;
  };
  EXPECT_EQ(count("START OF THE SEQUENTIAL QUADRATIC PROGRAMMING ALGORITHM"), 1);
  EXPECT_EQ(count("OBJECTIVE AND CONSTRAINT FUNCTIONS WILL BE SCALED"), 2);
  EXPECT_EQ(count("**MORE THAN MAXFUN FUNC-CALLS IN LINE SEARCH"), 2);
  EXPECT_EQ(count("NUMBER OF FUNC-CALLS:  NFUNC =   2"), 2);  // each run: start and one trial
  EXPECT_EQ(calls.both, 2);                                   // one start evaluation per run
  EXPECT_FALSE(s.active()[static_cast<std::size_t>(2 * s.mmax + 5)]);
  // F and G belong to X, the last trial point.
  Vec g;
  p.g(s.x, g);
  EXPECT_DOUBLE_EQ(f, p.f(s.x));
  EXPECT_DOUBLE_EQ(s.g[0], g[0]);
  // Far from the optimum: the failure is not one of gradient accuracy.
  EXPECT_EQ(s.kwa[7], 0);
}

// The design-point problem of X1^3 + X2^3 - 18 of two N(10, 5): |u|^2 subject
// to the limit state (divided by its value at the origin) in the standard
// normal space, from near the origin. With the constraint's gradient by
// forward differences of increment 1e-3, as the design-point search takes
// it, the merit function's slope along the direction falls below the error
// the gradient puts into the constraint's change a few iterations from the
// optimum: the line search fails, however many trial points it has, at an
// iterate that meets the optimality tests to the square root of ACC
// (KWA(8) = 1). With exact gradients the run converges.
TEST(OptimisersSqpPrinting, LineSearchStalledByForwardDifferencesIsToldApart) {
  const auto limitState = [](const Vec& u) {
    const double x1 = 10.0 + 5.0 * u[0];
    const double x2 = 10.0 + 5.0 * u[1];
    return (x1 * x1 * x1 + x2 * x2 * x2 - 18.0) / 1982.0;
  };
  for (const bool differences : {true, false}) {
    SCOPED_TRACE(differences ? "forward differences" : "exact gradient");
    NlpProblem p;
    p.name = "cubic";
    p.n = 2;
    p.m = 1;
    p.me = 1;
    p.x0 = {0.01 / std::sqrt(2.0), 0.01 / std::sqrt(2.0)};
    p.xl = {-50.0, -50.0};
    p.xu = {50.0, 50.0};
    p.f = [](const Vec& u) { return u[0] * u[0] + u[1] * u[1]; };
    p.df = [](const Vec& u, Vec& d) { d = {2.0 * u[0], 2.0 * u[1]}; };
    p.g = [&](const Vec& u, Vec& g) { g = {limitState(u)}; };
    p.dg = [&, differences](const Vec& u, std::vector<Vec>& d) {
      Vec row(2);
      for (int i = 0; i < 2; ++i) {
        const double x = 10.0 + 5.0 * u[static_cast<std::size_t>(i)];
        row[static_cast<std::size_t>(i)] = 15.0 * x * x / 1982.0;
        if (differences) {
          Vec v = u;
          v[static_cast<std::size_t>(i)] += 1e-3;
          row[static_cast<std::size_t>(i)] = (limitState(v) - limitState(u)) / 1e-3;
        }
      }
      d = {row};
    };
    SqpSetup s = sqpSetup(p);
    double f = 0.0;
    const int ifail = runSqp(sqpSingleEventInstance(problemCallback(p), [](std::string_view) {}), s, f,
                             1.7e-4, 10, 40, 0, true);
    if (differences) {
      EXPECT_EQ(ifail, 4);
      EXPECT_EQ(s.kwa[7], 1);
      // OpenTURNS's FORM: beta 2.2400905740596; the stalled point is within
      // what the gradient resolves.
      EXPECT_NEAR(std::sqrt(f), 2.2400905740596, 1e-3);
    } else {
      EXPECT_EQ(ifail, 0);
      EXPECT_NEAR(std::sqrt(f), 2.2400905740596, 1e-4);
    }
  }
}

// The paraboloid 4 - u1 - 0.1 (u2^2 + u3^2 + u4^2) with exact gradients:
// |u|^2 subject to it from near the origin, at accuracies below the rounding
// of the objective (16 at the optimum (4, 0, 0, 0)). The optimality tests
// cannot be met there: the line search stops without progress (IFAIL 4) at
// the optimum to the precision of the arithmetic, which KWA(8) = 2 tells.
TEST(OptimisersSqpPrinting, AccuracyBelowTheRoundingIsToldApart) {
  NlpProblem p;
  p.name = "paraboloid";
  p.n = 4;
  p.m = 1;
  p.me = 1;
  p.x0 = Vec(4, 0.005);
  p.xl = Vec(4, -50.0);
  p.xu = Vec(4, 50.0);
  p.f = [](const Vec& u) { return u[0] * u[0] + u[1] * u[1] + u[2] * u[2] + u[3] * u[3]; };
  p.df = [](const Vec& u, Vec& d) { d = {2.0 * u[0], 2.0 * u[1], 2.0 * u[2], 2.0 * u[3]}; };
  p.g = [](const Vec& u, Vec& g) { g = {4.0 - u[0] - 0.1 * (u[1] * u[1] + u[2] * u[2] + u[3] * u[3])}; };
  p.dg = [](const Vec& u, std::vector<Vec>& d) { d = {{-1.0, -0.2 * u[1], -0.2 * u[2], -0.2 * u[3]}}; };
  for (const double acc : {1e-100, 1e-300, 4.9406564584124654e-324}) {
    SCOPED_TRACE(acc);
    SqpSetup s = sqpSetup(p);
    double f = 0.0;
    const int ifail = runSqp(sqpSingleEventInstance(problemCallback(p), [](std::string_view) {}), s, f, acc,
                             20, 100, 0, true);
    EXPECT_EQ(ifail, 4);
    EXPECT_EQ(s.kwa[7], 2);
    EXPECT_NEAR(std::sqrt(f), 4.0, 1e-12);
    EXPECT_NEAR(s.x[0], 4.0, 1e-12);
  }
}

TEST(OptimisersSqpPrinting, PrintLevelZeroPrintsNothing) {
  const auto problems = nlpProblems();
  for (const NlpProblem& p : problems) {
    SqpSetup s = sqpSetup(p);
    int lines = 0;
    double f = 0.0;
    runSqp(sqpSingleEventInstance(problemCallback(p), [&](std::string_view) { ++lines; }), s, f, 1e-10, 10, 3,
           0, true);
    EXPECT_EQ(lines, 0) << p.name;
  }
}

}  // namespace
}  // namespace kestra
