// Multinormal probabilities of events with one common factor (rho_ij =
// l_i l_j), which are integrated over the factor, with their derivatives by
// the limits and the correlations, against quadrature references over the
// factor (gen_multinormal_common_factor.py, mpmath and SciPy): far in the
// tail, nearly certain (where 1 - P, a union, keeps its relative accuracy),
// with loadings of both signs, of nought and of 1 - 1e-6; and correlations
// off that structure by more than rounding, which the lattice rule takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/system/first_order/multinormal.hpp"
#include "analysis/system/first_order/multinormal_integration.hpp"
#include "work_areas/analysis_options.hpp"
#include "work_areas/numeric_limits.hpp"
#include "work_areas/work_areas.hpp"

namespace {
namespace mvncommonfactortest {

#include "analysis/system/tests/multinormal_common_factor_reference.inc"
#include "analysis/system/tests/multinormal_gradient_reference.inc"

using namespace kestra;

class MultinormalCommonFactorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MCHINI();
    STWKCP();
    WkResetUse();
    savedMethod_ = GTIOPT("MULPRB");
    STIOPT("MULPRB", 2);
  }
  void TearDown() override { STIOPT("MULPRB", savedMethod_); }

 private:
  int savedMethod_ = 0;
};

std::vector<double> factorMatrix(const CommonFactorCase& g) {
  const std::size_t n = static_cast<std::size_t>(g.n);
  std::vector<double> r(n * n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) r[j * n + i] = i == j ? 1.0 : g.l[i] * g.l[j];
  return r;
}

double largest(const double* v, int count) {
  double m = 0.0;
  for (int i = 0; i < count; ++i) m = std::max(m, std::abs(v[i]));
  return m;
}

// ln P to 1e-9 and, where P is near 1, ln (1 - P) to 1e-8 (so a union of
// nearly certain survivals keeps its digits); the derivatives to 1e-8 of
// the largest of them.
TEST_F(MultinormalCommonFactorTest, OneIntegralOverTheFactorGivesPAndItsDerivatives) {
  for (const CommonFactorCase& g : kCommonFactorCases) {
    SCOPED_TRACE(g.name);
    const std::size_t n = static_cast<std::size_t>(g.n);
    const std::vector<double> r = factorMatrix(g);
    const std::vector<double> c(g.c, g.c + n);
    std::vector<double> dc(n, 9.0), drho(n * n, 9.0);
    double lnp = 0.0;
    int status = -1;
    ASSERT_TRUE(multinormalIntegralWithGradient(g.n, r, c, lnp, dc, drho, status));
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(lnp, g.lnp, 1e-9 * std::max(1.0, std::abs(g.lnp)));
    if (g.lnq < -1.0) {
      EXPECT_NEAR(std::log(-std::expm1(lnp)), g.lnq, 1e-8);
    }
    const double scaleC = largest(g.dc, g.n);
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(dc[i], g.dc[i], 1e-8 * scaleC) << i;
    double scaleR = 0.0;
    for (int k = 0; k < g.pairs; ++k) scaleR = std::max(scaleR, std::abs(g.drho[k][2]));
    for (int k = 0; k < g.pairs; ++k) {
      const auto i = static_cast<std::size_t>(g.drho[k][0]);
      const auto j = static_cast<std::size_t>(g.drho[k][1]);
      EXPECT_NEAR(drho[j * n + i], g.drho[k][2], 1e-8 * scaleR) << i << ' ' << j;
      EXPECT_EQ(drho[j * n + i], drho[i * n + j]);
    }
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(drho[i * n + i], 0.0);
    // Without the derivatives the same probability.
    double plain = 0.0;
    multinormalIntegral(g.n, r, c, plain, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(plain, g.lnp, 1e-9 * std::max(1.0, std::abs(g.lnp)));
  }
}

// The intersection's routine YNORE with the successive conditioning off and
// events given as a covariance form (standard deviations 2) reaches the
// same integral; the method "Crude" still conditions successively, which
// only approximates it.
TEST_F(MultinormalCommonFactorTest, CovarianceFormsAndTheCrudeMethod) {
  const CommonFactorCase& g = kCommonFactorCases[0];
  const std::size_t n = static_cast<std::size_t>(g.n);
  std::vector<double> r = factorMatrix(g);
  std::vector<double> c(g.c, g.c + n);
  for (double& v : r) v *= 4.0;
  for (double& v : c) v *= 2.0;
  double lnp = 0.0;
  int status = -1;
  multinormalIntegral(g.n, r, c, lnp, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(lnp, g.lnp, 1e-9 * std::abs(g.lnp));
  std::vector<double> rr = factorMatrix(g);
  std::vector<double> cc(g.c, g.c + n);
  int info = -1;
  YNORE(g.n, 0, rr, cc, lnp, info);
  EXPECT_EQ(info, 0);
  EXPECT_NEAR(lnp, g.lnp, 1e-9 * std::abs(g.lnp));
  STIOPT("MULPRB", 1);
  rr = factorMatrix(g);
  cc.assign(g.c, g.c + n);
  YNORE(g.n, 0, rr, cc, lnp, info);
  EXPECT_EQ(info, 0);
  EXPECT_GT(std::abs(lnp - g.lnp), 1e-6);
  EXPECT_NEAR(lnp, g.lnp, 0.5);
}

// Correlations off one common factor by 1e-7 (far above rounding) go to the
// lattice rule, whose 1e-5 and 1e-4 the results keep (against the factor's
// references of multinormal_gradient_test); the change of P from the tilt
// itself is below that.
TEST_F(MultinormalCommonFactorTest, CorrelationsOffTheFactorGoToTheLatticeRule) {
  for (const GradientCase& g : kGradientCases) {
    SCOPED_TRACE(g.n);
    const std::size_t n = static_cast<std::size_t>(g.n);
    std::vector<double> r(n * n);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) r[j * n + i] = i == j ? 1.0 : g.l[i] * g.l[j];
    r[1] += 1e-7;
    r[n] += 1e-7;
    const std::vector<double> c(g.c, g.c + n);
    std::vector<double> dc(n);
    double lnp = 0.0;
    int status = -1;
    ASSERT_TRUE(multinormalIntegralWithGradient(g.n, r, c, lnp, dc, {}, status));
    EXPECT_NEAR(lnp, g.lnp, 2e-5);
    // Not the factor's 1e-9: the lattice rule answered.
    EXPECT_GT(std::abs(lnp - g.lnp), 1e-9);
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(dc[i], g.dc[i], 2e-4 * largest(g.dc, g.n)) << i;
  }
}

}  // namespace mvncommonfactortest
}  // namespace
