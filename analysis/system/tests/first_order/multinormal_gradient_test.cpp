// The derivatives of ln P that one lattice integration carries, with respect
// to the limits and to the correlations, against quadrature references over
// the factor of one-factor correlations (gen_multinormal_gradient.py), for
// small probabilities and for nearly certain events, whose complement is
// summed from disjoint parts: directly, and as the first- and second-order
// weights of the constraints
// (d ln P/d beta = -d ln P/d c, d ln P/d rho), which the importance factors
// and sensitivities of a cut set are made of. Correlations with one common
// factor exactly (to rounding) are integrated over the factor instead, to
// 1e-10, against mpmath and SciPy quadrature
// (gen_multinormal_common_factor.py): far in the tail, nearly certain (where
// 1 - P, a union, keeps its relative accuracy), with loadings of both signs,
// of nought and of 1 - 1e-6.
#include "analysis/system/first_order/multinormal_integration.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/system/first_order/multinormal.hpp"
#include "analysis/system/sensitivity/constraint_weights.hpp"
#include "work_areas/analysis_options.hpp"
#include "work_areas/numeric_limits.hpp"
#include "work_areas/work_areas.hpp"

namespace {
namespace mvngradienttest {

#include "analysis/system/tests/multinormal_common_factor_reference.inc"
#include "analysis/system/tests/multinormal_gradient_reference.inc"

using namespace kestra;

class MultinormalGradientTest : public ::testing::Test {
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

// Unit diagonal, rho_ij = l_i l_j.
template <class Case>
std::vector<double> factorMatrix(const Case& g) {
  std::vector<double> r(static_cast<std::size_t>(g.n * g.n));
  for (int i = 0; i < g.n; ++i)
    for (int j = 0; j < g.n; ++j) r[static_cast<std::size_t>(j * g.n + i)] = i == j ? 1.0 : g.l[i] * g.l[j];
  return r;
}

double largest(const double* v, int count) {
  double m = 0.0;
  for (int i = 0; i < count; ++i) m = std::max(m, std::abs(v[i]));
  return m;
}

// multinormalIntegralWithGradient of the case's limits under R, both
// derivatives asked for.
struct Carried {
  bool carried = false;
  double lnp = 0.0;
  int status = -1;
  std::vector<double> dc, drho;
};
template <class Case>
Carried integrated(const Case& g, const std::vector<double>& r) {
  const std::size_t n = static_cast<std::size_t>(g.n);
  Carried out;
  out.dc.assign(n, 9.0);
  out.drho.assign(n * n, 9.0);
  out.carried = multinormalIntegralWithGradient(g.n, r, std::vector<double>(g.c, g.c + n), out.lnp, out.dc,
                                                out.drho, out.status);
  return out;
}

// The lattice rule integrates P to 1e-5 and its derivatives to 1e-4 of the
// largest of them (three standard errors). The correlations are tilted off
// the common factor by 1e-7, far above rounding, so that the lattice rule
// takes them; the change of P from the tilt is below its accuracy.
TEST_F(MultinormalGradientTest, OneIntegrationCarriesTheDerivativesOfLnP) {
  for (const GradientCase& g : kGradientCases) {
    SCOPED_TRACE(g.n);
    const std::size_t n = static_cast<std::size_t>(g.n);
    std::vector<double> r = factorMatrix(g);
    r[1] += 1e-7;
    r[n] += 1e-7;
    const std::vector<double> c(g.c, g.c + n);
    const auto [carried, lnp, status0, dc, drho] = integrated(g, r);
    ASSERT_TRUE(carried);
    EXPECT_EQ(status0, 0);
    int status = -1;
    EXPECT_NEAR(lnp, g.lnp, 1e-5);
    // Not the integral over the factor, which is within 1e-9.
    EXPECT_GT(std::abs(lnp - g.lnp), 1e-9);
    const double scaleC = largest(g.dc, g.n);
    const double scaleR = largest(g.drho, g.n * g.n);
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_NEAR(dc[i], g.dc[i], 2e-4 * scaleC) << i;
      for (std::size_t j = 0; j < n; ++j)
        EXPECT_NEAR(drho[j * n + i], g.drho[i * n + j], 5e-4 * scaleR) << i << j;
    }
    // The plain integration, which may stop earlier, agrees.
    double plain = 0.0;
    multinormalIntegral(g.n, r, c, plain, status);
    EXPECT_NEAR(plain, g.lnp, 1e-5);
  }
}

// Without the correlations' derivatives the limits' come alone; a problem
// the lattice rule does not take (three events) carries none.
TEST_F(MultinormalGradientTest, FewEventsCarryNoDerivatives) {
  const GradientCase& g = kGradientCases[0];
  const std::vector<double> r = factorMatrix(g);
  const std::vector<double> c(g.c, g.c + g.n);
  std::vector<double> dc(static_cast<std::size_t>(g.n));
  double lnp = 0.0;
  int status = 0;
  ASSERT_TRUE(multinormalIntegralWithGradient(g.n, r, c, lnp, dc, {}, status));
  for (int i = 0; i < g.n; ++i)
    EXPECT_NEAR(dc[static_cast<std::size_t>(i)], g.dc[i], 2e-4 * largest(g.dc, g.n));
  const std::vector<double> r3 = {1.0, 0.3, 0.2, 0.3, 1.0, 0.4, 0.2, 0.4, 1.0};
  std::vector<double> d3(3, 7.0);
  EXPECT_FALSE(
      multinormalIntegralWithGradient(3, r3, std::vector<double>{-1.0, -0.5, -1.5}, lnp, d3, {}, status));
  EXPECT_EQ(d3, std::vector<double>(3, 7.0));
}

// Two pairs of opposite events (correlation -1, as the complements of a
// union of g and -g give them; YNOREG's shrink by 1 + 1e-12 as the system
// stage hands them over), independent of each other: P = (2 PHI(c) - 1)^2
// for the limits c. The closed forms: d ln P/d c_i = phi(c)/(2 PHI(c) - 1);
// across the pairs d ln P/d rho = phi(c)^2 / P (given Y_i = c the opposite
// event of its pair is certain); within a pair the density of the pair,
// which vanishes at rho = -1 for limits of positive sum.
TEST_F(MultinormalGradientTest, OppositePairsCarryFiniteDerivatives) {
  const double c = 3.0;
  const double rho = -1.0 / 1.000000000001;
  const std::vector<double> r = {1.0, rho, 0.0, 0.0, rho, 1.0, 0.0, 0.0,
                                 0.0, 0.0, 1.0, rho, 0.0, 0.0, rho, 1.0};
  const double phi = std::exp(-0.5 * c * c) / std::sqrt(2.0 * M_PI);
  const double inside = std::erf(c / std::sqrt(2.0));
  const double p = inside * inside;
  std::vector<double> dc(4, 9.0), drho(16, 9.0);
  double lnp = 0.0;
  int status = -1;
  ASSERT_TRUE(multinormalIntegralWithGradient(4, r, std::vector<double>(4, c), lnp, dc, drho, status));
  EXPECT_NEAR(lnp, std::log(p), 1e-9);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(dc[i], phi / inside, 1e-6 * phi / inside) << i;
    for (std::size_t j = 0; j < 4; ++j) {
      const bool pair = i / 2 == j / 2;
      EXPECT_NEAR(drho[j * 4 + i], pair ? 0.0 : phi * phi / p, 1e-6 * phi * phi / p) << i << " " << j;
    }
  }
}

// The weights of the constraints with beta_i = -c_i come from that one
// integration: w = -d ln P/d c, W = d ln P/d rho.
TEST_F(MultinormalGradientTest, WeightsOfManyConstraintsComeFromOneIntegration) {
  const GradientCase& g = kGradientCases[1];
  const std::size_t n = static_cast<std::size_t>(g.n);
  const std::vector<double> r = factorMatrix(g);
  const std::vector<double> x(g.c, g.c + n);
  std::vector<double> w(n), wpair(n * n, 5.0);
  double lnp = 0.0;
  int status = -1;
  XFSWGT(kWeightsBothOrders, g.n, x, r, lnp, w, wpair, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(lnp, g.lnp, 1e-5);
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_NEAR(w[i], -g.dc[i], 2e-4 * largest(g.dc, g.n)) << i;
    for (std::size_t j = 0; j < n; ++j)
      EXPECT_NEAR(wpair[j * n + i], g.drho[i * n + j], 5e-4 * largest(g.drho, g.n * g.n)) << i << j;
  }
}

// ln P to 1e-9 and, where P is near 1, ln (1 - P) to 1e-8 (so a union of
// nearly certain survivals keeps its digits); the derivatives to 1e-8 of
// the largest of them.
TEST_F(MultinormalGradientTest, OneIntegralOverTheFactorGivesPAndItsDerivatives) {
  for (const CommonFactorCase& g : kCommonFactorCases) {
    SCOPED_TRACE(g.name);
    const std::size_t n = static_cast<std::size_t>(g.n);
    const std::vector<double> r = factorMatrix(g);
    const std::vector<double> c(g.c, g.c + n);
    const auto [carried, lnp, status0, dc, drho] = integrated(g, r);
    ASSERT_TRUE(carried);
    EXPECT_EQ(status0, 0);
    int status = -1;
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
TEST_F(MultinormalGradientTest, CovarianceFormsAndTheCrudeMethod) {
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

}  // namespace mvngradienttest
}  // namespace
