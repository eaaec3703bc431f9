// Tests of the symmetric eigenvalue routines against LAPACK's dsyev, closed
// forms and the worked cases: eigenvalues, eigenvectors up to sign, what each
// branch leaves of its input, and the error exits.
#include "numerics/linear_algebra/eigen_symmetric.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

extern "C" {
// Fortran calling convention: every argument goes by pointer and the matrix is stored by columns.
// With jobz 'V' the eigenvectors replace the input in a.
void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
            double* work, const int* lwork, int* info);
}

namespace kestra {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Indices are 1-based and columns lie nm apart, so with n = 2 and nm = 4 element (1, 2) is a[4].
// Rows n + 1 to nm are padding.
struct Problem {
  int n;
  int nm;
  std::vector<double> a;  // full symmetric matrix, leading dimension nm
  double& operator()(int i, int j) { return a[static_cast<std::size_t>((j - 1) * nm + (i - 1))]; }
  double operator()(int i, int j) const { return a[static_cast<std::size_t>((j - 1) * nm + (i - 1))]; }
};

// Draws the lower triangle and mirrors it, leaving the padding rows 0. The same seed gives the
// same matrix again.
Problem randomSymmetric(int n, int nm, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-3.0, 3.0);
  Problem p{n, nm, std::vector<double>(static_cast<std::size_t>(nm * n), 0.0)};
  for (int j = 1; j <= n; ++j)
    for (int i = j; i <= n; ++i) p(i, j) = p(j, i) = dist(gen);
  return p;
}

// Eigenvalues and eigenvectors by LAPACK.
void lapackEigen(const Problem& p, std::vector<double>& w, std::vector<double>& z) {
  // Copied without padding, since dsyev is told a leading dimension of n. z is the input matrix
  // before the call and the eigenvectors after it; w comes back in ascending order.
  z.assign(static_cast<std::size_t>(p.n * p.n), 0.0);
  for (int j = 1; j <= p.n; ++j)
    for (int i = 1; i <= p.n; ++i) z[static_cast<std::size_t>((j - 1) * p.n + i - 1)] = p(i, j);
  w.assign(static_cast<std::size_t>(p.n), 0.0);
  const char jobz = 'V', uplo = 'L';
  // Above the 3n - 1 elements that dsyev requires, even for n = 1.
  const int lwork = 64 * p.n;
  std::vector<double> work(static_cast<std::size_t>(lwork));
  int info = 0;
  dsyev_(&jobz, &uplo, &p.n, z.data(), &p.n, w.data(), work.data(), &lwork, &info);
  // A fatal assertion in a helper leaves only the helper; the calling test records the failure and
  // runs on.
  ASSERT_EQ(info, 0);
}

const int kOrders[] = {1, 2, 3, 4, 7, 10, 16};

TEST(EigenSymmetric, EigenvaluesAndVectorsAgreeWithDsyev) {
  unsigned seed = 3;
  for (const int n : kOrders) {
    SCOPED_TRACE(testing::Message() << "n=" << n);
    // A leading dimension larger than the order exposes any index that uses n where nm is meant.
    const int nm = n + 2;
    const Problem p0 = randomSymmetric(n, nm, seed++);
    std::vector<double> wRef, zRef;
    lapackEigen(p0, wRef, zRef);

    // Eigenvalues only. The upper triangle gets a marker to show it is unread.
    Problem p = p0;
    // The random entries lie within [-3, 3], so reading even one marker would move the eigenvalues
    // far beyond the tolerance.
    for (int j = 2; j <= n; ++j)
      for (int i = 1; i < j; ++i) p(i, j) = 1000.0 + i;
    const Problem before = p;
    std::vector<double> w(static_cast<std::size_t>(n)), fv1(static_cast<std::size_t>(n)),
        fv2(static_cast<std::size_t>(n));
    // Starts at a value that is not success, so the 0 checked below must have been written by the
    // call.
    int ierr = -1;
    SVSYMEIG(nm, n, p.a, w, 0, {}, fv1, fv2, ierr);
    EXPECT_EQ(ierr, 0);
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(w[static_cast<std::size_t>(i)], wRef[static_cast<std::size_t>(i)], 1e-12);
    // The strict lower triangle is left out of the check because the branch without eigenvectors
    // may overwrite it.
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= j; ++i) EXPECT_EQ(p(i, j), before(i, j)) << "diagonal and upper triangle kept";

    // With eigenvectors: A is not written at all.
    p = before;
    std::vector<double> z(static_cast<std::size_t>(nm * n), 0.0);
    SVSYMEIG(nm, n, p.a, w, 1, z, fv1, fv2, ierr);
    EXPECT_EQ(ierr, 0);
    // Compares the whole storage, padding rows and markers included.
    EXPECT_EQ(p.a, before.a);
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(w[static_cast<std::size_t>(i)], wRef[static_cast<std::size_t>(i)], 1e-12);
    for (int j = 1; j <= n; ++j) {
      // Same eigenvector up to sign (the random spectra are well separated).
      double dot = 0.0;
      // The two vector arrays have different strides: nm for z, n for zRef.
      for (int i = 1; i <= n; ++i)
        dot += z[static_cast<std::size_t>((j - 1) * nm + i - 1)] *
               zRef[static_cast<std::size_t>((j - 1) * n + i - 1)];
      // Two unit vectors have a dot product of ±1 only if they are equal up to sign.
      EXPECT_NEAR(std::fabs(dot), 1.0, 1e-10) << "column " << j;
      // And A·z = w·z with the original lower triangle.
      for (int i = 1; i <= n; ++i) {
        // Component i of A·z - w·z for column j. It takes p0, since p still carries the markers in
        // its upper triangle.
        double r = -w[static_cast<std::size_t>(j - 1)] * z[static_cast<std::size_t>((j - 1) * nm + i - 1)];
        for (int k = 1; k <= n; ++k) r += p0(i, k) * z[static_cast<std::size_t>((j - 1) * nm + k - 1)];
        EXPECT_NEAR(r, 0.0, 1e-11);
      }
    }
  }
}

// The eigenvectors for -1 are any basis of a four-dimensional space, so they cannot be compared
// with fixed vectors; only their orthonormality is checked.
TEST(EigenSymmetric, RepeatedEigenvalues) {
  // J - I for n = 5 (J all ones): eigenvalues -1 four times and 4.
  const int n = 5;
  Problem p{n, n, std::vector<double>(static_cast<std::size_t>(n * n), 1.0)};
  for (int i = 1; i <= n; ++i) p(i, i) = 0.0;
  for (const int matz : {0, 1}) {
    Problem q = p;
    std::vector<double> w(n), z(n * n), fv1(n), fv2(n);
    int ierr = -1;
    SVSYMEIG(n, n, q.a, w, matz, z, fv1, fv2, ierr);
    EXPECT_EQ(ierr, 0);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(w[static_cast<std::size_t>(i)], -1.0, 1e-14);
    EXPECT_NEAR(w[4], 4.0, 1e-14);
    if (matz != 0) {
      // Orthonormal columns.
      for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
          double dot = 0.0;
          for (int i = 0; i < n; ++i)
            dot += z[static_cast<std::size_t>(a * n + i)] * z[static_cast<std::size_t>(b * n + i)];
          EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-14);
        }
    }
  }
}

TEST(EigenSymmetric, WorkedCases) {
  // [[2, 1], [1, 2]]: 1 and 3 with vectors ±(1, -1)/√2 and ±(1, 1)/√2.
  {
    // Stored by columns, so the third element is (1, 2).
    std::vector<double> a = {2, 1, 99, 2};  // upper element unread
    std::vector<double> w(2), z(4), fv1(2), fv2(2);
    int ierr = -1;
    SVSYMEIG(2, 2, a, w, 1, z, fv1, fv2, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(w[0], 1.0, 1e-15);
    EXPECT_NEAR(w[1], 3.0, 1e-15);
    const double h = std::sqrt(0.5);
    EXPECT_NEAR(std::fabs(z[0]), h, 1e-15);
    EXPECT_NEAR(z[0] + z[1], 0.0, 1e-15);
    EXPECT_NEAR(std::fabs(z[2]), h, 1e-15);
    EXPECT_NEAR(z[2] - z[3], 0.0, 1e-15);
    // Reuses a without restoring it, which relies on the eigenvector branch leaving the matrix
    // unwritten.
    SVSYMEIG(2, 2, a, w, 0, z, fv1, fv2, ierr);
    EXPECT_NEAR(w[0], 1.0, 1e-15);
    EXPECT_NEAR(w[1], 3.0, 1e-15);
  }
  // diag(3, 1, 2): sorted, with the matching columns of the identity.
  {
    std::vector<double> a = {3, 0, 0, 0, 1, 0, 0, 0, 2};
    std::vector<double> w(3), z(9), fv1(3), fv2(3);
    int ierr = -1;
    SVSYMEIG(3, 3, a, w, 1, z, fv1, fv2, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(w, (std::vector<double>{1, 2, 3}));
    // Listed by columns: eigenvalue 1 sits in position 2 of the diagonal, so the first column is
    // (0, 1, 0); 2 and 3 follow from positions 3 and 1. Absolute values are compared because the
    // sign of a vector is free.
    const std::vector<double> expected = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(std::fabs(z[i]), expected[i]) << i;
    SVSYMEIG(3, 3, a, w, 0, z, fv1, fv2, ierr);
    EXPECT_EQ(w, (std::vector<double>{1, 2, 3}));
  }
  // N = 1.
  {
    std::vector<double> a = {-4.5};
    std::vector<double> w(1), z(1, 7.0), fv1(1), fv2(1);
    int ierr = -1;
    SVSYMEIG(1, 1, a, w, 1, z, fv1, fv2, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(w[0], -4.5);
    EXPECT_EQ(z[0], 1.0);
    // Clears the earlier result so that the second call has to write the eigenvalue itself.
    w[0] = 0.0;
    SVSYMEIG(1, 1, a, w, 0, z, fv1, fv2, ierr);
    EXPECT_EQ(w[0], -4.5);
  }
}

// The arrays are large enough for order 3, so the error can only come from n exceeding nm. The
// fill values 5 and 6 show that w and z stay untouched on this exit.
TEST(EigenSymmetric, OrderAboveLeadingDimension) {
  std::vector<double> a(9, 1.0), w = {5, 5, 5}, z(9, 6.0), fv1(3), fv2(3);
  int ierr = -1;
  SVSYMEIG(2, 3, a, w, 1, z, fv1, fv2, ierr);
  EXPECT_EQ(ierr, 30);
  EXPECT_EQ(w, (std::vector<double>{5, 5, 5}));
  EXPECT_EQ(z, std::vector<double>(9, 6.0));
}

TEST(EigenSymmetric, TridiagonalInputToTheQlRoutines) {
  // The tridiagonal matrix with 2 on the diagonal and -1 beside it has the
  // eigenvalues 2 - 2·cos(kπ/(n + 1)).
  const int n = 8;
  const double pi = std::acos(-1.0);
  // The rational routine takes the squares of the off-diagonal, hence 1 in e2 where e has -1. Both
  // arrays start at index 1, so element 0 is set to 0 below.
  std::vector<double> d(n, 2.0), e(n, -1.0), e2(n, 1.0), z(n * n, 0.0);
  e[0] = 0.0;
  e2[0] = 0.0;
  // Starting from the identity makes SVTQL2 return the eigenvectors of the tridiagonal matrix
  // itself, not of a matrix reduced to it.
  for (int i = 0; i < n; ++i) z[static_cast<std::size_t>(i * n + i)] = 1.0;
  // Each routine overwrites its diagonal with the eigenvalues, so the second needs its own copy.
  std::vector<double> d2 = d;
  int ierr = -1;
  SVTQLRAT(n, d, e2, ierr);
  EXPECT_EQ(ierr, 0);
  SVTQL2(n, n, d2, e, z, ierr);
  EXPECT_EQ(ierr, 0);
  for (int k = 1; k <= n; ++k) {
    // For k = 3 the angle is 3·pi/9, whose cosine is 0.5, and the eigenvalue is 1.
    const double exact = 2.0 - 2.0 * std::cos(k * pi / (n + 1));
    EXPECT_NEAR(d[static_cast<std::size_t>(k - 1)], exact, 1e-14);
    EXPECT_NEAR(d2[static_cast<std::size_t>(k - 1)], exact, 1e-14);
    // Eigenvector k is sin(i·kπ/(n + 1)) up to normalisation and sign.
    const double norm = std::sqrt(2.0 / (n + 1));
    // The first component of the exact vector is sin(k·pi/9), positive for k = 1 to 8, so its
    // computed sign is a reliable reference for the rest.
    const double sign = z[static_cast<std::size_t>((k - 1) * n)] > 0 ? 1.0 : -1.0;
    for (int i = 1; i <= n; ++i)
      EXPECT_NEAR(z[static_cast<std::size_t>((k - 1) * n + i - 1)],
                  sign * norm * std::sin(i * k * pi / (n + 1)), 1e-13);
  }
}

// Runs both reductions on one matrix; the first works on a copy, while the second takes the const
// original.
TEST(EigenSymmetric, ReductionsGiveTheSameTridiagonalForm) {
  const Problem p0 = randomSymmetric(6, 6, 77);
  Problem p1 = p0;
  std::vector<double> d1(6), e1(6), e2(6), d2(6), e(6), z(36);
  SVTRIDG1(6, 6, p1.a, d1, e1, e2);
  SVTRIDG2(6, 6, p0.a, d2, e, z);
  EXPECT_EQ(e1[0], 0.0);
  EXPECT_EQ(e2[0], 0.0);
  EXPECT_EQ(e[0], 0.0);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(d1[static_cast<std::size_t>(i)], d2[static_cast<std::size_t>(i)], 1e-13);
    // The off-diagonal elements are compared by magnitude, as the two reductions may differ in
    // sign.
    EXPECT_NEAR(std::fabs(e1[static_cast<std::size_t>(i)]), std::fabs(e[static_cast<std::size_t>(i)]), 1e-13);
    EXPECT_NEAR(e2[static_cast<std::size_t>(i)],
                e1[static_cast<std::size_t>(i)] * e1[static_cast<std::size_t>(i)], 1e-12);
  }
  // Z is orthogonal and Zᵀ·A·Z is the tridiagonal form.
  for (int a = 1; a <= 6; ++a)
    for (int b = 1; b <= 6; ++b) {
      double t = 0.0;
      for (int i = 1; i <= 6; ++i)
        for (int k = 1; k <= 6; ++k)
          t += z[static_cast<std::size_t>((a - 1) * 6 + i - 1)] * p0(i, k) *
               z[static_cast<std::size_t>((b - 1) * 6 + k - 1)];
      // The off-diagonal between rows k - 1 and k is e[k - 1], so (1, 2) and (2, 1) both expect
      // e[1]. Everything outside the three diagonals must vanish.
      double expected = 0.0;
      if (a == b) expected = d2[static_cast<std::size_t>(a - 1)];
      if (b == a + 1) expected = e[static_cast<std::size_t>(b - 1)];
      if (a == b + 1) expected = e[static_cast<std::size_t>(a - 1)];
      EXPECT_NEAR(t, expected, 1e-12) << a << "," << b;
    }
}

TEST(EigenSymmetric, NoConvergenceEndsAfterThirtyIterations) {
  // A NaN never passes the rational QL convergence test: the routine gives up
  // on the first eigenvalue instead of looping for ever.
  std::vector<double> d = {1.0, kNaN, 3.0};
  std::vector<double> e2 = {0.0, 1.0, 1.0};
  int ierr = -1;
  SVTQLRAT(3, d, e2, ierr);
  // The code is the 1-based number of the eigenvalue that did not converge.
  EXPECT_EQ(ierr, 1);
}

TEST(EigenSymmetric, HypotenuseAndRoundoff) {
  // Squaring 1e300 would overflow and squaring 1e-300 would underflow to 0, so these rows need a
  // method that avoids plain squares. The tolerances follow the size of the result, and 0.0
  // demands an exact one.
  const struct {
    double a, b, expected, tolerance;
  } table[] = {
      {3.0, 4.0, 5.0, 1e-15},
      {0.0, 0.0, 0.0, 0.0},
      {-5.0, 12.0, 13.0, 1e-14},
      {1.0e300, 1.0e300, 1.4142135623730951e300, 1e285},
      {1.0e-300, 1.0e-300, 1.4142135623730951e-300, 1e-315},
      {0.0, -2.0, 2.0, 0.0},
  };
  for (const auto& row : table) {
    const double h = SVHYPOT(row.a, row.b);
    EXPECT_TRUE(std::isfinite(h));
    EXPECT_NEAR(h, row.expected, row.tolerance) << row.a << " " << row.b;
  }
  EXPECT_TRUE(std::isnan(SVHYPOT(kNaN, 1.0)));
  EXPECT_EQ(SVHYPOT(std::numeric_limits<double>::infinity(), 1.0), std::numeric_limits<double>::infinity());
  // The spacing of doubles at 8 is 2^3·2^-52 = 2^-49; the sign of the argument does not matter.
  EXPECT_EQ(SVULPEPS(-8.0), std::ldexp(1.0, -49));
  EXPECT_EQ(SVULPEPS(1.0), std::ldexp(1.0, -52));
  EXPECT_EQ(SVULPEPS(0.0), 0.0);
}

// a has 3 elements where a 2 by 2 matrix needs 4, while the other arrays are long enough. The call
// must end the process with code 1, so it runs in a child process; the empty pattern accepts any
// error output.
TEST(EigenSymmetricDeathTest, ShortArraysStop) {
  std::vector<double> a(3, 1.0), w(2), fv1(2), fv2(2), z(4);
  int ierr = 0;
  EXPECT_EXIT(SVSYMEIG(2, 2, a, w, 0, z, fv1, fv2, ierr), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace kestra
