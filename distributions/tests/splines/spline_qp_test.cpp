// Tests of the spline fit's quadratic-programming solver against exact
// minimisers (closed forms, and small problems solved exactly by active-set
// enumeration in spline_qp_fixture.py).
#include "distributions/splines/spline_qp.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/messages/messages.hpp"

namespace kestra {
namespace {

struct QpCase {
  int n, m, meq;
  std::vector<double> gRowMajor, grad, aRows, b, x;
  std::vector<int> active;
};

const std::vector<QpCase>& fixtureCases() {
  static const std::vector<QpCase> cases = {
#include "spline_qp_cases.inc"
  };
  return cases;
}

struct Result {
  std::vector<double> x;
  std::vector<int> iact;
  int nact = -1, info = -999, ndiag = -1;
  double diag = -1.0;
  std::vector<double> g;  // G as it came back
};

// Runs the solver with G column-major (leading dimension n + 1, to exercise
// it), rows with stride n + 2, and the work array the spline fit provides.
Result run(int n, int m, int meq, const std::vector<double>& gRowMajor, const std::vector<double>& grad,
           const std::vector<double>& aRows, const std::vector<double>& b) {
  const int ldg = n + 1, lda = n + 2;
  std::vector<double> g(static_cast<std::size_t>(ldg * n), 7.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) g[i + j * ldg] = gRowMajor[i * n + j];
  std::vector<double> a(static_cast<std::size_t>(std::max(1, m) * lda), 9.0);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) a[j * lda + i] = aRows[j * n + i];
  Result r;
  r.x.assign(n, 0.0);
  r.iact.assign(n, 0);
  std::vector<double> w(static_cast<std::size_t>(1.5 * n * n + 6.5 * n + m), 0.0);
  SPQPSL(n, m, meq, a, lda, b, grad, g, ldg, r.x, r.nact, r.iact, r.info, r.diag, r.ndiag, w);
  r.g.resize(static_cast<std::size_t>(n * n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) r.g[i * n + j] = g[i + j * ldg];
  return r;
}

TEST(SpqpslTest, ExactMinimisersOfSmallProblems) {
  for (std::size_t c = 0; c < fixtureCases().size(); ++c) {
    const QpCase& q = fixtureCases()[c];
    SCOPED_TRACE(c);
    const Result r = run(q.n, q.m, q.meq, q.gRowMajor, q.grad, q.aRows, q.b);
    EXPECT_GT(r.info, 0);
    EXPECT_EQ(r.diag, 0.0);
    EXPECT_EQ(r.ndiag, 0);
    double scale = 1.0;
    for (double v : q.x) scale = std::max(scale, std::fabs(v));
    for (int i = 0; i < q.n; ++i) EXPECT_NEAR(r.x[i], q.x[i], 1e-12 * scale) << "x" << i + 1;
    // Every reported active constraint holds with equality, and every
    // equality is reported.
    for (int k = 0; k < r.nact; ++k) {
      const int j = r.iact[k];
      ASSERT_GE(j, 1);
      ASSERT_LE(j, q.m);
      double res = -q.b[j - 1];
      for (int i = 0; i < q.n; ++i) res += q.aRows[(j - 1) * q.n + i] * r.x[i];
      EXPECT_NEAR(res, 0.0, 1e-10 * scale) << "constraint " << j;
    }
    for (int j = 1; j <= q.meq; ++j) {
      bool found = false;
      for (int k = 0; k < r.nact; ++k) found = found || r.iact[k] == j;
      EXPECT_TRUE(found) << "equality " << j;
    }
    EXPECT_EQ(r.g, q.gRowMajor);
  }
}

TEST(SpqpslTest, ScalarProblems) {
  struct Row {
    std::vector<double> a, b;
    double x;
    int nact;
  };
  // ½·2x² - 2x: minimum at 1; with x >= 3 at 3; with x >= -5 unchanged.
  const std::vector<Row> rows = {
      {{}, {}, 1.0, 0},
      {{1.0}, {3.0}, 3.0, 1},
      {{1.0}, {-5.0}, 1.0, 0},
      {{-2.0}, {-1.0}, 0.5, 1},  // -2x >= -1, that is x <= 0.5
  };
  for (const Row& row : rows) {
    const int m = static_cast<int>(row.b.size());
    const Result r = run(1, m, 0, {2.0}, {-2.0}, row.a, row.b);
    EXPECT_GT(r.info, 0);
    EXPECT_EQ(r.diag, 0.0);
    EXPECT_DOUBLE_EQ(r.x[0], row.x);
    EXPECT_EQ(r.nact, row.nact);
    if (row.nact == 1) {
      EXPECT_EQ(r.iact[0], 1);
    }
  }
}

TEST(SpqpslTest, ZeroRows) {
  // A zero inequality row with b = 1 can never hold: INFO = -j at once.
  Result r = run(2, 2, 0, {1, 0, 0, 1}, {0, 0}, {1, 1, 0, 0}, {-4, 1});
  EXPECT_EQ(r.info, -2);
  // With b = -1 it always holds and is ignored; so is a zero equality with
  // b = 0, while a zero equality with b = -1 fails.
  r = run(2, 2, 0, {1, 0, 0, 1}, {-1, -2}, {0, 0, 1, 0}, {-1, 3});
  EXPECT_GT(r.info, 0);
  EXPECT_DOUBLE_EQ(r.x[0], 3.0);
  EXPECT_DOUBLE_EQ(r.x[1], 2.0);
  r = run(2, 1, 1, {1, 0, 0, 1}, {-1, -2}, {0, 0}, {0});
  EXPECT_GT(r.info, 0);
  EXPECT_DOUBLE_EQ(r.x[1], 2.0);
  r = run(2, 1, 1, {1, 0, 0, 1}, {-1, -2}, {0, 0}, {-1});
  EXPECT_EQ(r.info, -1);
}

TEST(SpqpslTest, SingularMatrixIsShifted) {
  // G = 0 (N = 2) with x1 + x2 = 2 and the linear term (-1, 1): the shifted
  // problem ½d|x|² + gᵀx has its minimum on the line at x1 - x2 = 2/d.
  const Result r = run(2, 1, 1, {0, 0, 0, 0}, {-1, 1}, {1, 1}, {2});
  EXPECT_GT(r.info, 0);
  EXPECT_GT(r.diag, 0.0);
  EXPECT_GE(r.ndiag, 1);
  EXPECT_NEAR(r.x[0] + r.x[1], 2.0, 1e-12 * std::fabs(r.x[0]));
  EXPECT_NEAR((r.x[0] - r.x[1]) * r.diag, 2.0, 1e-12);
  EXPECT_EQ(r.g, (std::vector<double>{0, 0, 0, 0}));

  // A semidefinite G with a zero pivot inside: [[1,1],[1,1]].
  const Result s = run(2, 0, 0, {1, 1, 1, 1}, {0, 0}, {}, {});
  EXPECT_GT(s.info, 0);
  EXPECT_GT(s.diag, 0.0);
  EXPECT_EQ(s.x[0], 0.0);
  EXPECT_EQ(s.g, (std::vector<double>{1, 1, 1, 1}));
}

TEST(SpqpslTest, InconsistentConstraints) {
  // x >= 2 and -x >= -1 cannot both hold; x = 0 is the unconstrained minimum.
  Result r = run(1, 2, 0, {1}, {0}, {1, -1}, {2, -1});
  EXPECT_LT(r.info, 0);
  EXPECT_GE(-r.info, 1);
  EXPECT_LE(-r.info, 2);
  // x1 + x2 = 1 and x1 + x2 >= 3 in two variables: either may be named.
  r = run(2, 2, 1, {1, 0, 0, 1}, {0, 0}, {1, 1, 1, 1}, {1, 3});
  EXPECT_TRUE(r.info == -1 || r.info == -2) << r.info;
  // Three inequalities in one variable, the first two compatible.
  r = run(1, 3, 0, {1}, {0}, {1, 1, -1}, {1, 2, -1.5});
  EXPECT_EQ(r.info, -3);
}

TEST(SpqpslTest, SplineFitStandardConstraints) {
  // c(0) = 0, c(N-1) = 1 and increments of at least 1e-10, G = identity:
  // the minimiser of ½|c|² keeps every inner coefficient at its least value
  // k·1e-10.
  for (int n : {4, 7, 12}) {
    const int m = n + 1;
    std::vector<double> a(static_cast<std::size_t>(m * n), 0.0), b(m, 0.0);
    a[0] = 1.0;
    a[n + n - 1] = 1.0;
    b[1] = 1.0;
    for (int j = 1; j <= n - 3; ++j) {  // c(j+1) - c(j) >= eps
      a[(j + 1) * n + j + 1] = 1.0;
      a[(j + 1) * n + j] = -1.0;
      b[j + 1] = 1e-10;
    }
    a[(n - 1) * n + 1] = 1.0;  // c(1) >= 0
    a[n * n + n - 2] = -1.0;   // -c(N-2) >= -1
    b[n] = -1.0;
    std::vector<double> g(static_cast<std::size_t>(n * n), 0.0);
    for (int i = 0; i < n; ++i) g[i * n + i] = 1.0;
    const Result r = run(n, m, 2, g, std::vector<double>(n, 0.0), a, b);
    SCOPED_TRACE(n);
    EXPECT_GT(r.info, 0);
    EXPECT_NEAR(r.x[0], 0.0, 1e-15);
    EXPECT_NEAR(r.x[n - 1], 1.0, 1e-15);
    for (int j = 1; j <= n - 2; ++j) EXPECT_NEAR(r.x[j], (j - 1) * 1e-10, 1e-18);
    for (int j = 1; j < n; ++j) EXPECT_GE(r.x[j] - r.x[j - 1], -1e-18);
  }
}

void solveWithShortWork() {
  std::vector<double> g{1.0}, a{1.0}, b{0.0}, grad{0.0}, x{0.0}, w(3, 0.0);
  std::vector<int> iact{0};
  int nact = 0, info = 0, ndiag = 0;
  double diag = 0.0;
  SPQPSL(1, 1, 0, a, 1, b, grad, g, 1, x, nact, iact, info, diag, ndiag, w);
}

TEST(SpqpslDeathTest, ShortWorkArrayIsMisuse) {
  EXPECT_EXIT(solveWithShortWork(), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace kestra
