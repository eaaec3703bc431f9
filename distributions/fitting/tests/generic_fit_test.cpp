// The generic fit: the line search on closed-form minima, the SQP step on the
// published optima of Hock and Schittkowski's problems 21, 35 and 71, the
// objective's sums and gradients against central differences, and the Beta
// distribution fitted through the entry by maximum likelihood and by least
// squares against SciPy (tools/gen_generic_fit_references.py).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "distributions/fitting/distribution_fit.hpp"
#include "distributions/fitting/generic/fit_driver.hpp"
#include "distributions/fitting/generic/fit_line_search.hpp"
#include "distributions/fitting/generic/fit_objective.hpp"
#include "distributions/fitting/generic/fit_sqp_step.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

struct GenericCase {
  std::vector<double> x, w;
  double mean, sd, objective;
};
#include "distributions/fitting/tests/data/generic_fit_references.inc"

// Runs FITLNS on F over [A, B] to its end; returns the best abscissa.
double lineSearch(const std::function<double(double)>& f, double a, double b, double tol, int& calls) {
  LineSearchRecord record{};
  int status = 0;
  double u = 0.0;
  const double fa = f(a);
  double fu = 0.0, best = 0.0;
  calls = 0;
  do {
    best = FITLNS(a, b, fa, f(b), u, fu, tol, record, status);
    if (status != 0) fu = f(u);
  } while (status != 0 && ++calls < 200);
  return best;
}

TEST(GenericFitLineSearch, ClosedFormMinimaLikeFminbound) {
  int calls = 0;
  // SciPy's fminbound finds 0.3 and pi/2 to its xtol.
  const double tol = 1e-8;
  const double x1 = lineSearch([](double x) { return (x - 0.3) * (x - 0.3); }, 0.0, 1.0, tol, calls);
  EXPECT_NEAR(x1, 0.3, 1e-8);
  EXPECT_LT(calls, 200);
  const double x2 = lineSearch([](double x) { return -std::sin(x); }, 0.0, 3.0, tol, calls);
  EXPECT_NEAR(x2, M_PI / 2.0, 1e-7);
}

TEST(GenericFitLineSearch, FirstRequestAndRestart) {
  LineSearchRecord record{};
  double u = 0.0;
  for (const int start : {0, 3, -1}) {
    int status = start;
    EXPECT_EQ(FITLNS(2.0, 4.0, 1.0, 1.0, u, 0.0, 1e-6, record, status), 0.0);
    EXPECT_EQ(status, 1);
    EXPECT_DOUBLE_EQ(u, 2.0 + 0.3819660112501051 * 2.0);
  }
  // A first value at or above f(a) sends the next step towards a.
  int status = 0;
  FITLNS(0.0, 1.0, 0.0, 5.0, u, 0.0, 1e-6, record, status);
  const double first = u;
  FITLNS(0.0, 1.0, 0.0, 5.0, u, 1.0, 1e-6, record, status);
  EXPECT_EQ(status, 2);
  EXPECT_LT(u, first);
}

// The published test problems: objective, constraints (equalities first) and
// their gradients at a point.
struct Problem {
  int n, m, me;
  std::vector<double> start, low, upp, optimum;
  double fopt;
  // Optimality tolerance: the driver's 1e-6 where it already meets the
  // published optimum to 1e-6, tighter where the problem's scale needs it.
  double acc;
  std::function<void(const std::vector<double>&, double&, std::vector<double>&, std::vector<double>&,
                     std::vector<double>&)>
      eval;  // f, df, g, dg (m by n, column-major)
};

Problem hs21() {
  return {2,
          1,
          0,
          {-1.0, -1.0},
          {2.0, -50.0},
          {50.0, 50.0},
          {2.0, 0.0},
          -99.96,
          1e-10,
          [](const std::vector<double>& x, double& f, std::vector<double>& df, std::vector<double>& g,
             std::vector<double>& dg) {
            f = 0.01 * x[0] * x[0] + x[1] * x[1] - 100.0;
            df = {0.02 * x[0], 2.0 * x[1]};
            g = {10.0 * x[0] - x[1] - 10.0};
            dg = {10.0, -1.0};
          }};
}

Problem hs35() {
  return {3,
          1,
          0,
          {0.5, 0.5, 0.5},
          {0.0, 0.0, 0.0},
          {1e10, 1e10, 1e10},
          {4.0 / 3.0, 7.0 / 9.0, 4.0 / 9.0},
          1.0 / 9.0,
          1e-10,
          [](const std::vector<double>& x, double& f, std::vector<double>& df, std::vector<double>& g,
             std::vector<double>& dg) {
            f = 9.0 - 8.0 * x[0] - 6.0 * x[1] - 4.0 * x[2] + 2.0 * x[0] * x[0] + 2.0 * x[1] * x[1] +
                x[2] * x[2] + 2.0 * x[0] * x[1] + 2.0 * x[0] * x[2];
            df = {-8.0 + 4.0 * x[0] + 2.0 * x[1] + 2.0 * x[2], -6.0 + 4.0 * x[1] + 2.0 * x[0],
                  -4.0 + 2.0 * x[2] + 2.0 * x[0]};
            g = {3.0 - x[0] - x[1] - 2.0 * x[2]};
            dg = {-1.0, -1.0, -2.0};
          }};
}

Problem hs71() {
  return {
      4,
      2,
      1,
      {1.0, 5.0, 5.0, 1.0},
      {1.0, 1.0, 1.0, 1.0},
      {5.0, 5.0, 5.0, 5.0},
      {1.0, 4.7429994, 3.8211503, 1.3794082},
      17.0140173,
      1e-6,
      [](const std::vector<double>& x, double& f, std::vector<double>& df, std::vector<double>& g,
         std::vector<double>& dg) {
        const double s = x[0] + x[1] + x[2];
        f = x[0] * x[3] * s + x[2];
        df = {x[3] * s + x[0] * x[3], x[0] * x[3], x[0] * x[3] + 1.0, x[0] * s};
        g = {x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + x[3] * x[3] - 40.0, x[0] * x[1] * x[2] * x[3] - 25.0};
        // Column-major, 2 rows: (j, i) at j + 2i.
        dg = {2.0 * x[0], x[1] * x[2] * x[3], 2.0 * x[1], x[0] * x[2] * x[3],
              2.0 * x[2], x[0] * x[1] * x[3], 2.0 * x[3], x[0] * x[1] * x[2]};
      }};
}

// Serves the step's requests until it ends; its result.
int solve(const Problem& pr, SqpProblem& p) {
  p.XVAR = pr.start;
  p.XLOW = pr.low;
  p.XUPP = pr.upp;
  p.ACC = pr.acc;
  int IREQ = 0, ISTAT = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    FITSQP(p, IREQ, ISTAT);
    if (ISTAT > 0) return ISTAT;
    if (IREQ == 0) return 0;
    if (IREQ == 5) continue;
    double f = 0.0;
    std::vector<double> df, g, dg;
    pr.eval(p.XVAR, f, df, g, dg);
    if (IREQ % 10 != 2) {
      p.FOBJ = f;
      for (int j = 0; j < pr.m; ++j) p.GVAL[static_cast<size_t>(j)] = g[static_cast<size_t>(j)];
    }
    if (IREQ % 10 != 1) {
      p.DFOBJ = df;
      p.DGVAL = dg;
    }
  }
  return -1;
}

TEST(GenericFitSqpStep, PublishedOptimaOfHockSchittkowski) {
  for (const Problem& pr : {hs21(), hs35(), hs71()}) {
    SqpProblem p(pr.n, pr.m, pr.me);
    ASSERT_EQ(solve(pr, p), 0) << pr.n;
    for (int i = 0; i < pr.n; ++i) {
      EXPECT_NEAR(p.XVAR[static_cast<size_t>(i)], pr.optimum[static_cast<size_t>(i)], 1e-6)
          << pr.n << " " << i;
    }
    EXPECT_NEAR(p.FOBJ, pr.fopt, 1e-6);
  }
}

TEST(GenericFitSqpStep, StartProjectedAndIterationLimit) {
  const Problem pr = hs21();
  SqpProblem p(pr.n, pr.m, pr.me);
  p.XVAR = pr.start;
  p.XLOW = pr.low;
  p.XUPP = pr.upp;
  int IREQ = 0, ISTAT = 0;
  FITSQP(p, IREQ, ISTAT);
  EXPECT_EQ(IREQ, 13);
  EXPECT_EQ(p.XVAR[0], 2.0);  // moved onto its lower bound
  // With no iterations allowed the first unconverged end of iteration fails.
  p.MAXIT = 0;
  double f = 0.0;
  std::vector<double> df, g, dg;
  pr.eval(p.XVAR, f, df, g, dg);
  p.FOBJ = f;
  p.DFOBJ = df;
  p.GVAL = g;
  p.DGVAL = dg;
  FITSQP(p, IREQ, ISTAT);
  ASSERT_EQ(IREQ, 5);
  FITSQP(p, IREQ, ISTAT);
  EXPECT_EQ(ISTAT, 1);
  // A failed gradient evaluation on a resume with 13 ends the run.
  SqpProblem q(pr.n, pr.m, pr.me);
  q.XVAR = pr.start;
  q.XLOW = pr.low;
  q.XUPP = pr.upp;
  IREQ = 0;
  ISTAT = 0;
  FITSQP(q, IREQ, ISTAT);
  ISTAT = 1;
  FITSQP(q, IREQ, ISTAT);
  EXPECT_EQ(IREQ, 5);
  EXPECT_EQ(ISTAT, 1);
}

TEST(GenericFitObjective, WeightsMultiplyTheSquares) {
  const std::vector<double> a{1.0, 2.0}, b{0.0, 0.0}, w{2.0, 3.0};
  EXPECT_DOUBLE_EQ(FITSSQ(a, b, w), 14.0);
  EXPECT_DOUBLE_EQ(FITSSQ({}, {}, {}), 0.0);
  EXPECT_DOUBLE_EQ(FITNLL(a, w), -8.0);
  std::vector<double> g(1, 9.0);
  FITGSQ(1, a, b, w, std::vector<double>{1.0, 1.0}, g);
  EXPECT_DOUBLE_EQ(g[0], 2.0 * 2.0 * 1.0 + 2.0 * 3.0 * 2.0);
}

class GenericFitTest : public testing_support::RegistryTest {
 protected:
  // A Beta fitting state in Mean-StD-Lim on [low, low + 6]: Mean and StD
  // fitted from (mean, sd), the bounds fixed.
  void prepare(FITCOM& s, int type, double low, double mean, double sd) {
    s.FCTYPE = type;
    s.FCDIST = DISDST.Beta;
    s.FCINSQ = DISSEQ.MeanStDLim;
    const std::vector<double> x{0.6, 1.1, 1.5, 1.9, 2.2, 2.6, 3.0, 3.3, 3.9, 4.6};
    const std::vector<double> v{-1.6, -1.0, -0.6, -0.3, 0.0, 0.2, 0.5, 0.8, 1.2, 1.7};
    s.FCNDAT = static_cast<int>(x.size());
    s.takeBlock(s.FCNDAT, s.FCIXDT);
    s.takeBlock(s.FCNDAT, s.FCIVDT);
    s.takeBlock(s.FCNDAT, s.FCIWDT);
    for (size_t i = 0; i < x.size(); ++i) {
      s.words(s.FCIXDT, s.FCNDAT)[i] = x[i] + low;
      s.words(s.FCIVDT, s.FCNDAT)[i] = type == 1 ? v[i] : 1.0 + static_cast<double>(i % 3);
      s.words(s.FCIWDT, s.FCNDAT)[i] = 0.1;
    }
    s.FCNPAR = 4;
    s.FCNFIT = 2;
    s.FCLIST = {1, 2, 3, 4, 0, 0};
    s.FCPARM = {mean + low, sd, low, low + 6.0, 0.0, 0.0};
    s.FCBLOW = {low + 0.01, 0.01, 0.0, 0.0, 0.0, 0.0};
    s.FCBUPP = {low + 5.99, 3.0, 0.0, 0.0, 0.0, 0.0};
  }
};

TEST_F(GenericFitTest, GradientsAgainstCentralDifferences) {
  for (const int type : {1, 2}) {
    for (const double low : {0.0, -2000.0}) {
      FITCOM s;
      prepare(s, type, low, 2.4, 1.1);
      const std::vector<double> x{9.99, 10.4};  // near the start, scaled
      std::vector<double> df(2, 0.0), dg(1, 0.0);
      std::vector<int> flags(1, 1);
      int st = 0;
      FITOBG(s, 0, 1, x, flags, df, dg, st);
      ASSERT_EQ(st, 0) << type << " " << low;
      for (size_t k = 0; k < 2; ++k) {
        const double h = 1e-5;
        std::vector<double> xp = x, xm = x;
        xp[k] += h;
        xm[k] -= h;
        double fp = 0.0, fm = 0.0;
        std::vector<double> g(1, 0.0);
        FITOBJ(s, 0, xp, flags, fp, g, st);
        ASSERT_EQ(st, 0);
        FITOBJ(s, 0, xm, flags, fm, g, st);
        ASSERT_EQ(st, 0);
        const double cd = (fp - fm) / (2.0 * h);
        EXPECT_NEAR(df[k], cd, 1e-4 * std::max(1.0, std::fabs(cd))) << type << " " << low << " " << k;
      }
    }
  }
}

TEST_F(GenericFitTest, UndefinedPointsFailTheEvaluation) {
  FITCOM s;
  prepare(s, 2, 0.0, 2.4, 1.1);
  std::vector<double> g(1, 0.0), df(2, 0.0);
  std::vector<int> flags(1, 1);
  double f = 0.0;
  int st = 0;
  // A standard deviation of 0 defines no Beta distribution.
  FITOBJ(s, 0, std::vector<double>{10.0, 0.0}, flags, f, g, st);
  EXPECT_EQ(st, 1);
  testing_support::issued().clear();
}

TEST_F(GenericFitTest, AStartWithoutAValueIsAFailureReported) {
  // Data beyond the Beta's upper bound have no density at any parameters
  // the optimiser may try: the run never records an iterate, and the fit
  // says so and keeps its start values instead of returning them as fitted.
  FITCOM s;
  prepare(s, 2, 0.0, 2.4, 1.1);
  s.words(s.FCIXDT, s.FCNDAT)[9] = 7.5;
  testing_support::issued().clear();
  int st = -9;
  FITGEN(s, st);
  EXPECT_EQ(st, 1);
  std::string all;
  for (const auto& line : testing_support::allLines()) all += line + " ";
  EXPECT_NE(all.find("Optimizer failed to reach a solution. Please supply suitable initial values and bounds "
                     "on parameters to be fitted."),
            std::string::npos)
      << all;
  EXPECT_EQ(s.FCPARM[0], 2.4);
  EXPECT_EQ(s.FCPARM[1], 1.1);
}

struct Fit {
  std::vector<double> a;
  int status = -99;
};

Fit fitBeta(int type, const GenericCase& c, const std::vector<double>& weights) {
  Fit r;
  r.a = {3.0, 1.0, 0.0, 6.0};
  const std::vector<int> list{1, 2, 3, 4};
  const std::vector<int> flags{1, 1, 1, 1};
  std::vector<double> low(4, 0.0), upp(4, 0.0);
  DISFTD(DISDST.Beta, DISSEQ.MeanStDLim, type, c.x, c.w, weights, static_cast<int>(c.x.size()), list, 2,
         flags, 4, r.a, low, upp, r.status);
  return r;
}

TEST_F(GenericFitTest, BetaByMaximumLikelihoodAgainstScipy) {
  for (const auto& c : kBetaLikelihood) {
    const Fit r = fitBeta(2, c, std::vector<double>(c.x.size(), 1.0));
    ASSERT_EQ(r.status, 0);
    // The optimiser stops at a Kuhn-Tucker measure of 1e-6 on a flat
    // likelihood: parameters to a few parts in 10 000.
    EXPECT_NEAR(r.a[0], c.mean, 5e-4 * c.mean);
    EXPECT_NEAR(r.a[1], c.sd, 5e-4 * c.sd);
    EXPECT_EQ(r.a[2], 0.0);
    EXPECT_EQ(r.a[3], 6.0);
  }
}

TEST_F(GenericFitTest, BetaByLeastSquaresAgainstScipy) {
  const GenericCase& c = kBetaLeastSquares[0];
  const Fit r = fitBeta(
      1, c, std::vector<double>(std::begin(kBetaLeastSquaresWeights), std::end(kBetaLeastSquaresWeights)));
  ASSERT_EQ(r.status, 0);
  EXPECT_NEAR(r.a[0], c.mean, 1e-4 * c.mean);
  EXPECT_NEAR(r.a[1], c.sd, 1e-4 * c.sd);
}

}  // namespace
}  // namespace kestra
