// Tests of QLSOLVE: solutions checked by the Kuhn-Tucker conditions of the
// convex problem (sufficient for optimality, so independent of the method),
// the described failure codes, and the regularisation of an indefinite matrix.
#include "optimisers/ql_solve.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string_view>
#include <vector>

namespace kestra {
namespace {

struct Qp {
  int n = 0;
  int m = 0;
  int meq = 0;
  std::vector<double> a;  // m by n, leading dimension max(1, m)
  std::vector<double> b, grad, g, xl, xu;
  int mmax() const { return std::max(1, m); }
  double& A(int k, int i) { return a[static_cast<std::size_t>((i - 1) * mmax() + (k - 1))]; }
  double& G(int i, int j) { return g[static_cast<std::size_t>((j - 1) * n + (i - 1))]; }
};

Qp makeQp(int n, int m, int meq) {
  Qp q;
  q.n = n;
  q.m = m;
  q.meq = meq;
  q.a.assign(static_cast<std::size_t>(q.mmax() * n), 0.0);
  q.b.assign(static_cast<std::size_t>(m), 0.0);
  q.grad.assign(static_cast<std::size_t>(n), 0.0);
  q.g.assign(static_cast<std::size_t>(n * n), 0.0);
  q.xl.assign(static_cast<std::size_t>(n), -1e10);
  q.xu.assign(static_cast<std::size_t>(n), 1e10);
  return q;
}

struct QlResult {
  std::vector<double> x;
  std::vector<double> lambda;  // multiplier per constraint number 1 .. m + 2n
  int nact = 0;
  std::vector<int> iact;
  int info = 0;
  double diag = 0.0;
};

QlResult solve(Qp& q, bool lql = true, double vsmall = QL_VSMALL_PRINTING) {
  QlResult r;
  r.x.assign(static_cast<std::size_t>(q.n), 0.0);
  r.iact.assign(static_cast<std::size_t>(q.n), 0);
  std::vector<double> w(static_cast<std::size_t>(qlWorkLength(q.n, q.m, q.n)), 0.0);
  QLSOLVE(q.n, q.m, q.meq, q.mmax(), q.m + q.n, q.m + 2 * q.n, q.n, lql, q.a, q.b, q.grad, q.g, q.xl, q.xu,
          r.x, r.nact, r.iact, r.info, r.diag, w, vsmall);
  r.lambda.assign(static_cast<std::size_t>(q.m + 2 * q.n), 0.0);
  for (int k = 0; k < r.nact; ++k)
    r.lambda[static_cast<std::size_t>(r.iact[static_cast<std::size_t>(k)] - 1)] =
        w[static_cast<std::size_t>(k)];
  return r;
}

// Kuhn-Tucker conditions of the convex problem, with tolerances relative to
// the size of the data: feasibility, stationarity of the Lagrangian,
// multipliers of inequalities and bounds non-negative, complementarity.
void expectKkt(Qp& q, const QlResult& r, double tol) {
  const int n = q.n;
  const int m = q.m;
  auto x = [&](int i) { return r.x[static_cast<std::size_t>(i - 1)]; };
  auto lam = [&](int k) { return r.lambda[static_cast<std::size_t>(k - 1)]; };
  double scale = 1.0;
  for (double v : r.x) scale = std::max(scale, std::fabs(v));
  for (int k = 1; k <= m; ++k) {
    double s = -q.b[static_cast<std::size_t>(k - 1)];
    for (int i = 1; i <= n; ++i) s += q.A(k, i) * x(i);
    if (k <= q.meq) {
      EXPECT_NEAR(s, 0.0, tol * scale) << "equality " << k;
    } else {
      EXPECT_GE(s, -tol * scale) << "inequality " << k;
      EXPECT_GE(lam(k), -tol) << "multiplier " << k;
      EXPECT_NEAR(lam(k) * s, 0.0, tol * scale * (1.0 + std::fabs(lam(k)))) << "complementarity " << k;
    }
  }
  for (int i = 1; i <= n; ++i) {
    double dl = x(i) - q.xl[static_cast<std::size_t>(i - 1)];
    double du = q.xu[static_cast<std::size_t>(i - 1)] - x(i);
    EXPECT_GE(dl, -tol * scale);
    EXPECT_GE(du, -tol * scale);
    EXPECT_GE(lam(m + i), -tol);
    EXPECT_GE(lam(m + n + i), -tol);
    if (lam(m + i) > tol) {
      EXPECT_NEAR(dl, 0.0, tol * scale);
    }
    if (lam(m + n + i) > tol) {
      EXPECT_NEAR(du, 0.0, tol * scale);
    }
  }
  double lsize = 1.0;
  for (double v : r.lambda) lsize = std::max(lsize, std::fabs(v));
  for (int i = 1; i <= n; ++i) {
    double s = q.grad[static_cast<std::size_t>(i - 1)];
    for (int j = 1; j <= n; ++j) s += q.G(i, j) * x(j);
    for (int k = 1; k <= m; ++k) s -= lam(k) * q.A(k, i);
    s -= lam(m + i);
    s += lam(m + n + i);
    EXPECT_NEAR(s, 0.0, tol * scale * lsize) << "stationarity " << i;
  }
}

// A random convex problem that has a feasible point x0 through which some of
// the inequalities pass; `degenerate` adds a copy of a constraint, a general
// constraint identical with a lower bound, and a zero row that always holds.
// (A vertex where more than N constraints meet only up to rounding is left
// out: the solver may then take a violation of a few units in the last place
// for an inconsistency, as its tolerances allow.)
Qp randomQp(std::mt19937& gen, int n, int m, int meq, bool degenerate) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  int extra = degenerate ? 3 : 0;
  Qp q = makeQp(n, m + extra, meq);
  std::vector<double> x0(static_cast<std::size_t>(n));
  for (auto& v : x0) v = u(gen);
  for (int k = 1; k <= m; ++k) {
    double s = 0.0;
    for (int i = 1; i <= n; ++i) {
      q.A(k, i) = u(gen);
      s += q.A(k, i) * x0[static_cast<std::size_t>(i - 1)];
    }
    // Inequalities: some through x0 (active candidates), some with slack.
    double slack = k > meq && (k % 2 == 0) ? 0.5 * std::fabs(u(gen)) : 0.0;
    q.b[static_cast<std::size_t>(k - 1)] = s - slack;
  }
  if (degenerate) {
    // A copy of the first inequality; without one, a copy of the first
    // equality as an inequality (which rounding may call violated while the
    // equality is active: the normal is then dependent and is not added).
    int kc = meq < m ? meq + 1 : 1;
    for (int i = 1; i <= n; ++i) q.A(m + 1, i) = q.A(kc, i);
    q.b[static_cast<std::size_t>(m)] = q.b[static_cast<std::size_t>(kc - 1)];
    q.A(m + 2, 1) = 1.0;  // x1 >= xl1, the same constraint as the bound
    q.b[static_cast<std::size_t>(m + 1)] = x0[0] - 1.0;
    q.b[static_cast<std::size_t>(m + 2)] = -1.0;  // zero row, -1 <= 0 always holds
  }
  for (int i = 1; i <= n; ++i) {
    q.xl[static_cast<std::size_t>(i - 1)] = x0[static_cast<std::size_t>(i - 1)] - 1.0;
    q.xu[static_cast<std::size_t>(i - 1)] =
        x0[static_cast<std::size_t>(i - 1)] + 1.0 + 0.5 * std::fabs(u(gen));
    q.grad[static_cast<std::size_t>(i - 1)] = 5.0 * u(gen);
  }
  // G = L L' + 0.1 I
  std::vector<double> l(static_cast<std::size_t>(n * n));
  for (auto& v : l) v = u(gen);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      double s = i == j ? 0.1 : 0.0;
      for (int k = 1; k <= n; ++k)
        s += l[static_cast<std::size_t>((k - 1) * n + i - 1)] *
             l[static_cast<std::size_t>((k - 1) * n + j - 1)];
      q.G(i, j) = s;
    }
  return q;
}

TEST(OptimisersQlSolve, RandomConvexProblemsMeetTheKuhnTuckerConditions) {
  std::mt19937 gen(20261213);
  int solved = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    int n = 1 + trial % 6;
    int m = trial % 5;
    int meq = std::min(m, (trial / 5) % 3);
    if (meq > n - 1) meq = std::max(0, n - 1);
    bool degenerate = trial % 4 == 3;
    Qp q = randomQp(gen, n, m, meq, degenerate);
    std::vector<double> g0 = q.g;
    QlResult r = solve(q, true, trial % 2 == 0 ? QL_VSMALL_PRINTING : QL_VSMALL_SHARED);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " n " << n << " m " << q.m << " meq " << meq);
    ASSERT_GT(r.info, 0);
    EXPECT_EQ(q.g, g0);  // the full matrix comes back as it was given
    expectKkt(q, r, 1e-8);
    ++solved;
  }
  EXPECT_EQ(solved, 2000);
}

// Random infeasible problems: a feasible random problem plus the reverse of
// one of its constraints moved by 1 (a·x >= b and -a·x >= 1 - b cannot both
// hold), or a zero row with a right-hand side that cannot hold.
TEST(OptimisersQlSolve, RandomInfeasibleProblemsGiveTheFailureCodes) {
  std::mt19937 gen(99);
  for (int trial = 0; trial < 300; ++trial) {
    int n = 1 + trial % 5;
    int m = 1 + trial % 4;
    Qp base = randomQp(gen, n, m, 0, false);
    Qp q = makeQp(n, m + 1, 0);
    q.g = base.g;
    q.grad = base.grad;
    q.xl = base.xl;
    q.xu = base.xu;
    for (int k = 1; k <= m; ++k) {
      for (int i = 1; i <= n; ++i) q.A(k, i) = base.A(k, i);
      q.b[static_cast<std::size_t>(k - 1)] = base.b[static_cast<std::size_t>(k - 1)];
    }
    int kc = 1 + trial % m;
    bool zeroRow = trial % 3 == 0;
    for (int i = 1; i <= n; ++i) q.A(m + 1, i) = zeroRow ? 0.0 : -base.A(kc, i);
    q.b[static_cast<std::size_t>(m)] = zeroRow ? 0.5 : 1.0 - base.b[static_cast<std::size_t>(kc - 1)];
    SCOPED_TRACE(::testing::Message()
                 << "trial " << trial << (zeroRow ? " zero row" : " reversed constraint"));
    QlResult r = solve(q);
    if (zeroRow) {
      EXPECT_EQ(r.info, -(m + 1));
      EXPECT_EQ(r.nact, 0);
    } else {
      EXPECT_LT(r.info, 0);
      EXPECT_LE(-r.info, q.m + 2 * n);
    }
  }
}

// With LQL false G holds the Cholesky factor R (matrix = R'R); the solution
// is that of the full matrix.
TEST(OptimisersQlSolve, FactorFormGivesTheSameSolution) {
  std::mt19937 gen(7);
  for (int trial = 0; trial < 60; ++trial) {
    int n = 2 + trial % 4;
    Qp q = randomQp(gen, n, trial % 4, trial % 2, false);
    QlResult full = solve(q);
    ASSERT_GT(full.info, 0);
    Qp f = q;
    // Cholesky factor of q.G into the upper triangle of f.G.
    std::fill(f.g.begin(), f.g.end(), 0.0);
    for (int j = 1; j <= n; ++j) {
      for (int i = 1; i <= j; ++i) {
        double s = q.G(i, j);
        for (int k = 1; k < i; ++k) s -= f.G(k, i) * f.G(k, j);
        f.G(i, j) = i < j ? s / f.G(i, i) : std::sqrt(s);
      }
    }
    QlResult fac = solve(f, false);
    ASSERT_GT(fac.info, 0);
    EXPECT_EQ(fac.diag, 0.0);
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(fac.x[static_cast<std::size_t>(i)], full.x[static_cast<std::size_t>(i)], 1e-8);
    expectKkt(q, fac, 1e-8);
  }
}

// Problems of 32 variables and more, where the factor is inverted by blocks of
// columns, 16 or 32 wide by the processor (one block and a partial one,
// several and a partial one, the copy of the factor's rows over more than one
// tile of 64): a dense matrix,
// a tridiagonal one (each row of the factor ends after one nonzero) and a
// diagonal one, given full and as the factor, meet the Kuhn-Tucker conditions.
TEST(OptimisersQlSolve, LargeProblemsInEveryMatrixShapeMeetTheKuhnTuckerConditions) {
  std::mt19937 gen(2026);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n : {32, 47, 70, 64, 100, 131}) {
    for (std::string_view shape : {"dense", "tridiagonal", "diagonal"}) {
      Qp q = randomQp(gen, n, 3, 1, false);
      if (shape != "dense") {
        for (int i = 1; i <= n; ++i)
          for (int j = 1; j <= n; ++j) q.G(i, j) = 0.0;
        for (int i = 1; i <= n; ++i) {
          q.G(i, i) = 2.5 + u(gen);
          if (shape == "tridiagonal" && i < n) q.G(i, i + 1) = q.G(i + 1, i) = u(gen);
        }
      }
      SCOPED_TRACE(::testing::Message() << "n " << n << ' ' << shape);
      Qp full = q;
      QlResult r = solve(full);
      ASSERT_GT(r.info, 0);
      expectKkt(q, r, 1e-8);
      Qp f = q;
      std::fill(f.g.begin(), f.g.end(), 0.0);
      for (int j = 1; j <= n; ++j) {
        for (int i = 1; i <= j; ++i) {
          double s = q.G(i, j);
          for (int k = 1; k < i; ++k) s -= f.G(k, i) * f.G(k, j);
          f.G(i, j) = i < j ? s / f.G(i, i) : std::sqrt(s);
        }
      }
      QlResult fac = solve(f, false);
      ASSERT_GT(fac.info, 0);
      expectKkt(q, fac, 1e-8);
    }
  }
}

TEST(OptimisersQlSolve, UnconstrainedMinimumIsMinusGInverseGrad) {
  Qp q = makeQp(2, 0, 0);
  q.G(1, 1) = 4.0;
  q.G(1, 2) = 1.0;
  q.G(2, 1) = 1.0;
  q.G(2, 2) = 3.0;
  q.grad = {1.0, 2.0};
  QlResult r = solve(q);
  EXPECT_EQ(r.info, 1);
  EXPECT_EQ(r.nact, 0);
  EXPECT_EQ(r.diag, 0.0);
  // G⁻¹ = [3 -1; -1 4] / 11
  EXPECT_NEAR(r.x[0], -(3.0 * 1.0 - 1.0 * 2.0) / 11.0, 1e-15);
  EXPECT_NEAR(r.x[1], -(-1.0 * 1.0 + 4.0 * 2.0) / 11.0, 1e-15);
}

// Failure codes: a zero normal that cannot hold is reported at once as -K;
// one that always holds is ignored; contradicting constraints give -KNEXT
// for one of the two.
TEST(OptimisersQlSolve, FailureCodes) {
  struct Case {
    const char* what;
    int meq;
    std::vector<double> row1, row2;  // two constraints in two variables
    double b1, b2;
    std::vector<int> expected;  // acceptable INFO values
  };
  const std::vector<Case> cases = {
      {"zero row, b = 1", 0, {0.0, 0.0}, {1.0, 0.0}, 1.0, 0.0, {-1}},
      {"zero row second, equality b = -1", 2, {1.0, 0.0}, {0.0, 0.0}, 0.0, -1.0, {-2}},
      {"x1 >= 1 and -x1 >= 0", 0, {1.0, 0.0}, {-1.0, 0.0}, 1.0, 0.0, {-1, -2}},
      {"x1 + x2 = 1 and x1 + x2 = 2", 2, {1.0, 1.0}, {1.0, 1.0}, 1.0, 2.0, {-1, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Qp q = makeQp(2, 2, c.meq);
    q.G(1, 1) = q.G(2, 2) = 1.0;
    q.A(1, 1) = c.row1[0];
    q.A(1, 2) = c.row1[1];
    q.A(2, 1) = c.row2[0];
    q.A(2, 2) = c.row2[1];
    q.b = {c.b1, c.b2};
    QlResult r = solve(q);
    EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), r.info), c.expected.end()) << "INFO " << r.info;
    if (c.expected.size() == 1) {
      EXPECT_EQ(r.nact, 0);
      EXPECT_EQ(r.x, std::vector<double>({0.0, 0.0}));  // untouched
      EXPECT_EQ(r.diag, 0.0);
    }
  }
  // A zero inequality row with b = -1 always holds and is never chosen.
  Qp q = makeQp(2, 1, 0);
  q.G(1, 1) = q.G(2, 2) = 1.0;
  q.grad = {-1.0, -1.0};
  q.b = {-1.0};
  QlResult r = solve(q);
  EXPECT_EQ(r.info, 1);
  EXPECT_NEAR(r.x[0], 1.0, 1e-15);
  EXPECT_NEAR(r.x[1], 1.0, 1e-15);
}

// An indefinite matrix is made positive definite: DIAG > 0 is returned and
// the diagonal of G is back to its input values; the solution is that of the
// shifted matrix.
TEST(OptimisersQlSolve, IndefiniteMatrixIsShiftedAndRestored) {
  Qp q = makeQp(2, 0, 0);
  q.G(1, 1) = 1.0;
  q.G(2, 2) = -2.0;
  q.G(1, 2) = q.G(2, 1) = 0.5;
  q.grad = {1.0, 1.0};
  q.xl = {-10.0, -10.0};
  q.xu = {10.0, 10.0};
  std::vector<double> g0 = q.g;
  QlResult r = solve(q);
  EXPECT_GT(r.info, 0);
  EXPECT_GT(r.diag, 0.0);
  EXPECT_EQ(q.g, g0);
  Qp shifted = q;
  shifted.G(1, 1) += r.diag;
  shifted.G(2, 2) += r.diag;
  expectKkt(shifted, r, 1e-8);
}

// Equalities stay in the active set and inequality multipliers never go below
// zero: a problem where the unconstrained minimum violates everything.
TEST(OptimisersQlSolve, EqualityKeptAndMultipliersNonNegative) {
  Qp q = makeQp(3, 3, 1);
  for (int i = 1; i <= 3; ++i) q.G(i, i) = 1.0;
  q.grad = {-3.0, -3.0, -3.0};
  q.A(1, 1) = q.A(1, 2) = q.A(1, 3) = 1.0;  // x1 + x2 + x3 = 1
  q.b[0] = 1.0;
  q.A(2, 1) = -1.0;  // -x1 >= -0.1
  q.b[1] = -0.1;
  q.A(3, 2) = -1.0;  // -x2 >= -0.2
  q.b[2] = -0.2;
  QlResult r = solve(q);
  ASSERT_GT(r.info, 0);
  EXPECT_NEAR(r.x[0], 0.1, 1e-14);
  EXPECT_NEAR(r.x[1], 0.2, 1e-14);
  EXPECT_NEAR(r.x[2], 0.7, 1e-14);
  bool equalityActive = false;
  for (int k = 0; k < r.nact; ++k)
    equalityActive = equalityActive || r.iact[static_cast<std::size_t>(k)] == 1;
  EXPECT_TRUE(equalityActive);
  expectKkt(q, r, 1e-12);
}

// Infeasible bounds and constraints together: the constraint x1 + x2 >= 3
// cannot hold with both variables at most 1.
TEST(OptimisersQlSolve, ConstraintBeyondTheBoundsIsInconsistent) {
  Qp q = makeQp(2, 1, 0);
  q.G(1, 1) = q.G(2, 2) = 1.0;
  q.A(1, 1) = q.A(1, 2) = 1.0;
  q.b[0] = 3.0;
  q.xl = {-1.0, -1.0};
  q.xu = {1.0, 1.0};
  QlResult r = solve(q);
  EXPECT_LT(r.info, 0);
  EXPECT_GE(-r.info, 1);
  EXPECT_LE(-r.info, 1 + 2 * 2);
}

}  // namespace
}  // namespace kestra
