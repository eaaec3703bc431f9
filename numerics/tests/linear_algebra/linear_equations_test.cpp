// Tests of the dense linear-equation routines against LAPACK (dgetrf, dgetrs,
// dgetri, dgecon, dpotrf, dpotrs, dpotri, dtrtri), the 1-norm condition number
// of the exact inverse, and the worked determinant and pivot cases.
#include "numerics/linear_algebra/linear_equations.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

extern "C" {
// These are LAPACK's Fortran entry points. Every argument goes by address, options and orders
// included, which is why the tests below keep named variables such as `one`, `uplo` and `trans`
// instead of passing literals.
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work, const int* lwork,
             int* info);
void dgecon_(const char* norm, const int* n, const double* a, const int* lda, const double* anorm,
             double* rcond, double* work, int* iwork, int* info);
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);
void dpotrs_(const char* uplo, const int* n, const int* nrhs, const double* a, const int* lda, double* b,
             const int* ldb, int* info);
void dpotri_(const char* uplo, const int* n, double* a, const int* lda, int* info);
void dtrtri_(const char* uplo, const char* diag, const int* n, double* a, const int* lda, int* info);
}

namespace kestra {
namespace {

using Det = std::array<double, 2>;

// Square matrix of order n in column-major storage with 1-based indices, so v can go straight to
// the routines and to LAPACK. Element (i, j) sits at (j - 1)·ld + (i - 1): with ld = 4, element
// (2, 2) is word 5. Rows n + 1 to ld are padding.
struct Matrix {
  int n;
  int ld;
  std::vector<double> v;
  // The index is not checked against n. Rows up to ld are valid, and the padding checks rely on
  // that when they read row n + 1.
  double& operator()(int i, int j) { return v[static_cast<std::size_t>((j - 1) * ld + (i - 1))]; }
  double operator()(int i, int j) const { return v[static_cast<std::size_t>((j - 1) * ld + (i - 1))]; }
};

// Fills the whole storage, padding rows included, so a later write into the padding shows up as a
// difference from the saved copy. The same seed gives the same matrix within one build.
Matrix randomGeneral(int n, int ld, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  Matrix m{n, ld, std::vector<double>(static_cast<std::size_t>(ld * n))};
  for (double& x : m.v) x = dist(gen);
  return m;
}

// Symmetric positive definite: BᵀB + n·I, stored in full.
Matrix randomSpd(int n, int ld, unsigned seed) {
  const Matrix b = randomGeneral(n, n, seed);
  // The padding keeps the marker -77, since the loops below write rows 1 to n only.
  Matrix m{n, ld, std::vector<double>(static_cast<std::size_t>(ld * n), -77.0)};
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) {
      // Starting the diagonal at n shifts the eigenvalues of BᵀB, which are not negative, up to at
      // least n. The Cholesky tests can therefore expect info = 0 at each order.
      double s = i == j ? n : 0.0;
      for (int k = 1; k <= n; ++k) s += b(k, i) * b(k, j);
      m(i, j) = s;
    }
  }
  return m;
}

// Largest column sum of absolute values over rows 1 to n, leaving the padding out. For [[4, 1],
// [1, 3]] the sums are 5 and 4, so the result is 5.
double oneNorm(const Matrix& m) {
  double best = 0.0;
  for (int j = 1; j <= m.n; ++j) {
    double s = 0.0;
    for (int i = 1; i <= m.n; ++i) s += std::fabs(m(i, j));
    best = std::max(best, s);
  }
  return best;
}

// Reference inverse, computed in a copy so that the caller's matrix survives. The order matters:
// dgetri starts from the factors and pivots that dgetrf leaves in inv and ipiv.
Matrix lapackInverse(const Matrix& a) {
  Matrix inv = a;
  std::vector<int> ipiv(static_cast<std::size_t>(a.n));
  int info = 0;
  dgetrf_(&a.n, &a.n, inv.v.data(), &inv.ld, ipiv.data(), &info);
  // dgetri needs at least n words of workspace; the factor 64 leaves room for its blocked form.
  const int lwork = 64 * a.n;
  std::vector<double> work(static_cast<std::size_t>(lwork));
  dgetri_(&a.n, inv.v.data(), &inv.ld, ipiv.data(), work.data(), &lwork, &info);
  return inv;
}

// Turns the pair (mantissa, decimal exponent) into a plain number: (2, -2) gives 0.02. It is
// usable only while the value fits a double, so the test with exponent 12000 compares the two
// parts instead.
double valueOf(const Det& det) { return det[0] * std::pow(10.0, det[1]); }

// The rule for a determinant pair: the mantissa's magnitude lies in [1, 10) and the exponent is a
// whole number. A zero mantissa is exempt from the range, because no scaling can bring it there.
void expectNormalised(const Det& det) {
  if (det[0] != 0.0) {
    EXPECT_GE(std::fabs(det[0]), 1.0);
    EXPECT_LT(std::fabs(det[0]), 10.0);
  }
  EXPECT_EQ(det[1], std::trunc(det[1]));
}

const int kLinearOrders[] = {1, 2, 3, 5, 8, 13};

TEST(LinearEquations, LuFactorsAgreeWithDgetrf) {
  unsigned seed = 11;
  for (const int n : kLinearOrders) {
    SCOPED_TRACE(testing::Message() << "n=" << n);
    const Matrix a0 = randomGeneral(n, n + 2, seed++);
    Matrix a = a0;
    // The -5 markers here and in info are values a successful factorisation does not produce, so
    // an output left unwritten fails the comparisons below.
    std::vector<int> ipvt(static_cast<std::size_t>(n), -5);
    int info = -5;
    SVLUFA(a.v, a.ld, n, ipvt, info);
    EXPECT_EQ(info, 0);

    Matrix ref = a0;
    std::vector<int> ipiv(static_cast<std::size_t>(n));
    int refInfo = 0;
    dgetrf_(&n, &n, ref.v.data(), &ref.ld, ipiv.data(), &refInfo);
    EXPECT_EQ(ipvt, ipiv);
    // Only U is compared. The multipliers below the diagonal are stored with their sign changed,
    // so they differ from LAPACK's; the solves and inverses below exercise them instead.
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= j; ++i) EXPECT_NEAR(a(i, j), ref(i, j), 1e-12) << i << "," << j;
    // Padding rows below the matrix are not touched.
    for (int j = 1; j <= n; ++j) EXPECT_EQ(a(n + 1, j), a0(n + 1, j));

    // Determinant: the product of U's diagonal with one sign change per interchange.
    double refDet = 1.0;
    // A pivot entry that differs from its own index means one interchange, hence one factor of -1.
    // For [[0, 1], [1, 0]] the pivots are (2, 2): only the first differs, and the determinant is
    // -1.
    for (int i = 1; i <= n; ++i)
      refDet *= (ipiv[static_cast<std::size_t>(i - 1)] != i ? -1.0 : 1.0) * ref(i, i);
    Det det{0.0, 0.0};
    Matrix f = a;
    std::vector<double> work(static_cast<std::size_t>(n));
    // The job code is read by digits: the tens digit asks for the determinant, the units digit for
    // the inverse. The call gets the copy f because the factors in a are needed again for the
    // inverses and solves.
    SVLUDI(f.v, f.ld, n, ipvt, det, work, 10);
    expectNormalised(det);
    // The ratio makes this a relative test, so one tolerance serves determinants of different
    // magnitude.
    EXPECT_NEAR(valueOf(det) / refDet, 1.0, 1e-12);

    // Inverse, with and without the determinant.
    const Matrix inv = lapackInverse(a0);
    for (const int job : {1, 11}) {
      Matrix g = a;
      Det d2{-9.0, -9.0};
      SVLUDI(g.v, g.ld, n, ipvt, d2, work, job);
      for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) EXPECT_NEAR(g(i, j), inv(i, j), 1e-10) << i << "," << j;
      if (job == 1) {
        EXPECT_EQ(d2[0], -9.0);  // no determinant asked for
      } else {
        // Exact equality is intended: asking for the inverse as well must not alter the
        // determinant computed from the same factors.
        EXPECT_EQ(d2, det);
      }
    }

    // Solves of A·x = b and Aᵀ·x = b.
    for (const int job : {0, 1, 7}) {
      std::vector<double> b(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(i)] = 1.0 + i * 0.5;
      std::vector<double> bRef = b;
      SVLUSL(a.v, a.ld, n, ipvt, b, job);
      // Job 0 is held to the plain solve; 1 and 7 are both held to the transposed one, so the code
      // for Aᵀ is not tied to the value 1.
      const char trans = job == 0 ? 'N' : 'T';
      const int one = 1;
      int sInfo = 0;
      dgetrs_(&trans, &n, &one, ref.v.data(), &ref.ld, ipiv.data(), bRef.data(), &n, &sInfo);
      for (int i = 0; i < n; ++i)
        EXPECT_NEAR(b[static_cast<std::size_t>(i)], bRef[static_cast<std::size_t>(i)], 1e-10);
    }
  }
}

TEST(LinearEquations, ConditionEstimateBoundsTheTrueCondition) {
  unsigned seed = 40;
  for (const int n : kLinearOrders) {
    SCOPED_TRACE(testing::Message() << "n=" << n);
    Matrix a0 = randomGeneral(n, n, seed++);
    // The norm has to come from the matrix before factorisation, since dgecon receives only the
    // factors and takes the norm as an argument.
    const double anorm = oneNorm(a0);
    const double trueRcond = 1.0 / (anorm * oneNorm(lapackInverse(a0)));

    Matrix a = a0;
    std::vector<int> ipvt(static_cast<std::size_t>(n));
    std::vector<double> z(static_cast<std::size_t>(n));
    double rcond = -1.0;
    SVLUCO(a.v, a.ld, n, ipvt, rcond, z);
    // The estimator finds a lower bound of ||A⁻¹||, so rcond is never below the
    // true value, and in practice close to it.
    EXPECT_GE(rcond, trueRcond * (1.0 - 1e-12));
    EXPECT_LE(rcond, 10.0 * trueRcond);

    Matrix lu = a0;
    std::vector<int> ipiv(static_cast<std::size_t>(n));
    int info = 0;
    dgetrf_(&n, &n, lu.v.data(), &lu.ld, ipiv.data(), &info);
    std::vector<double> work(static_cast<std::size_t>(4 * n));
    std::vector<int> iwork(static_cast<std::size_t>(n));
    double lapackRcond = 0.0;
    const char norm = '1';
    dgecon_(&norm, &n, lu.v.data(), &lu.ld, &anorm, &lapackRcond, work.data(), iwork.data(), &info);
    // The two estimators may settle on different lower bounds of the inverse's norm, so only
    // agreement within a factor of ten is asked for.
    EXPECT_NEAR(std::log10(rcond), std::log10(lapackRcond), 1.0);
    for (int j = 1; j <= n; ++j) EXPECT_NEAR(a(1, j), lu(1, j), 1e-12);
  }
}

TEST(LinearEquations, ConditionOfDiagonalAndNearSingularMatrices) {
  // diag(2, 5), worked by hand through the estimator: Uᵀw = e gives
  // w = (1/2, 1/5), normalised y = (5/7, 2/7); U·z = y gives z = (5/14, 2/35)
  // with |z| = 29/70, so ynorm = 70/29 and rcond = 14/29, above the true 0.1.
  std::vector<double> a = {2, 0, 0, 5};
  std::vector<int> ipvt(2);
  std::vector<double> z(2);
  double rcond = -1.0;
  SVLUCO(a, 2, 2, ipvt, rcond, z);
  EXPECT_NEAR(rcond, 14.0 / 29.0, 1e-15);

  // A zero matrix gives 0.
  std::vector<double> zero(9, 0.0);
  std::vector<int> p3(3);
  std::vector<double> z3(3);
  SVLUCO(zero, 3, 3, p3, rcond, z3);
  EXPECT_EQ(rcond, 0.0);

  // An exactly singular matrix: 1 + rcond = 1, and z is a null vector.
  std::vector<double> s = {1, 2, 3, 2, 4, 6, 1, 0, 1};  // column 2 = 2·column 1
  // SVLUCO overwrites s with its factors, so the product with z further down needs this untouched
  // copy.
  const std::vector<double> s0 = s;
  SVLUCO(s, 3, 3, p3, rcond, z3);
  // Rounding may leave a tiny non-zero estimate for a singular matrix. The sum tests that it is
  // negligible at working precision instead of demanding an exact zero.
  EXPECT_EQ(1.0 + rcond, 1.0);
  for (int i = 0; i < 3; ++i) {
    double r = 0.0;
    for (int j = 0; j < 3; ++j)
      r += s0[static_cast<std::size_t>(j * 3 + i)] * z3[static_cast<std::size_t>(j)];
    EXPECT_NEAR(r, 0.0, 1e-12);
  }
}

TEST(LinearEquations, PivotingWorkedCases) {
  // [[0, 1], [1, 0]]: one interchange, no zero pivot.
  std::vector<double> a = {0, 1, 1, 0};
  std::vector<int> ipvt(2);
  int info = -1;
  SVLUFA(a, 2, 2, ipvt, info);
  EXPECT_EQ(ipvt, (std::vector<int>{2, 2}));
  EXPECT_EQ(info, 0);

  // A zero matrix: the last zero pivot is reported.
  std::vector<double> zero(4, 0.0);
  SVLUFA(zero, 2, 2, ipvt, info);
  // Both pivots are zero, and the result is 2, not 1: elimination goes on after the zero at step
  // 1, and the later index replaces the earlier one.
  EXPECT_EQ(info, 2);
  EXPECT_EQ(ipvt, (std::vector<int>{1, 2}));

  // Equal magnitudes: the first of them (the diagonal) is the pivot.
  std::vector<double> eq = {-2, 2, 2, 1, 3, 1, 1, 1, 5};
  std::vector<int> p3(3);
  SVLUFA(eq, 3, 3, p3, info);
  EXPECT_EQ(p3[0], 1);
  std::vector<double> eq2 = {1, -3, 3, 0, 1, 0, 0, 0, 1};
  SVLUFA(eq2, 3, 3, p3, info);
  // Column 1 is (1, -3, 3). Rows 2 and 3 tie at magnitude 3, and the earlier one wins.
  EXPECT_EQ(p3[0], 2);

  // Multipliers are stored with their sign changed.
  std::vector<double> m = {2, 4, 1, 3};  // [[2, 1], [4, 3]] by columns
  SVLUFA(m, 2, 2, ipvt, info);
  EXPECT_EQ(ipvt, (std::vector<int>{2, 2}));
  // Row 2 becomes the pivot row (4, 3). The multiplier is -(2/4) = -0.5, and the last element
  // becomes 1 + (-0.5)·3 = -0.5, so the two equal values have different origins.
  EXPECT_EQ(m, (std::vector<double>{4, -0.5, 3, -0.5}));
}

TEST(LinearEquations, DeterminantWorkedValues) {
  const struct {
    std::vector<double> a;
    Det expected;
  } table[] = {
      {{2, 0, 0, 5}, {1.0, 1.0}},    {{0.02, 0, 0, 1}, {2.0, -2.0}},
      {{0, 1, 1, 0}, {-1.0, 0.0}},                                // one interchange
      {{0, 3, 2, 0}, {-6.0, 0.0}},   {{1, 2, 2, 4}, {0.0, 0.0}},  // singular: stops at the zero product
      {{-25, 0, 0, 4}, {-1.0, 2.0}},
  };
  for (const auto& row : table) {
    std::vector<double> a = row.a;
    std::vector<int> ipvt(2);
    int info = 0;
    SVLUFA(a, 2, 2, ipvt, info);
    Det det{7.0, 7.0};
    std::vector<double> work(2);
    SVLUDI(a, 2, 2, ipvt, det, work, 10);
    EXPECT_DOUBLE_EQ(det[0], row.expected[0]);
    EXPECT_EQ(det[1], row.expected[1]);
  }
}

TEST(LinearEquations, DeterminantOfOverflowingProductStaysNormalised) {
  // 40 diagonal elements of 1e300: the product overflows any double, the
  // normalised form does not.
  const int n = 40;
  std::vector<double> a(static_cast<std::size_t>(n * n), 0.0);
  for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i * n + i)] = 1.0e300;
  std::vector<int> ipvt(static_cast<std::size_t>(n));
  int info = 0;
  SVLUFA(a, n, n, ipvt, info);
  Det det{0.0, 0.0};
  std::vector<double> work(static_cast<std::size_t>(n));
  SVLUDI(a, n, n, ipvt, det, work, 10);
  // The exponent is 40 · 300 = 12000. The mantissa gets a tolerance because 1e300 is not exact in
  // binary and rescaling by tens adds rounding.
  EXPECT_NEAR(det[0], 1.0, 1e-10);
  EXPECT_EQ(det[1], 12000.0);
}

TEST(LinearEquations, CholeskyAgreesWithLapack) {
  unsigned seed = 70;
  for (const int n : kLinearOrders) {
    SCOPED_TRACE(testing::Message() << "n=" << n);
    const Matrix a0 = randomSpd(n, n + 1, seed++);
    Matrix r = a0;
    int info = -1;
    SVCHOLFA(r.v, r.ld, n, info);
    EXPECT_EQ(info, 0);
    Matrix ref = a0;
    const char uplo = 'U';
    int refInfo = 0;
    dpotrf_(&uplo, &n, ref.v.data(), &ref.ld, &refInfo);
    for (int j = 1; j <= n; ++j) {
      // Running to n + 1 takes in the padding row, which falls into the exact comparison along
      // with the strict lower triangle.
      for (int i = 1; i <= n + 1; ++i) {
        if (i <= j) {
          EXPECT_NEAR(r(i, j), ref(i, j), 1e-12);
        } else {
          EXPECT_EQ(r(i, j), a0(i, j));  // strict lower triangle and padding untouched
        }
      }
    }

    std::vector<double> b(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(i)] = std::sin(i + 1.0);
    std::vector<double> bRef = b;
    SVCHOLSL(r.v, r.ld, n, b);
    const int one = 1;
    dpotrs_(&uplo, &n, &one, ref.v.data(), &ref.ld, bRef.data(), &n, &refInfo);
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(b[static_cast<std::size_t>(i)], bRef[static_cast<std::size_t>(i)], 1e-12);

    // Determinant: (det R)² from LAPACK's factor.
    double refDet = 1.0;
    // Since A = RᵀR, its determinant is the square of the product of R's diagonal.
    for (int i = 1; i <= n; ++i) refDet *= ref(i, i) * ref(i, i);
    Det det{0.0, 0.0};
    Matrix d = r;
    SVCHOLDI(d.v, d.ld, n, det, 10);
    expectNormalised(det);
    EXPECT_GT(det[0], 0.0);
    EXPECT_NEAR(valueOf(det) / refDet, 1.0, 1e-12);

    Matrix inv = r;
    SVCHOLDI(inv.v, inv.ld, n, det, 1);
    Matrix refInv = ref;
    dpotri_(&uplo, &n, refInv.v.data(), &refInv.ld, &refInfo);
    for (int j = 1; j <= n; ++j) {
      for (int i = 1; i <= j; ++i) EXPECT_NEAR(inv(i, j), refInv(i, j), 1e-12);
      for (int i = j + 1; i <= n; ++i) EXPECT_EQ(inv(i, j), a0(i, j));
    }

    // Condition estimate: at least the true value, and close to it.
    Matrix c = a0;
    std::vector<double> z(static_cast<std::size_t>(n));
    double rcond = -1.0;
    int cInfo = -1;
    SVCHOLCO(c.v, c.ld, n, rcond, z, cInfo);
    EXPECT_EQ(cInfo, 0);
    // The true condition number is taken from a matrix rebuilt out of the upper triangle, the part
    // that SVCHOLCO reads.
    Matrix full = a0;
    for (int j = 1; j <= n; ++j)
      for (int i = j + 1; i <= n; ++i) full(i, j) = a0(j, i);
    const double trueRcond = 1.0 / (oneNorm(full) * oneNorm(lapackInverse(full)));
    EXPECT_GE(rcond, trueRcond * (1.0 - 1e-12));
    EXPECT_LE(rcond, 10.0 * trueRcond);
  }
}

TEST(LinearEquations, CholeskyConditionReadsTheUpperTriangleOnly) {
  // The lower triangle holds garbage; the estimate is that of the symmetric
  // matrix [[4, 1], [1, 3]] (norm 5; inverse [[3, -1], [-1, 4]]/11 of norm
  // 5/11, so the true rcond is 11/25).
  std::vector<double> a = {4, 1000, 1, 3};
  std::vector<double> clean = {4, 1, 1, 3};
  std::vector<double> z(2);
  double rcond = -1.0;
  double cleanRcond = -2.0;
  int info = -1;
  SVCHOLCO(a, 2, 2, rcond, z, info);
  EXPECT_EQ(info, 0);
  SVCHOLCO(clean, 2, 2, cleanRcond, z, info);
  EXPECT_EQ(rcond, cleanRcond);
  EXPECT_GE(rcond, 11.0 / 25.0);
  EXPECT_LE(rcond, 1.2 * 11.0 / 25.0);
  EXPECT_EQ(a[1], 1000.0);
}

TEST(LinearEquations, CholeskyStopsAtTheFirstNonPositiveMinor) {
  const struct {
    std::vector<double> a;
    int info;
  } table[] = {
      {{1, 2, 2, 1}, 2},
      {{-1, 0, 0, 1}, 1},
      {{0, 0, 0, 1}, 1},
      {{4, 0, 0, 0, 1, 0, 0, 0, -3}, 3},
  };
  for (const auto& row : table) {
    // The order is inferred from the expected info, which works because the only 3 × 3 row is the
    // one expecting 3. A new row must respect this or carry its own order.
    const int n = row.info == 3 ? 3 : 2;
    std::vector<double> a = row.a;
    int info = -1;
    SVCHOLFA(a, n, n, info);
    EXPECT_EQ(info, row.info);
    std::vector<double> ref = row.a;
    const char uplo = 'U';
    int refInfo = 0;
    dpotrf_(&uplo, &n, ref.data(), &n, &refInfo);
    EXPECT_EQ(info, refInfo);

    std::vector<double> c = row.a;
    std::vector<double> z(static_cast<std::size_t>(n));
    double rcond = 123.0;
    SVCHOLCO(c, n, n, rcond, z, info);
    EXPECT_EQ(info, row.info);
    // On a failed factorisation the estimate is not written, so callers must look at info before
    // using rcond.
    EXPECT_EQ(rcond, 123.0);  // left as it was
  }
}

TEST(LinearEquations, CholeskyDeterminantWorkedValue) {
  std::vector<double> a = {4, 0, 0, 25};
  int info = -1;
  SVCHOLFA(a, 2, 2, info);
  Det det{0.0, 0.0};
  SVCHOLDI(a, 2, 2, det, 10);
  // The factor is diag(2, 5), and (2 · 5)² = 100 is stored as (1, 2).
  EXPECT_EQ(det[0], 1.0);
  EXPECT_EQ(det[1], 2.0);
}

TEST(LinearEquations, TriangularInverseAgreesWithDtrtri) {
  unsigned seed = 90;
  for (const int n : kLinearOrders) {
    for (const bool upper : {true, false}) {
      SCOPED_TRACE(testing::Message() << "n=" << n << " upper=" << upper);
      Matrix t0 = randomGeneral(n, n, seed++);
      // Moves each diagonal element away from zero in the direction of its sign, 0.3 to 2.3 and
      // -0.3 to -2.3. Magnitudes of at least 2 keep the matrix invertible.
      for (int i = 1; i <= n; ++i) t0(i, i) += (t0(i, i) >= 0 ? 2.0 : -2.0);
      Matrix t = t0;
      Det det{0.0, 0.0};
      int info = -1;
      // Three digits make up this job code: hundreds for the determinant, tens for the inverse,
      // units for the triangle, 1 being upper and 0 lower.
      SVTRIDETI(t.v, t.ld, n, det, upper ? 111 : 110, info);
      EXPECT_EQ(info, 0);
      double refDet = 1.0;
      for (int i = 1; i <= n; ++i) refDet *= t0(i, i);
      EXPECT_NEAR(valueOf(det) / refDet, 1.0, 1e-12);
      expectNormalised(det);
      Matrix ref = t0;
      const char uplo = upper ? 'U' : 'L';
      const char diag = 'N';
      int refInfo = 0;
      dtrtri_(&uplo, &diag, &n, ref.v.data(), &ref.ld, &refInfo);
      for (int j = 1; j <= n; ++j) {
        for (int i = 1; i <= n; ++i) {
          if (upper ? i <= j : i >= j) {
            EXPECT_NEAR(t(i, j), ref(i, j), 1e-12);
          } else {
            EXPECT_EQ(t(i, j), t0(i, j));  // the other triangle is untouched
          }
        }
      }
    }
  }
}

TEST(LinearEquations, TriangularJobsAndZeroDiagonal) {
  // Determinant only: INFO is not written.
  std::vector<double> t = {2, 1, 0, 5};  // lower [[2, 0], [1, 5]]
  Det det{0.0, 0.0};
  int info = -42;
  SVTRIDETI(t, 2, 2, det, 100, info);
  EXPECT_EQ(info, -42);
  EXPECT_EQ(det[0], 1.0);
  EXPECT_EQ(det[1], 1.0);
  EXPECT_EQ(t, (std::vector<double>{2, 1, 0, 5}));

  // Inverse of the lower triangle only (job 010): det untouched.
  det = {-3.0, -3.0};
  // Written as 10 because a leading zero would make 010 an octal literal, that is 8. The
  // off-diagonal element of the inverse is -1/(2 · 5) = -0.1.
  SVTRIDETI(t, 2, 2, det, 10, info);
  EXPECT_EQ(info, 0);
  EXPECT_EQ(det[0], -3.0);
  EXPECT_DOUBLE_EQ(t[0], 0.5);
  EXPECT_DOUBLE_EQ(t[1], -0.1);
  EXPECT_DOUBLE_EQ(t[3], 0.2);

  // Upper with T(2, 2) = 0: INFO = 2 with column 1 inverted; step 1 has
  // already folded row 1 of the later columns (T(1, j) := T(1, j)/T(1, 1)),
  // the rest is as it was.
  std::vector<double> u = {4, 0, 0, 3, 0, 0, 1, 1, 2};  // [[4, 3, 1], [0, 0, 1], [0, 0, 2]]
  SVTRIDETI(u, 3, 3, det, 11, info);
  EXPECT_EQ(info, 2);
  // By columns: 1/4 = 0.25 on the diagonal, then 3/4 = 0.75 and 1/4 = 0.25 in row 1. The last two
  // words, 1 and 2, belong to column 3, which is not reached.
  EXPECT_EQ(u, (std::vector<double>{0.25, 0, 0, 0.75, 0, 0, 0.25, 1, 2}));

  // Lower with a zero met first from the bottom: INFO is its index.
  std::vector<double> l = {0, 1, 1, 0, 2, 1, 0, 0, 0};  // T(1,1) = 0, T(3,3) = 0
  SVTRIDETI(l, 3, 3, det, 10, info);
  EXPECT_EQ(info, 3);
}

TEST(LinearEquationsDeathTest, BadPivotsAndShortArraysStop) {
  std::vector<double> a = {1, 0, 0, 1};
  std::vector<double> b = {1, 1};
  // Pivot 3 names a row outside 1 to 2. The death assertions run their statement in a child
  // process, so a and b are unchanged for the calls that follow.
  const std::vector<int> bad = {3, 2};
  EXPECT_EXIT(SVLUSL(a, 2, 2, bad, b, 0), ::testing::ExitedWithCode(1), "");
  std::vector<int> ipvt(1);
  int info = 0;
  EXPECT_EXIT(SVLUFA(a, 2, 2, ipvt, info), ::testing::ExitedWithCode(1), "");
  // Here the leading dimension 1 is smaller than the order 2, so the columns would overlap.
  EXPECT_EXIT(SVCHOLFA(a, 1, 2, info), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace kestra
