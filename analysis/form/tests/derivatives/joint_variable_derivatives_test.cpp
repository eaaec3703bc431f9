// Tests of the derivatives of a joint variable: the Jacobian and the correlation of the values in
// closed form, the Cholesky factor's derivative against LAPACK, and the order of the coordinates.
#include "analysis/form/derivatives/joint_variable_derivatives.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/setup/variables/distribution_parameters.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"

// Checks the derivatives of correlated distribution variables that the model holds as one joint
// variable. The pair fixture builds two lognormals and their sum, sets V and evaluates, so that Z
// is current before a test hands its slices of V, Z and parameters to the derivative routines.
// Expected values come from the fixture's closed forms, from central differences, or from factors
// computed by LAPACK's dpotrf_. Matrices are flat and column by column, with the row or coordinate
// index running fastest. The factor test needs no model, and the last test builds four normals to
// check how coefficients are numbered.
extern "C" void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);

namespace kestra {
namespace {
namespace jvdtest {

// Means, standard deviations, the correlation of the values and the point.
constexpr double kM1 = 10.0, kS1 = 2.0, kM2 = 5.0, kS2 = 0.5, kRho = 0.5;
constexpr double kV1 = 0.6, kV2 = -0.3;

// The lower Cholesky factor of the symmetric D x D matrix R by LAPACK.
std::vector<double> lapackCholesky(std::vector<double> r, int d) {
  int info = 0;
  // dpotrf_ with "L" reads and overwrites only the lower triangle, so the input's upper entries
  // are still there afterwards. The loop below zeroes them to leave a true L that can be compared
  // entry by entry. A matrix that is not positive definite gives info > 0.
  dpotrf_("L", &d, r.data(), &d, &info);
  EXPECT_EQ(info, 0);
  for (int j = 0; j < d; ++j)
    for (int i = 0; i < j; ++i) r[static_cast<std::size_t>(i + d * j)] = 0.0;
  return r;
}

// A and B lognormal, correlated through their values; F = A + B.
class JointDerivativesTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    const int a = makeDistribution("A", "Lognormal", "Mean-StD-Low", {kM1, kS1, 0.0});
    const int b = makeDistribution("B", "Lognormal", "Mean-StD-Low", {kM2, kS2, 0.0});
    correlate(a, b, kRho);
    makeFormula("Sum2", {"a", "b"}, "a + b");
    makeFunctionVariable("F", "Sum2", {"A", "B"});
    runOn("F");
    // A and B are reached through the joint variable that holds them as coordinates, so it is
    // looked up by type and reference. joint_ stays 0 if there is none, which the assertion
    // catches before it is used as an index.
    for (int n = 1; n <= Anptrb().NVAR; ++n)
      if (GTVTYP(n) == VARKIND::DISTRIBUTION && GTVREF(n) == kJointDistribution) joint_ = n;
    ASSERT_GT(joint_, 0);
    ASSERT_EQ(GTVDIM(joint_), 2);
    // V must be set before evaluate(), since the tests pass the Z values it leaves behind as
    // belonging to this V.
    v(1) = kV1;
    v(2) = kV2;
    ASSERT_EQ(evaluate(), 0) << flatMessages();
  }
  double& v(int c) { return contextV()[static_cast<std::size_t>(GTVVIX(joint_, c) - 1)]; }
  std::span<const double> ownV() {
    return contextV().subspan(static_cast<std::size_t>(GTVVIX(joint_, 1) - 1), 2);
  }
  std::span<const double> ownZ() {
    return contextZ().subspan(static_cast<std::size_t>(GTVZIX(joint_, 1) - 1), 2);
  }
  std::span<const double> cpar() const { return RWS(GTVCPP(joint_), GTVNCP(joint_)); }

  int joint_ = 0;
  // The closed forms of the pair.
  const double d1_ = kS1 / kM1, d2_ = kS2 / kM2;
  // These members initialise in declaration order and build on the ones above, so d, z, r0 and c0
  // must stay in this sequence.
  const double z1_ = std::sqrt(std::log1p(d1_ * d1_)), z2_ = std::sqrt(std::log1p(d2_ * d2_));
  // Correlation of the underlying normals that gives the values correlation kRho. Here ln(1 + 0.5
  // * 0.2 * 0.1) / (0.19804 * 0.09975) is about 0.5037, slightly above 0.5.
  const double r0_ = std::log1p(kRho * d1_ * d2_) / (z1_ * z2_);
  const double c0_ = std::sqrt(1.0 - r0_ * r0_);
  // Value of coordinate c at normal score y. The log-mean is ln m - z^2/2, so that m is the mean
  // and not the median; for c = 1 and y = 0.6 this gives about 11.04.
  double value(int c, double y) const {
    const double m = c == 1 ? kM1 : kM2, z = c == 1 ? z1_ : z2_;
    return std::exp(std::log(m) - 0.5 * z * z + z * y);
  }
};

TEST_F(JointDerivativesTest, JointDerivativesJacobianOfTheLognormalPair) {
  const double y1 = kV1, y2 = r0_ * kV1 + c0_ * kV2;
  EXPECT_NEAR(ownZ()[0], value(1, y1), 1e-9);
  EXPECT_NEAR(ownZ()[1], value(2, y2), 1e-9);
  // The filler -7 is none of the expected results, so an entry the routine leaves unwritten fails,
  // including the one that must be exactly 0.
  std::vector<double> jac(4, -7.0);
  int status = -1;
  NTFZVP(joint_, 2, true, {}, cpar(), ownV(), ownZ(), jac, {}, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(jac[0], z1_ * value(1, y1), 1e-9);
  // Row 2, column 1: V1 reaches the second value only through the factor's entry r0. The next
  // entry, the first value by V2, is exactly 0 because the factor is lower triangular.
  EXPECT_NEAR(jac[1], z2_ * value(2, y2) * r0_, 1e-9);
  EXPECT_EQ(jac[2], 0.0);
  EXPECT_NEAR(jac[3], z2_ * value(2, y2) * c0_, 1e-9);
  std::vector<double> gen(4, -7.0);
  GNFZVP(joint_, 2, true, {}, cpar(), ownV(), ownZ(), gen, {}, status);
  ASSERT_EQ(status, 0);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(gen[k], jac[k], 1e-12) << k;
}

TEST_F(JointDerivativesTest, JointDerivativesCorrelationOfTheValuesInClosedForm) {
  // y2 = r0 v1 + sqrt(1 - r0^2) v2 with r0 = ln(1 + rho d1 d2) / (z1 z2).
  int i = 0, j = 0, flag = -1;
  NTFCPR(joint_, 1, i, j, flag);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(j, 1);
  EXPECT_EQ(flag, 1);
  const double y2 = r0_ * kV1 + c0_ * kV2;
  const double dr0 = d1_ * d2_ / ((1.0 + kRho * d1_ * d2_) * z1_ * z2_);
  // Chain rule through r0: dy2/dr0 = v1 - r0 v2 / c0, about 0.775 here, times dr0/drho, about
  // 1.002.
  const double exact = z2_ * value(2, y2) * (kV1 - r0_ * kV2 / c0_) * dr0;
  const int plist[1] = {1};
  std::vector<double> dp(2, -7.0);
  int status = -1;
  NTFZVP(joint_, 2, false, plist, cpar(), ownV(), ownZ(), {}, dp, status);
  ASSERT_EQ(status, 0) << flatMessages();
  // The first coordinate has y1 = v1 whatever the correlation, hence an exact 0.
  EXPECT_EQ(dp[0], 0.0);
  EXPECT_NEAR(dp[1], exact, 1e-8);
}

TEST_F(JointDerivativesTest, JointDerivativesParametersOfTheCoordinatesInRuns) {
  // The input values after the coefficient: find the mean and standard
  // deviation of each coordinate; request A's two, then B's mean.
  int qa1 = 0, qa2 = 0, qb1 = 0;
  // Starts at 2 because input value 1 is the correlation coefficient.
  for (int q = 2; q <= GTVNIN(joint_); ++q) {
    int rec = 0, coord = 0, par = 0;
    ZDTPAR(joint_, q, rec, coord, par);
    if (coord == 1 && par == 1) qa1 = q;
    if (coord == 1 && par == 2) qa2 = q;
    if (coord == 2 && par == 1) qb1 = q;
  }
  // The product is 0 if any of the three positions was not found.
  ASSERT_GT(qa1 * qa2 * qb1, 0);
  const int plist[3] = {qa1, qa2, qb1};
  std::vector<double> dp(6, -7.0), jac(4, -3.0);
  int status = -1;
  NTFZVP(joint_, 2, false, plist, cpar(), ownV(), ownZ(), jac, dp, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(jac, std::vector<double>(4, -3.0)) << "no Jacobian asked for";
  const double h = 1e-5;
  const double y1 = kV1, y2 = r0_ * kV1 + c0_ * kV2;
  // Differences are taken at a fixed normal score y. The expected values therefore leave out the
  // change of r0 that a new mean or standard deviation would bring, and the other coordinate's
  // derivatives are exactly 0.
  auto at = [](double m, double s, double y) {
    const double z = std::sqrt(std::log1p((s / m) * (s / m)));
    return std::exp(std::log(m) - 0.5 * z * z + z * y);
  };
  EXPECT_NEAR(dp[0], (at(kM1 + h, kS1, y1) - at(kM1 - h, kS1, y1)) / (2 * h), 1e-6);
  EXPECT_EQ(dp[1], 0.0);
  EXPECT_NEAR(dp[2], (at(kM1, kS1 + h, y1) - at(kM1, kS1 - h, y1)) / (2 * h), 1e-6);
  EXPECT_EQ(dp[3], 0.0);
  EXPECT_EQ(dp[4], 0.0);
  EXPECT_NEAR(dp[5], (at(kM2 + h, kS2, y2) - at(kM2 - h, kS2, y2)) / (2 * h), 1e-6);
}

TEST(JointDerivativesFactorTest, JointDerivativesCholeskyDerivativeInClosedFormAndByLapack) {
  // 2 x 2: L = [1 0; r s], s = sqrt(1 - r^2): dL/dr = [0 0; 1 -r/s].
  const double r = 0.35, s = std::sqrt(1 - r * r);
  const std::vector<double> l2 = {1.0, r, 0.0, s};
  std::vector<double> linv(4), a(4), w(4);
  int status = -1;
  NTFDLR(2, l2, 2, 1, true, linv, a, status, w);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(linv[0], 1.0, 1e-14);
  // The inverse of L is [1 0; -r/s 1/s], so this entry happens to equal the last one of dL/dr,
  // about -0.3736 for r = 0.35.
  EXPECT_NEAR(linv[1], -r / s, 1e-14);
  EXPECT_NEAR(a[0], 0.0, 1e-14);
  EXPECT_NEAR(a[1], 1.0, 1e-14);
  EXPECT_NEAR(a[2], 0.0, 1e-14);
  EXPECT_NEAR(a[3], -r / s, 1e-14);
  // 3 x 3: against central differences of LAPACK's factor, for each pair.
  const std::vector<double> r3 = {1.0, 0.3, -0.2, 0.3, 1.0, 0.4, -0.2, 0.4, 1.0};
  const std::vector<double> l3 = lapackCholesky(r3, 3);
  std::vector<double> inv3(9), a3(9), w3(9);
  const double h = 1e-6;
  for (const auto& [i, j] : std::vector<std::pair<int, int>>{{2, 1}, {3, 1}, {3, 2}}) {
    NTFDLR(3, l3, i, j, true, inv3, a3, status, w3);
    ASSERT_EQ(status, 0);
    std::vector<double> up = r3, down = r3;
    for (auto* m : {&up, &down}) {
      // Both mirror entries move together, which keeps the matrix symmetric; the step is small
      // enough for it to stay positive definite.
      const double step = m == &up ? h : -h;
      (*m)[static_cast<std::size_t>(i - 1 + 3 * (j - 1))] += step;
      (*m)[static_cast<std::size_t>(j - 1 + 3 * (i - 1))] += step;
    }
    const std::vector<double> lu = lapackCholesky(up, 3), ld = lapackCholesky(down, 3);
    for (std::size_t k = 0; k < 9; ++k) EXPECT_NEAR(a3[k], (lu[k] - ld[k]) / (2 * h), 1e-8) << i << j << k;
  }
}

// Four standard normals correlated in one group: the pair order of the
// coefficients.
class JointPairOrderTest : public derivtest::DerivativeModelTest {};

TEST_F(JointPairOrderTest, JointDerivativesPairOrderOfFourCoordinates) {
  std::vector<int> recs;
  for (const char* name : {"P", "Q", "R", "S"})
    recs.push_back(makeDistribution(name, "Normal", "Mean-StD", {0.0, 1.0}));
  for (std::size_t a = 0; a < 4; ++a)
    for (std::size_t b = a + 1; b < 4; ++b) correlate(recs[a], recs[b], 0.1);
  makeFormula("Sum4", {"a", "b", "c", "d"}, "a + b + c + d");
  makeFunctionVariable("T", "Sum4", {"P", "Q", "R", "S"});
  runOn("T");
  int joint = 0;
  for (int n = 1; n <= Anptrb().NVAR; ++n)
    if (GTVTYP(n) == VARKIND::DISTRIBUTION && GTVREF(n) == kJointDistribution) joint = n;
  ASSERT_GT(joint, 0);
  ASSERT_EQ(GTVDIM(joint), 4);
  // Pairs run down the columns below the diagonal. Four coordinates have 4 * 3 / 2 = 6 of them, so
  // input value 7 is no longer a coefficient and must give flag 0 with both indices 0.
  const int expected[7][2] = {{2, 1}, {3, 1}, {4, 1}, {3, 2}, {4, 2}, {4, 3}, {0, 0}};
  for (int p = 1; p <= 7; ++p) {
    int i = -1, j = -1, flag = -1;
    NTFCPR(joint, p, i, j, flag);
    EXPECT_EQ(i, expected[p - 1][0]) << p;
    EXPECT_EQ(j, expected[p - 1][1]) << p;
    EXPECT_EQ(flag, p <= 6 ? 1 : 0) << p;
  }
}

}  // namespace jvdtest
}  // namespace
}  // namespace kestra
