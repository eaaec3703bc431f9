// Tests of the matrix products: results against the reference BLAS dgemm,
// which NaN reaches the result under the grouping rule, the job codes, and
// the worked cases.
#include "numerics/linear_algebra/matrix_products.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

extern "C" {
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc);
}

namespace kestra {
namespace {

constexpr double kMatrixNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> randomMatrix(int rows, int cols, int ld, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-5.0, 5.0);
  std::vector<double> m(static_cast<std::size_t>(ld) * static_cast<std::size_t>(cols > 0 ? cols : 1));
  for (double& x : m) x = dist(gen);
  (void)rows;
  return m;
}

double& el(std::vector<double>& m, int ld, int i, int j) {
  return m[static_cast<std::size_t>((j - 1) * ld + (i - 1))];
}

// C := alpha·op(A)·B + beta·C by the reference BLAS.
void reference(bool transposed, int rows, int inner, int cols, double alpha, const std::vector<double>& a,
               int lda, const std::vector<double>& b, int ldb, double beta, std::vector<double>& c, int ldc) {
  const char ta = transposed ? 'T' : 'N';
  const char tb = 'N';
  dgemm_(&ta, &tb, &rows, &cols, &inner, &alpha, a.data(), &lda, b.data(), &ldb, &beta, c.data(), &ldc);
}

// Sizes that exercise every grouping of the inner dimension (n mod 4 = 0..3,
// with and without the single leading column) and leading dimensions above
// the row count.
struct Shape {
  int m, n, l;
};
const Shape kShapes[] = {{1, 1, 1}, {3, 2, 2}, {4, 3, 5}, {5, 4, 3}, {6, 5, 6},
                         {7, 6, 2}, {5, 7, 5}, {8, 9, 4}, {3, 0, 2}};

TEST(MatrixProducts, FullJobsAgreeWithDgemm) {
  unsigned seed = 7;
  for (const Shape& s : kShapes) {
    for (const bool transposed : {false, true}) {
      // As applied: C is rows × l, the operator rows × inner.
      const int rows = transposed ? s.n : s.m;
      const int inner = transposed ? s.m : s.n;
      const int lda = s.m + 2, ldb = inner + 1, ldc = rows + 3;
      const std::vector<double> a = randomMatrix(s.m, s.n, lda, seed++);
      const std::vector<double> b = randomMatrix(inner, s.l, ldb, seed++);
      const std::vector<double> c0 = randomMatrix(rows, s.l, ldc, seed++);
      const struct {
        int job;
        double alpha, beta;
      } jobs[] = {{1, 1.0, 0.0}, {2, 1.0, 1.0}, {-1, -1.0, 0.0}, {-2, -1.0, 1.0}};
      for (const auto& j : jobs) {
        SCOPED_TRACE(testing::Message() << "m=" << s.m << " n=" << s.n << " l=" << s.l
                                        << " transposed=" << transposed << " job=" << j.job);
        std::vector<double> c = c0, cRef = c0;
        if (transposed) {
          SVMATTMUL(a, lda, s.m, s.n, b, ldb, s.l, c, ldc, j.job);
        } else {
          SVMATMUL(a, lda, s.m, s.n, b, ldb, s.l, c, ldc, j.job);
        }
        if (inner > 0) {
          reference(transposed, rows, inner, s.l, j.alpha, a, lda, b, ldb, j.beta, cRef, ldc);
        } else {
          for (int k = 1; k <= s.l; ++k)
            for (int i = 1; i <= rows; ++i) el(cRef, ldc, i, k) = j.beta * el(cRef, ldc, i, k);
        }
        for (std::size_t i = 0; i < c.size(); ++i) {
          EXPECT_NEAR(c[i], cRef[i], 1e-12) << "word " << i;  // padding rows stay as they were
        }
      }
    }
  }
}

TEST(MatrixProducts, LowerTriangleJobsTouchOnlyTheLowerTriangle) {
  unsigned seed = 50;
  for (const bool transposed : {false, true}) {
    for (const int job : {10, 20, -10, -20}) {
      SCOPED_TRACE(testing::Message() << "transposed=" << transposed << " job=" << job);
      const int m = 4, n = 4, l = 4;
      const int lda = 5, ldb = 6, ldc = 4;
      const std::vector<double> a = randomMatrix(m, n, lda, seed++);
      const std::vector<double> b = randomMatrix(4, l, ldb, seed++);
      const std::vector<double> c0 = randomMatrix(4, l, ldc, seed++);
      std::vector<double> c = c0, full = c0;
      const double alpha = job < 0 ? -1.0 : 1.0;
      const double beta = (job == 20 || job == -20) ? 1.0 : 0.0;
      reference(transposed, 4, 4, l, alpha, a, lda, b, ldb, beta, full, ldc);
      if (transposed) {
        SVMATTMUL(a, lda, m, n, b, ldb, l, c, ldc, job);
      } else {
        SVMATMUL(a, lda, m, n, b, ldb, l, c, ldc, job);
      }
      for (int k = 1; k <= l; ++k) {
        for (int i = 1; i <= 4; ++i) {
          if (i >= k) {
            EXPECT_NEAR(el(c, ldc, i, k), el(full, ldc, i, k), 1e-12) << i << "," << k;
          } else {
            EXPECT_EQ(el(c, ldc, i, k), c0[static_cast<std::size_t>((k - 1) * ldc + i - 1)]) << i << "," << k;
          }
        }
      }
    }
  }
}

TEST(MatrixProducts, LowerTriangleSkipsColumnsBeyondTheRows) {
  // C is 2 × 3: column 3 has no diagonal element and stays as it was.
  const std::vector<double> a = {1, 2, 3, 4};  // [[1, 3], [2, 4]]
  const std::vector<double> b = {1, 0, 0, 1, 1, 1};
  std::vector<double> c = {9, 9, 9, 9, 9, 9};
  SVMATMUL(a, 2, 2, 2, b, 2, 3, c, 2, 10);
  EXPECT_EQ(c, (std::vector<double>{1, 2, 9, 4, 9, 9}));
}

TEST(MatrixProducts, OtherJobCodesChangeNothing) {
  const std::vector<double> a = {1, 2, 3, 4};
  const std::vector<double> b = {5, 6, 7, 8};
  for (const int job : {0, 3, -3, 11, 100, -100}) {
    std::vector<double> c = {-1, -2, -3, -4};
    SVMATMUL(a, 2, 2, 2, b, 2, 2, c, 2, job);
    EXPECT_EQ(c, (std::vector<double>{-1, -2, -3, -4})) << job;
    SVMATTMUL(a, 2, 2, 2, b, 2, 2, c, 2, job);
    EXPECT_EQ(c, (std::vector<double>{-1, -2, -3, -4})) << job;
    std::vector<double> w(2);
    SVATBA(a, 2, 2, 2, b, 2, w, c, 2, job);
    EXPECT_EQ(c, (std::vector<double>{-1, -2, -3, -4})) << job;
  }
}

// Which NaN reaches y: a group whose factors are all zero is skipped and its
// columns are never read; any other group carries its NaN into y.
TEST(MatrixProducts, ZeroGroupsAreSkippedWithoutReadingTheMatrix) {
  const struct {
    int n2;
    std::vector<double> x;
    int nanColumn;  // 1-based column of m holding NaN
    bool nanInY;
  } table[] = {
      {5, {0, 0, 0, 0, 0}, 1, false},
      {5, {0, 0, 0, 0, 0}, 4, false},
      {5, {1, 0, 0, 0, 2}, 2, true},      // group 2..5 is visited since x(5) != 0
      {5, {1, 0, 0, 0, 0}, 2, false},     // group 2..5 skipped
      {5, {0, 0, 0, 0, 1}, 1, false},     // the single column 1 skipped
      {3, {1, 0, 0}, 3, false},           // the pair 2, 3 skipped
      {3, {0, 1, 0}, 3, true},            // the pair is visited, its zero factor included
      {6, {0, 0, 1, 0, 0, 0}, 1, false},  // 6 mod 4 = 2: pair 1, 2, then 3..6
      {6, {0, 0, 1, 0, 0, 0}, 2, false},
      {6, {0, 0, 1, 0, 0, 0}, 6, true},
      {6, {0, 1, 0, 0, 0, 0}, 1, true},
      {6, {1, 0, 0, 0, 0, 0}, 6, false},
      {7, {0, 0, 0, 0, 0, 0, 1}, 1, false},  // 1 alone, pair 2, 3, four 4..7
      {7, {0, 0, 0, 0, 0, 0, 1}, 2, false},
      {7, {0, 0, 0, 0, 0, 0, 1}, 4, true},
      {8, {0, 0, 0, 0, 1, 0, 0, 0}, 4, false},  // fours 1..4 and 5..8
      {8, {0, 0, 0, 0, 1, 0, 0, 0}, 8, true},
  };
  for (const auto& row : table) {
    for (const bool transposed : {false, true}) {
      for (const bool subtract : {false, true}) {
        SCOPED_TRACE(testing::Message() << "n2=" << row.n2 << " nan column " << row.nanColumn
                                        << " transposed=" << transposed << " subtract=" << subtract);
        const int n1 = 2;
        const int ldm = transposed ? row.n2 : n1;
        std::vector<double> m(static_cast<std::size_t>(n1 * row.n2), 1.0);
        for (int i = 1; i <= n1; ++i) {
          // Column j of the operator: column j of m, or row j when transposed.
          const int word =
              transposed ? (i - 1) * ldm + (row.nanColumn - 1) : (row.nanColumn - 1) * ldm + (i - 1);
          m[static_cast<std::size_t>(word)] = kMatrixNaN;
        }
        std::vector<double> y = {1.0, 2.0};
        if (transposed) {
          subtract ? SVMXMYT(n1, y, row.n2, ldm, row.x, m) : SVMXPYT(n1, y, row.n2, ldm, row.x, m);
        } else {
          subtract ? SVMXMY(n1, y, row.n2, ldm, row.x, m) : SVMXPY(n1, y, row.n2, ldm, row.x, m);
        }
        for (double v : y) EXPECT_EQ(std::isnan(v), row.nanInY);
        if (!row.nanInY) {
          double sum = 0.0;
          for (double xj : row.x) sum += xj;  // every visited element of m is 1
          EXPECT_EQ(y[0], subtract ? 1.0 - sum : 1.0 + sum);
        }
      }
    }
  }
}

TEST(MatrixProducts, KernelsAddInIncreasingOrder) {
  // With x = (1, 1, 1) and column values 1, 1e16, -1e16 the sum in increasing
  // j is ((y + 1) + 1e16) - 1e16 = 0 for y = 0: the 1 is lost to rounding.
  const std::vector<double> m = {1.0, 1.0e16, -1.0e16};
  const std::vector<double> x = {1.0, 1.0, 1.0};
  std::vector<double> y = {0.0};
  SVMXPY(1, y, 3, 1, x, m);
  EXPECT_EQ(y[0], 0.0);
}

TEST(MatrixProducts, TransposedKernelWorkedCase) {
  const std::vector<double> m = {1, 3, 2, 4};  // [[1, 2], [3, 4]] by columns
  const std::vector<double> x = {1, 1};
  std::vector<double> y = {0, 0};
  SVMXPYT(2, y, 2, 2, x, m);
  EXPECT_EQ(y, (std::vector<double>{4, 6}));
  SVMXMYT(2, y, 2, 2, x, m);
  EXPECT_EQ(y, (std::vector<double>{0, 0}));
  SVMXPY(0, y, 2, 2, x, m);
  SVMXPY(2, y, 0, 2, x, m);
  EXPECT_EQ(y, (std::vector<double>{0, 0}));
}

TEST(MatrixProducts, CongruenceWorkedCase) {
  const std::vector<double> a = {1, 0, 0, 1};  // identity
  const std::vector<double> b = {1, 3, 2, 4};  // [[1, 2], [3, 4]]
  std::vector<double> w(2);
  std::vector<double> c(4, 99.0);
  SVATBA(a, 2, 2, 2, b, 2, w, c, 2, 1);
  EXPECT_EQ(c, (std::vector<double>{1, 3, 3, 4}));  // lower triangle of B, mirrored
  SVATBA(a, 2, 2, 2, b, 2, w, c, 2, -1);
  EXPECT_EQ(c, (std::vector<double>{-1, -3, -3, -4}));
}

TEST(MatrixProducts, CongruenceAgreesWithDgemm) {
  unsigned seed = 300;
  const struct { int n, m; } shapes[] = {{1, 1}, {3, 2}, {4, 4}, {5, 3}, {6, 7}};
  for (const auto& s : shapes) {
    const int lda = s.n + 1, ldb = s.n + 2, ldc = s.m + 1;
    const std::vector<double> a = randomMatrix(s.n, s.m, lda, seed++);
    std::vector<double> b = randomMatrix(s.n, s.n, ldb, seed++);
    // Symmetrise B so that the full product is symmetric as well.
    for (int j = 1; j <= s.n; ++j)
      for (int i = 1; i < j; ++i) el(b, ldb, i, j) = el(b, ldb, j, i);
    std::vector<double> ba(static_cast<std::size_t>(s.n * s.m));
    std::vector<double> cRef(static_cast<std::size_t>(ldc * s.m), 0.0);
    reference(false, s.n, s.n, s.m, 1.0, b, ldb, a, lda, 0.0, ba, s.n);
    reference(true, s.m, s.n, s.m, 1.0, a, lda, ba, s.n, 0.0, cRef, ldc);
    for (const int job : {1, -1}) {
      std::vector<double> w(static_cast<std::size_t>(s.n), 7.0);
      std::vector<double> c(static_cast<std::size_t>(ldc * s.m), 5.0);
      SVATBA(a, lda, s.n, s.m, b, ldb, w, c, ldc, job);
      for (int k = 1; k <= s.m; ++k) {
        for (int i = 1; i <= s.m; ++i) {
          EXPECT_NEAR(el(c, ldc, i, k), job * el(cRef, ldc, i, k), 1e-11)
              << "n=" << s.n << " m=" << s.m << " job=" << job << " (" << i << "," << k << ")";
          EXPECT_EQ(el(c, ldc, i, k), el(c, ldc, k, i));
        }
        EXPECT_EQ(el(c, ldc, s.m + 1, k), 5.0);  // padding row untouched
      }
    }
  }
}

TEST(MatrixProducts, CongruenceMirrorsTheLowerTriangleOfAnUnsymmetricProduct) {
  // A = [[1, 1], [0, 1]], B = [[0, 1], [0, 0]]: AᵀBA = [[0, 1], [0, 1]]; the
  // computed C(2, 1) = 0 is mirrored over C(1, 2).
  const std::vector<double> a = {1, 0, 1, 1};
  const std::vector<double> b = {0, 0, 1, 0};
  std::vector<double> w(2);
  std::vector<double> c(4, 9.0);
  SVATBA(a, 2, 2, 2, b, 2, w, c, 2, 1);
  EXPECT_EQ(c, (std::vector<double>{0, 0, 0, 1}));
}

TEST(MatrixProducts, CongruenceWithNoColumnsLeavesC) {
  const std::vector<double> a = {1};
  std::vector<double> w(1);
  std::vector<double> c = {3.0};
  SVATBA(a, 1, 1, 0, a, 1, w, c, 1, 1);
  EXPECT_EQ(c[0], 3.0);
}

TEST(MatrixProductsDeathTest, ShortArraysStop) {
  const std::vector<double> a(5, 1.0);  // too short for 3 × 2 with lda 3
  const std::vector<double> b(4, 1.0);
  std::vector<double> c(6, 0.0);
  EXPECT_EXIT(SVMATMUL(a, 3, 3, 2, b, 2, 2, c, 3, 1), ::testing::ExitedWithCode(1), "");
  const std::vector<double> big(9, 1.0);
  EXPECT_EXIT(SVMATMUL(big, 2, 3, 2, b, 2, 2, c, 3, 1), ::testing::ExitedWithCode(1), "");  // lda < m
}

}  // namespace
}  // namespace kestra
