// The multinormal integration against quadrature references of
// gen_multinormal_integration.py: two and three events to 1e-7 relative
// (correlations near +-1 and 0, probabilities near 1 and far below the
// doubles' range), four to six events to 1e-5 (and 1 - P to 1e-5 of itself
// where P is near 1, the union of the complements), directly and through YNORE,
// and the covariance forms and degenerate events of its input.
#include "analysis/system/first_order/multinormal_integration.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "work_areas/numeric_limits.hpp"
#include "analysis/system/first_order/multinormal.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"
#include "work_areas/work_areas.hpp"

namespace {
namespace mvnintegrationtest {

#include "analysis/system/tests/multinormal_integration_reference.inc"

using namespace kestra;

class MultinormalIntegrationTest : public ::testing::Test {
 protected:
  // The intersection routine integrates unless the multinormal method is
  // "Crude" (option MULPRB 1), which an earlier run may have left behind.
  void SetUp() override {
    MCHINI();
    WkResetUse();
    savedMethod_ = GTIOPT("MULPRB");
    STIOPT("MULPRB", 2);
  }
  void TearDown() override { STIOPT("MULPRB", savedMethod_); }

 private:
  int savedMethod_ = 0;
};

std::vector<double> pairMatrix(double rho) { return {1.0, rho, rho, 1.0}; }

std::vector<double> tripleMatrix(const TrivariateCase& t) {
  return {1.0, t.r12, t.r13, t.r12, 1.0, t.r23, t.r13, t.r23, 1.0};
}

std::vector<double> factorMatrix(const FactorCase& f) {
  std::vector<double> r(static_cast<std::size_t>(f.n * f.n));
  for (int i = 0; i < f.n; ++i)
    for (int j = 0; j < f.n; ++j) r[static_cast<std::size_t>(j * f.n + i)] = i == j ? 1.0 : f.l[i] * f.l[j];
  return r;
}

// The error allowed in ln P: 1e-7 relative in P, and for P near 1 relative in
// ln P, that is in 1 - P, which the complement of an event needs.
double allowed(double lnp) { return 1e-7 * std::min(1.0, std::abs(lnp)); }

// ln P and its status; the relative error of P is the error of ln P.
double lnIntegral(int n, const std::vector<double>& r, const std::vector<double>& c, int& status) {
  double lnp = 0.0;
  multinormalIntegral(n, r, c, lnp, status);
  return lnp;
}

TEST_F(MultinormalIntegrationTest, TwoEventsToOneInTenMillion) {
  for (const BivariateCase& b : kBivariateCases) {
    SCOPED_TRACE(std::to_string(b.h) + " " + std::to_string(b.k) + " " + std::to_string(b.rho));
    int status = -1;
    EXPECT_NEAR(lnIntegral(2, pairMatrix(b.rho), {b.h, b.k}, status), b.lnp, allowed(b.lnp));
    EXPECT_EQ(status, 0);
    // The order of the events does not matter.
    EXPECT_NEAR(lnIntegral(2, pairMatrix(b.rho), {b.k, b.h}, status), b.lnp, allowed(b.lnp));
  }
}

TEST_F(MultinormalIntegrationTest, ThreeEventsToOneInTenMillion) {
  for (const TrivariateCase& t : kTrivariateCases) {
    SCOPED_TRACE(std::to_string(t.c[0]) + " " + std::to_string(t.r12));
    int status = -1;
    EXPECT_NEAR(lnIntegral(3, tripleMatrix(t), {t.c[0], t.c[1], t.c[2]}, status), t.lnp, allowed(t.lnp));
    EXPECT_EQ(status, 0);
    // Reversed order: events 3, 2, 1.
    const std::vector<double> reversed = {1.0, t.r23, t.r13, t.r23, 1.0, t.r12, t.r13, t.r12, 1.0};
    EXPECT_NEAR(lnIntegral(3, reversed, {t.c[2], t.c[1], t.c[0]}, status), t.lnp, allowed(t.lnp));
  }
}

TEST_F(MultinormalIntegrationTest, FourToSixEventsToOneInHundredThousand) {
  for (const FactorCase& f : kFactorCases) {
    SCOPED_TRACE(f.n);
    int status = -1;
    const std::vector<double> c(f.c, f.c + f.n);
    EXPECT_NEAR(lnIntegral(f.n, factorMatrix(f), c, status), f.lnp, 1e-5);
    EXPECT_EQ(status, 0);
  }
}

// A union is one minus the intersection of its events' complements: near 1,
// that intersection must leave its complement 1e-5 relative, from unions of
// 0.26 down to 1e-12 (and where the exceedances add up to more than one half).
TEST_F(MultinormalIntegrationTest, UnionsOfFourToSixEventsToOneInHundredThousand) {
  for (const UnionCase& u : kUnionCases) {
    SCOPED_TRACE(std::to_string(u.n) + " " + std::to_string(u.b[0]));
    FactorCase f{u.n, {}, {}, 0.0};
    std::copy(u.l, u.l + u.n, f.l);
    int status = -1;
    const std::vector<double> b(u.b, u.b + u.n);
    const double lnp = lnIntegral(u.n, factorMatrix(f), b, status);
    EXPECT_NEAR(-std::expm1(lnp) / u.p, 1.0, 1e-5);
    EXPECT_EQ(status, 0);
  }
}

TEST_F(MultinormalIntegrationTest, TheIntersectionRoutineIntegratesByDefault) {
  for (const BivariateCase& b : kBivariateCases) {
    if (b.lnp < -300.0) continue;  // beyond what the intersection's reduction keeps apart from 0
    std::vector<double> r = pairMatrix(b.rho);
    std::vector<double> c = {b.h, b.k};
    double lnp = 0.0;
    int info = -1;
    YNORE(2, 0, r, c, lnp, info);
    ASSERT_EQ(info, 0);
    EXPECT_NEAR(lnp, b.lnp, allowed(b.lnp)) << b.h << " " << b.k << " " << b.rho;
  }
  const TrivariateCase& t = kTrivariateCases[1];
  std::vector<double> r = tripleMatrix(t);
  std::vector<double> c = {t.c[0], t.c[1], t.c[2]};
  double lnp = 0.0;
  int info = -1;
  YNORE(3, 0, r, c, lnp, info);
  ASSERT_EQ(info, 0);
  EXPECT_NEAR(lnp, t.lnp, 1e-7);
  const FactorCase& f = kFactorCases[0];
  std::vector<double> rf = factorMatrix(f);
  std::vector<double> cf(f.c, f.c + f.n);
  YNORE(f.n, 0, rf, cf, lnp, info);
  ASSERT_EQ(info, 0);
  EXPECT_NEAR(lnp, f.lnp, 1e-5);
}

TEST_F(MultinormalIntegrationTest, CovarianceFormsAndDegenerateEvents) {
  const BivariateCase& b = kBivariateCases[0];
  int status = -1;
  // Standard deviations 2 and 3: the limits scale with them.
  const std::vector<double> covariance = {4.0, 6.0 * b.rho, 6.0 * b.rho, 9.0};
  EXPECT_NEAR(lnIntegral(2, covariance, {2.0 * b.h, 3.0 * b.k}, status), b.lnp, 1e-7);
  // Only the lower triangle is read.
  EXPECT_NEAR(lnIntegral(2, {1.0, b.rho, 99.0, 1.0}, {b.h, b.k}, status), b.lnp, 1e-7);
  // An event of no spread with a non-negative value is certain, one far above
  // the normal cut-off is dropped, an exact repetition counts once.
  const std::vector<double> four = {1.0, b.rho, 0.0, 0.2, b.rho, 1.0, 0.0, 0.1,
                                    0.0, 0.0,   0.0, 0.0, 0.2,   0.1, 0.0, 1.0};
  EXPECT_NEAR(lnIntegral(4, four, {b.h, b.k, 0.0, 1e10}, status), b.lnp, 1e-7);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(
      lnIntegral(3, {1.0, b.rho, b.rho, b.rho, 1.0, 1.0, b.rho, 1.0, 1.0}, {b.h, b.k, b.k + 1.0}, status),
      b.lnp, 1e-7);
  // Among four events, one repeated as the intersection routine's shrink of
  // the correlations leaves it counts once too.
  const TrivariateCase& t = kTrivariateCases[2];
  std::vector<double> repeated = {1.0,   t.r12, t.r13, t.r12, t.r12, 1.0, t.r23, 1.0,
                                  t.r13, t.r23, 1.0,   t.r23, t.r12, 1.0, t.r23, 1.0};
  std::vector<double> limits = {t.c[0], t.c[1], t.c[2], t.c[1]};
  double lnp = 0.0;
  int info = -1;
  YNORE(4, 0, repeated, limits, lnp, info);
  EXPECT_EQ(info, 0);
  EXPECT_NEAR(lnp, t.lnp, 1e-7);
  // An impossible event: of no spread and a negative value.
  const double impossible = YLNPHI(-Mchcon()[MCHCON::SQRT_LARGE], 2);
  EXPECT_EQ(lnIntegral(2, {1.0, 0.0, 0.0, 0.0}, {1.0, -1.0}, status), impossible);
  // Opposite events that exclude each other.
  EXPECT_EQ(lnIntegral(2, pairMatrix(-1.0), {-1.0, 0.5}, status), impossible);
  // -0.5 <= Y_1 <= 1 for exactly opposite events.
  EXPECT_NEAR(lnIntegral(2, pairMatrix(-1.0), {1.0, 0.5}, status),
              std::log(0.5 * std::erfc(-1.0 / std::sqrt(2.0)) - 0.5 * std::erfc(0.5 / std::sqrt(2.0))),
              1e-14);
  EXPECT_EQ(lnIntegral(0, {}, {}, status), 0.0);
  EXPECT_EQ(status, 4000);
  lnIntegral(2, {1.0, 0.0, 0.0, -1.0}, {0.0, 0.0}, status);
  EXPECT_EQ(status, 9002);
}

}  // namespace mvnintegrationtest
}  // namespace
