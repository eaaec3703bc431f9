// Orthonormal bases adapted to constraint gradients and the underflow-safe
// norm, against the defining properties (orthonormality, span of the first K
// columns) and the completion rule worked by hand.
#include "analysis/derivatives/orthonormal_basis.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "work_areas/numeric_limits.hpp"

namespace {
namespace orthotest {

// Every test starts with the numeric limits set up by MCHINI. Matrices here are flat vectors
// stored column by column, and each status variable is preset to -1, so a routine that never
// writes its status cannot pass for a success.
class OrthonormalBasisTest : public ::testing::Test {
 protected:
  void SetUp() override { kestra::MCHINI(); }
};

// Column-major access: element (i, j) lies at j * nu + i, both indices counted from 0. With nu =
// 3, row 1 of column 2 is m[7].
double entry(const std::vector<double>& m, int nu, int i, int j) {
  return m[static_cast<std::size_t>(j) * nu + i];
}

// Checks that C^T C is the identity: the dot product of columns a and b must be 1 when a == b and
// 0 otherwise, to 1e-14. It says nothing about which basis was chosen, so the tests check the
// adapted columns separately.
void expectOrthonormal(const std::vector<double>& c, int nu) {
  for (int a = 0; a < nu; ++a) {
    for (int b = 0; b < nu; ++b) {
      double s = 0.0;
      for (int i = 0; i < nu; ++i) s += entry(c, nu, i, a) * entry(c, nu, i, b);
      EXPECT_NEAR(s, a == b ? 1.0 : 0.0, 1e-14) << a << "," << b;
    }
  }
}

}  // namespace orthotest

using OrthonormalBasis = orthotest::OrthonormalBasisTest;

// The squares sum to 14.25, so the first column must be g / 3.775. The sign is checked too: a
// column along -g would fail.
TEST_F(OrthonormalBasis, FirstColumnIsTheNormalisedGradient) {
  const int nu = 4;
  const std::vector<double> g = {1.0, -2.0, 0.5, 3.0};
  std::vector<double> c(16, 0.0);
  int ier = -1;
  kestra::YORTHN(nu, g, 1, c, ier);
  ASSERT_EQ(ier, 0);
  const double norm = std::sqrt(1.0 + 4.0 + 0.25 + 9.0);
  for (int i = 0; i < nu; ++i) EXPECT_NEAR(orthotest::entry(c, nu, i, 0), g[i] / norm, 1e-15);
  orthotest::expectOrthonormal(c, nu);
}

// The gradient (-2, 0, 0) normalises to (-1, 0, 0), and the basis is completed by the unchanged
// second and third axes. The comparison is exact, so rounding noise in any entry fails the test.
TEST_F(OrthonormalBasis, MultipleOfTheFirstAxisGivesASignedIdentity) {
  const int nu = 3;
  std::vector<double> c(9, 0.0);
  int ier = -1;
  kestra::YORTHN(nu, std::vector<double>{-2.0, 0.0, 0.0}, 1, c, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(c, (std::vector<double>{-1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}));
}

// The gradients are the columns (1, 1, 0) and (1, 0, 1). Once the basis is orthonormal, a third
// column orthogonal to both proves that the first two span them, whatever signs the routine picks.
TEST_F(OrthonormalBasis, TwoGradientsSpanTheFirstTwoColumns) {
  const int nu = 3;
  const std::vector<double> a = {1.0, 1.0, 0.0, 1.0, 0.0, 1.0};
  std::vector<double> c(9, 0.0);
  int ier = -1;
  kestra::YORTHN(nu, a, 2, c, ier);
  ASSERT_EQ(ier, 0);
  orthotest::expectOrthonormal(c, nu);
  // The third column is orthogonal to both gradients: ±(1, -1, -1)/sqrt(3).
  for (int j = 0; j < 2; ++j) {
    double s = 0.0;
    for (int i = 0; i < nu; ++i) s += a[static_cast<std::size_t>(j) * nu + i] * orthotest::entry(c, nu, i, 2);
    EXPECT_NEAR(s, 0.0, 1e-15);
  }
}

// The status is 9700 plus the number, from 1, of the column that fails: the zero first column
// gives 9701, and the second column (-2, -4), which is -2 times the first, gives 9702.
TEST_F(OrthonormalBasis, ZeroAndDependentColumnsFail) {
  std::vector<double> c(4, 0.0);
  int ier = -1;
  kestra::YORTHN(2, std::vector<double>{0.0, 0.0}, 1, c, ier);
  EXPECT_EQ(ier, 9701);
  kestra::YORTHN(2, std::vector<double>{1.0, 2.0, -2.0, -4.0}, 2, c, ier);
  EXPECT_EQ(ier, 9702);
}

// Squaring 3e-170 gives 9e-340, below the smallest subnormal double, so a plain sum of squares
// would return 0. The values form a 3-4-5 triangle, hence 5e-170. An all-zero vector must still
// give exactly 0.
TEST_F(OrthonormalBasis, NormOfTinyValuesDoesNotUnderflowToZero) {
  std::vector<double> x = {3e-170, 0.0, 4e-170};
  EXPECT_NEAR(kestra::YVNORM(3, x, 1), 5e-170, 1e-183);
  EXPECT_EQ(x[0], 3e-170);  // scaled back
  std::vector<double> zero(3, 0.0);
  EXPECT_EQ(kestra::YVNORM(3, zero, 1), 0.0);
}

TEST_F(OrthonormalBasis, BackSubstitutionReadsOnlyTheUpperTriangle) {
  // A = [[2, 1, -1], [*, 4, 2], [*, *, 5]] with x = (1, -2, 3): b = A·x.
  std::vector<double> a = {2.0, 99.0, -7.0, 1.0, 4.0, 1e300, -1.0, 2.0, 5.0};
  // Solved from the last row up: x3 = 15 / 5 = 3, x2 = (-2 - 2 * 3) / 4 = -2, x1 = (-3 + 2 + 3) /
  // 2 = 1. The fillers 99, -7 and 1e300 below the diagonal would spoil these values if they were
  // read.
  const std::vector<double> b = {2.0 - 2.0 - 3.0, -8.0 + 6.0, 15.0};
  std::vector<double> x(3, 0.0);
  int ier = -1;
  kestra::YGLOES(3, a, x, b, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_DOUBLE_EQ(x[0], 1.0);
  EXPECT_DOUBLE_EQ(x[1], -2.0);
  EXPECT_DOUBLE_EQ(x[2], 3.0);
}

// The status is 9200 plus the row, from 1, of the zero diagonal. Rows are solved from the last
// upwards, so a failure leaves the solution partly filled: here 4 / 2 = 2 is already stored when
// row 2 stops the solve.
TEST_F(OrthonormalBasis, BackSubstitutionStopsAtAZeroDiagonal) {
  std::vector<double> x = {-5.0};
  int ier = -1;
  kestra::YGLOES(1, std::vector<double>{4.0}, x, std::vector<double>{2.0}, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_DOUBLE_EQ(x[0], 0.5);
  kestra::YGLOES(1, std::vector<double>{0.0}, x, std::vector<double>{2.0}, ier);
  EXPECT_EQ(ier, 9201);
  // Diagonal 2 of 3 is zero: x(3) is set, x(1) is left alone.
  std::vector<double> y = {7.0, 7.0, 7.0};
  kestra::YGLOES(3, std::vector<double>{1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0, 2.0}, y,
                 std::vector<double>{1.0, 1.0, 4.0}, ier);
  EXPECT_EQ(ier, 9202);
  EXPECT_DOUBLE_EQ(y[2], 2.0);
  EXPECT_DOUBLE_EQ(y[0], 7.0);
}

}  // namespace
